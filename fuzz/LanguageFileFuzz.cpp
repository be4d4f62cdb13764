// A language file as the translator reads it, with every text it holds used as a format against typed
// arguments, as the program's callers use them. A broken file is reported in a box and skipped.
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/TempDevice.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

namespace {

const std::filesystem::path& Folder() {
    static tvx_test::TempDevice device("tvx-fuzz-language");
    static const bool boxesAnswered = [] {
        VornUtils::SetBoxHook(
            [](const std::wstring&, const std::wstring&, unsigned) { return VornUtils::kAnswerOk; });
        return true;
    }();
    (void)boxesAnswered;
    return device.Folder();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Folder() / "fuzz.xml";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The file's own tag, so the translator keeps the file it was given.
    plat::xml::XmlDocument document;
    document.loadFromString(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::wstring tag =
        document.selectSingleNode(L"/tavrenolix/languages/language").getAttribute(L"tag").value_or(L"");
    CTranslator translator(Folder(), tag);
    for (const plat::xml::XmlNode& text : document.selectNodes(L"/tavrenolix/texts/text")) {
        const std::wstring key = text.getAttribute(L"id").value_or(L"");
        translator.GetText(key);
        translator.FormatText(key, 42, L"\\Tavrenolix.xml", -7.5, std::string("utf-8"), 'c', 1234567890123LL);
        translator.FormatText(key);
    }
    std::map<std::wstring, std::wstring> languages;
    std::wstring defaultTag;
    CTranslator::GetLanguages(Folder(), languages, defaultTag);
    return 0;
}

// The XML data file import: any file is checked whole, then imported into a fresh volume or refused.
// A refused file changes nothing; an imported one, exported and imported again into another fresh
// volume, gives back the same rows.
#include "data/DB.h"
#include "data/XmlDataFile.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "foundation/VornUtils.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/TempDevice.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::filesystem::path& Folder() {
    static tvx_test::TempDevice device("tvx-fuzz-data");
    static const bool quiet = [] {
        AppHooks::Reset();
        VornUtils::SetBoxHook(
            [](const std::wstring&, const std::wstring&, unsigned) { return VornUtils::kAnswerOk; });
        return true;
    }();
    (void)quiet;
    return device.Folder();
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh volume, as the import command leaves it: only the default place.
std::unique_ptr<CDB> FreshDatabase(const std::string& name) {
    const std::filesystem::path volume = Folder() / name;
    std::error_code ignored;
    std::filesystem::remove(volume, ignored);
    auto db = std::make_unique<CDB>(volume);
    db->OpenDB();
    return db;
}

bool Import(CDB& db, const std::filesystem::path& file) {
    try {
        CXmlDataFile(db, file).Import();
        return true;
    } catch (const CExceptionDB&) {
        return false;
    }
}

// The text with the new place numbers blanked: only place 0 keeps its number through a trip.
std::string WithoutPlaceNumbers(const std::string& text) {
    plat::xml::XmlDocument document;
    if (!document.loadFromString(text))
        __builtin_trap(); // the export is not well-formed
    for (plat::xml::XmlNode place : document.selectNodes(L"/Tavrenolix/place")) {
        if (place.getAttribute(L"id") != L"0")
            place.setAttribute(L"id", L"*");
    }
    return document.toString();
}

std::string Exported(CDB& db, const std::filesystem::path& file) {
    if (!CXmlDataFile(db, file).Export())
        __builtin_trap();
    return WithoutPlaceNumbers(ReadBytes(file));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Folder() / "Tavrenolix.xml";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::unique_ptr<CDB> first = FreshDatabase("first.db");
    const std::filesystem::path exported = Folder() / "exported.xml";
    const std::string empty = Exported(*first, exported);
    if (!Import(*first, file)) {
        if (Exported(*first, exported) != empty)
            __builtin_trap(); // a refused file changed the volume
        return 0;
    }
    const std::string once = Exported(*first, exported);
    std::unique_ptr<CDB> second = FreshDatabase("second.db");
    if (!Import(*second, exported))
        __builtin_trap(); // the program refuses its own export
    if (Exported(*second, Folder() / "again.xml") != once)
        __builtin_trap(); // the round trip lost or changed a row
    return 0;
}

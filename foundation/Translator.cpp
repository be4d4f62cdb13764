// CTranslator: the choice of the language file, the cached key lookup and the language list.
// Keys are matched as attribute values, never spliced into an XPath text, so any key is safe to ask.
#include "foundation/Translator.h"

#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/VornUtils.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"

namespace {

constexpr std::wstring_view kLanguageFolderName = L"traductions";
constexpr std::wstring_view kLanguageFileExtension = L".xml";
constexpr std::wstring_view kLanguagePath = L"/tavrenolix/languages/language";
constexpr std::wstring_view kTextsPath = L"/tavrenolix/texts";
constexpr std::wstring_view kTextElement = L"text";
constexpr std::wstring_view kIdAttribute = L"id";
constexpr std::wstring_view kDefaultYes = L"yes";
constexpr std::wstring_view kEscapedLineFeed = L"\\n";

bool HasLanguageFileName(const std::wstring& name) {
    return name.size() > kLanguageFileExtension.size() &&
           name.compare(name.size() - kLanguageFileExtension.size(), std::wstring::npos,
                        kLanguageFileExtension) == 0;
}

std::wstring Attribute(const plat::xml::XmlNode& node, std::wstring_view name) {
    return node.getAttribute(std::wstring(name)).value_or(std::wstring());
}

// The path as the phone shows it, so the box names the file the user can find.
std::wstring DisplayPath(const std::filesystem::path& file) {
    std::wstring phonePath = plat::PhonePath(file);
    return phonePath.empty() ? file.wstring() : phonePath;
}

} // namespace

CTranslator* CTranslator::GetInstance() {
    // Built once, before any worker thread exists; a function-local static is thread-safe regardless.
    static CTranslator* const s_instance = [] {
        std::wstring tag;
        CRegistrySettings::GetInstance()->GetString(Settings::kLanguage, tag);
        return new CTranslator(LanguageFolder(), tag);
    }();
    return s_instance;
}

CTranslator::CTranslator(std::filesystem::path folder, std::wstring tag)
    : m_folder(std::move(folder)), m_tag(std::move(tag)) {
    LoadLanguage();
}

std::filesystem::path CTranslator::LanguageFolder() {
    return plat::HostPath(VornUtils::GetCurrentDirectory()) / std::wstring(kLanguageFolderName);
}

void CTranslator::LoadLanguage() {
    ForEachLanguageFile(m_folder, [this](const plat::xml::XmlDocument& document, const LanguageInfo& info) {
        if (info.tag != m_tag) {
            return true;
        }
        m_texts = document.selectSingleNode(std::wstring(kTextsPath));
        m_author = info.author;
        return false;
    });
}

std::wstring CTranslator::GetText(const std::wstring& key) {
    std::wstring text;
    {
        std::lock_guard lock(m_cacheLock);
        auto cached = m_cache.find(key);
        if (cached != m_cache.end()) {
            text = cached->second;
        } else {
            plat::xml::XmlNode node =
                m_texts.childWithAttribute(std::wstring(kTextElement), std::wstring(kIdAttribute), key);
            if (node.isNull()) {
                // Not cached: a key missing now is looked up again next time.
                return std::wstring(kMissingText);
            }
            text = node.text();
            m_cache.emplace(key, text);
        }
    }
    // Only the first escape becomes a line feed; the texts are written for that.
    std::size_t escape = text.find(kEscapedLineFeed);
    if (escape != std::wstring::npos) {
        text.replace(escape, kEscapedLineFeed.size(), L"\n");
    }
    return text;
}

void CTranslator::GetLanguages(std::map<std::wstring, std::wstring>& languages, std::wstring& defaultTag) {
    GetLanguages(LanguageFolder(), languages, defaultTag);
}

void CTranslator::GetLanguages(const std::filesystem::path& folder,
                               std::map<std::wstring, std::wstring>& languages, std::wstring& defaultTag) {
    ForEachLanguageFile(folder, [&](const plat::xml::XmlDocument&, const LanguageInfo& info) {
        languages.emplace(info.name, info.tag); // an existing name keeps its first tag
        if (info.isDefault) {
            defaultTag = info.tag;
        }
        return true;
    });
}

template <typename Visit>
void CTranslator::ForEachLanguageFile(const std::filesystem::path& folder, Visit visit) {
    auto entries = plat::ListDirectory(folder);
    if (!entries) {
        return; // no language folder: every text is "????"
    }
    for (const plat::DirectoryEntry& entry : *entries) {
        if (entry.isDirectory || !HasLanguageFileName(entry.name)) {
            continue;
        }
        const std::filesystem::path file = folder / entry.name;
        plat::xml::XmlDocument document;
        plat::xml::XmlParseResult result = document.load(file);
        if (!result) {
            ReportUnreadable(file, result.status == plat::xml::XmlLoadStatus::FileNotFound);
            continue;
        }
        if (!visit(document, ReadLanguageInfo(document))) {
            return;
        }
    }
}

CTranslator::LanguageInfo CTranslator::ReadLanguageInfo(const plat::xml::XmlDocument& document) {
    plat::xml::XmlNode language = document.selectSingleNode(std::wstring(kLanguagePath));
    LanguageInfo info;
    info.name = Attribute(language, L"name");
    info.tag = Attribute(language, L"tag");
    info.author = Attribute(language, L"author");
    info.isDefault = Attribute(language, L"default") == kDefaultYes;
    return info;
}

void CTranslator::ReportUnreadable(const std::filesystem::path& file, bool vanished) {
    // Untranslated: the translator itself is what failed.
    VornUtils::ErrorBox(nullptr,
                        vanished ? L"Error locating texts file %s. " : L"Error reading texts file %s. ",
                        DisplayPath(file));
}

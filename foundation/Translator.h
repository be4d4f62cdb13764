// CTranslator: the texts of the interface in the chosen language, looked up by key in the language file
// "<program>\traductions\*.xml" whose tag equals the setting "language".
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/Format.h"
#include "platform/xml/XmlDocument.h"

class CTranslator {
public:
    // The text of a key the language file does not have.
    static constexpr std::wstring_view kMissingText = L"????";

    // The process-wide translator, made (and its language loaded) on the first call; never destroyed.
    static CTranslator* GetInstance();

    // Loads the file of `tag` from the host folder `folder`; the process-wide one uses the program's
    // "traductions" folder and the setting "language".
    CTranslator(std::filesystem::path folder, std::wstring tag);
    CTranslator(const CTranslator&) = delete;
    CTranslator& operator=(const CTranslator&) = delete;
    virtual ~CTranslator() = default;

    // The text of the key with its first literal "\n" turned into a line feed; "????" when there is none.
    // Any thread; the caller gets its own copy.
    std::wstring GetText(const std::wstring& key);
    // Translated texts are formats: the caller's typed arguments always go through the platform formatter.
    template <typename... Args> std::wstring FormatText(const std::wstring& key, const Args&... args) {
        return plat::Format(GetText(key), args...);
    }
    std::wstring GetAuthor() const { return m_author; }
    std::wstring GetTag() const { return m_tag; }

    // Display name -> tag of every language file; defaultTag is the tag of the last file marked
    // default="yes" (left as it is when none is).
    static void GetLanguages(std::map<std::wstring, std::wstring>& languages, std::wstring& defaultTag);
    static void GetLanguages(const std::filesystem::path& folder,
                             std::map<std::wstring, std::wstring>& languages, std::wstring& defaultTag);

    // Host path of the program's language and help folder.
    static std::filesystem::path LanguageFolder();

protected:
    virtual void LoadLanguage();

private:
    struct LanguageInfo {
        std::wstring name;
        std::wstring tag;
        std::wstring author;
        bool isDefault = false;
    };

    // Calls visit(document, info) for each readable language file of the folder, in name order; returns
    // early when visit returns false. Files that vanish or do not parse are reported and skipped.
    template <typename Visit>
    static void ForEachLanguageFile(const std::filesystem::path& folder, Visit visit);
    static LanguageInfo ReadLanguageInfo(const plat::xml::XmlDocument& document);
    static void ReportUnreadable(const std::filesystem::path& file, bool vanished);

    const std::filesystem::path m_folder;
    const std::wstring m_tag;
    plat::xml::XmlNode m_texts; // "/tavrenolix/texts" of the loaded file; null when none matched
    std::wstring m_author;
    std::mutex m_cacheLock;
    std::map<std::wstring, std::wstring> m_cache; // guarded by m_cacheLock; texts as stored in the file
};

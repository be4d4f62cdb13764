// Tests of the shipped English language file: every key the code asks for is there, and every text that
// is a format takes exactly the arguments its callers pass (the table kFormattedTexts below).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Translator.h"
#include "platform/core/Text.h"
#include "platform/xml/XmlDocument.h"

namespace {

namespace fs = std::filesystem;

// Keys whose texts are formats, with the kinds of the arguments their callers pass, in order:
// s a text, d an integer, f a floating number. Every other text must hold no conversion at all.
const std::map<std::wstring, std::wstring> kFormattedTexts = {
    {L"ACTIONS FO", L"ss"},
    {L"CONFIRM ALLOCATE", L"sds"},
    {L"CONFIRM DEALLOCATE", L"sds"},
    {L"CONFIRM DELETE PROFILE", L"s"},
    {L"CONFIRM PERIOD SPLIT", L"ss"},
    {L"CONFIRM REMOVE TIME FRAME", L"ss"},
    {L"CONNECTIONS CHECKS", L"d"},
    {L"CONNECTIONS CLOSED", L"d"},
    {L"CONNECTIONS LAST CHECK", L"ddd"},
    {L"CONNECTIONS LAST CLOSE", L"ddd"},
    {L"DATA EXPORTED TO", L"s"},
    {L"DB BACKUP FAILED", L"sd"},
    {L"DB BACKUP WRITTEN", L"s"},
    {L"DB NOT ERASED", L"d"},
    {L"DB NOT ERRORS", L"d"},
    {L"DB REPORT ERRORS", L"d"},
    {L"DB RESTORE FAILED", L"d"},
    {L"DEVICE DIDNT GET EVENTS", L"d"},
    {L"DEVICE GOT EVENTS", L"d"},
    {L"DIALOG_ABOUT_NOT_USING_LATEST_VERSION", L"s"},
    {L"ERROR APPLET BT", L"d"},
    {L"ERROR APPLET TAVREN", L"d"},
    {L"ERROR CURRENT PLACE NOT FOUND", L"s"},
    {L"ERROR DELETEING REGISTRY", L"s"},
    {L"ERROR LOADING", L"s"},
    {L"ERROR LOCATING SKIN", L"s"},
    {L"ERROR OPENING VOLUME", L"d"},
    {L"ERROR READING SKIN", L"s"},
    {L"ERROR REGISTRY NOT FOUND KEY", L"d"},
    {L"ERROR WITH STRING PARAM", L"s"},
    {L"ERROR_ABOUT_DOWNLOAD_FILE", L"dd"},
    {L"ERROR_ABOUT_DOWNLOAD_STATUS", L"d"},
    {L"ERROR_XML_IMPORT_FILE_NOT_FOUND", L"s"},
    {L"EVENT_LOG_MGR_ACTION_MAIL_DESCRIPTION", L"ss"},
    {L"EVENT_LOG_MGR_ACTION_MAIL_RESUME", L"s"},
    {L"EVENT_LOG_MGR_ACTION_OPEN_FILE_DESCRIPTION", L"s"},
    {L"EVENT_LOG_MGR_ACTION_OPEN_FILE_RESUME", L"s"},
    {L"EVENT_LOG_MGR_ACTION_RING_TONE_DESCRIPTION", L"ssd"},
    {L"EVENT_LOG_MGR_ACTION_RING_TONE_RESUME", L"s"},
    {L"EVENT_LOG_MGR_ACTION_SKIPPED_DESCRIPTION", L"s"},
    {L"EVENT_LOG_MGR_ACTION_SKIPPED_RESUME", L"s"},
    {L"EVENT_LOG_MGR_ACTION_SMS_DESCRIPTION", L"s"},
    {L"EVENT_LOG_MGR_ACTION_SMS_RESUME", L"s"},
    {L"EVENT_LOG_MGR_ACTION_THEME_DESCRIPTION", L"s"},
    {L"EVENT_LOG_MGR_ACTION_THEME_RESUME", L"s"},
    {L"EVENT_LOG_MGR_CALLFORWARD_REFUSED_DESCRIPTION", L"ss"},
    {L"EVENT_LOG_MGR_CALLFORWARD_REFUSED_RESUME", L"s"},
    {L"EVENT_LOG_MGR_CHANGED_STATUS_DESCRIPTION", L"sss"},
    {L"EVENT_LOG_MGR_CHANGED_STATUS_RESUME", L"ss"},
    {L"EVENT_LOG_MGR_CHANGE_POS_DESCRIPTION", L"dddd"},
    {L"EVENT_LOG_MGR_CHANGE_POS_RESUME", L"dd"},
    {L"EVENT_LOG_MGR_CHANGING_STATUS_DESCRIPTION", L"ss"},
    {L"EVENT_LOG_MGR_CHANGING_STATUS_RESUME", L"ss"},
    {L"EVENT_LOG_MGR_END_SCHEDULE_DESCRIPTION", L"ss"},
    {L"EVENT_LOG_MGR_END_SCHEDULE_RESUME", L"ss"},
    {L"EVENT_LOG_MGR_START_SCHEDULE_DESCRIPTION", L"ss"},
    {L"EVENT_LOG_MGR_START_SCHEDULE_RESUME", L"ss"},
    {L"LAC ASSIGNED BUT NO PLACE", L"dd"},
    {L"LOCATION REPORT", L"dd"},
    {L"MEMORY REPORT", L"df"},
    {L"MESSAGE_XML_IMPORT_SUCCESS", L"s"},
    {L"NUMBER OUT OF RANGE", L"dd"},
    {L"PERIOD INTERSECTS", L"s"},
    {L"SELECT ROW VALID CELL", L"s"},
    {L"TRAFFIC", L"d"},
};

// The folders of the system's code, whose GetText calls must all find their key.
const char* const kCodeFolders[] = {"foundation", "data",    "managers", "schedule", "shell",
                                    "skin",       "windows", "dialogs",  "pages",    "resources"};

// Help topics of the windows, dialogs and pages; each has an English text "<id>_en.txt".
const char* const kHelpIds[] = {
    "no_help",    "main_window",        "main_dialog",  "profiles_dialog", "connections_dialog",
    "log_dialog", "log_dialog_options", "cell_history", "options1_dialog", "options2_dialog"};

// The build has to define TVX_SOURCE_DIR as a path string. The tests read the language file, the
// help texts and the code from the source tree.
fs::path SourceDir() {
    return fs::path(TVX_SOURCE_DIR);
}

// The folder of this file also serves the translator and help topic tests, through parent_path.
fs::path EnglishFile() {
    return SourceDir() / "share" / "traductions" / "en.xml";
}

// Failures are reported with EXPECT because ASSERT cannot be used in a function that returns a
// value; after a failed load the function still returns whatever it found.
std::map<std::wstring, std::wstring> LoadTexts(const fs::path& file) {
    plat::xml::XmlDocument document;
    EXPECT_TRUE(document.load(file)) << file;
    std::map<std::wstring, std::wstring> texts;
    for (const plat::xml::XmlNode& node : document.selectNodes(L"/tavrenolix/texts/text")) {
        const std::wstring id = node.getAttribute(L"id").value_or(L"");
        // emplace does not overwrite, so a repeated id fails the test and the first text stays in
        // the map.
        EXPECT_TRUE(texts.emplace(id, node.text()).second) << "duplicate key " << plat::WideToUtf8(id);
    }
    return texts;
}

// The argument kinds a format asks for, in order ("%%" asks for none).
std::wstring ConversionKinds(const std::wstring& format) {
    std::wstring kinds;
    // For each percent sign the index moves over flags, width and precision, then length, and
    // stops on the conversion letter. In "%-3s" it passes '-' and '3' and adds s; in "%5.2f" it
    // passes "5.2" and adds f.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            continue;
        }
        ++i;
        while (i < format.size() && std::wstring_view(L"-+ #0").find(format[i]) != std::wstring_view::npos) {
            ++i;
        }
        // A star takes its width or precision from an integer argument of its own, ahead of the
        // value: "%*d" gives "dd" and "%.*f" gives "df".
        while (i < format.size() && (iswdigit(format[i]) || format[i] == L'.' || format[i] == L'*')) {
            kinds += format[i] == L'*' ? L"d" : L"";
            ++i;
        }
        // The set is searched one character at a time, so "I64" is passed as three separate
        // characters and "%I64d" still ends on d.
        while (i < format.size() &&
               std::wstring_view(L"hlLzjtI64").find(format[i]) != std::wstring_view::npos) {
            ++i;
        }
        // The text ended inside a conversion. The question mark occurs in no entry of
        // kFormattedTexts, so such a text cannot match its expected kinds.
        if (i >= format.size()) {
            kinds += L'?';
            break;
        }
        const wchar_t c = format[i];
        // The index stands on the second percent sign here, and the loop's own increment moves
        // past it, so it cannot start a new conversion.
        if (c == L'%') {
            continue;
        }
        if (c == L's' || c == L'S') {
            kinds += L's';
        } else if (std::wstring_view(L"diuxXoc").find(c) != std::wstring_view::npos) {
            // c belongs with the integers because a character passed through variable arguments is
            // promoted to one.
            kinds += L'd';
        } else if (std::wstring_view(L"fFeEgG").find(c) != std::wstring_view::npos) {
            kinds += L'f';
        } else {
            kinds += L'?';
        }
    }
    return kinds;
}

// Every literal key passed to a translation call in the system's code: GetText, FormatText, or the
// short local helpers T and Translated that forward to it.
std::set<std::wstring> KeysUsedByTheCode() {
    // Group 1 is the key as spelled in the source, with escapes left as they are. The literal must
    // directly follow the parenthesis, apart from white space, so a key held in a variable is not
    // collected. The word boundary before T keeps longer names that merely end in T from matching.
    const std::regex call(R"re((?:\bT|\bTranslated|GetText|FormatText)\s*\(\s*L"((?:[^"\\]|\\.)*)")re");
    std::set<std::wstring> keys;
    for (const char* folder : kCodeFolders) {
        const fs::path root = SourceDir() / folder;
        // A recursive_directory_iterator throws on a path that does not exist, so a folder that is
        // absent is passed over.
        if (!fs::is_directory(root)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) {
                continue;
            }
            std::ifstream in(path);
            std::stringstream content;
            content << in.rdbuf();
            // The matches refer into this string, so it has to be a named variable that lives
            // through the loop. Reading the whole file at once also lets a call match when its key
            // stands on the next line.
            const std::string text = content.str();
            for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator();
                 ++it) {
                keys.insert(plat::Utf8ToWide((*it)[1].str()));
            }
        }
    }
    return keys;
}

// Checks the scanner itself, since the comparison of formats below is only as good as its result.
TEST(TextKeysTest, ConversionKindsReadsFormats) {
    EXPECT_EQ(ConversionKinds(L"plain"), L"");
    EXPECT_EQ(ConversionKinds(L"100%% sure"), L"");
    EXPECT_EQ(ConversionKinds(L"%s: %02d:%02d, %ld %5.2f %-3s"), L"sdddfs"); // kinds, widths and lengths
    EXPECT_EQ(ConversionKinds(L"dangling %"), L"?");
    EXPECT_EQ(ConversionKinds(L"%n"), L"?");
}

// Works in one direction: a text that no code asks for is not reported.
TEST(TextKeysTest, EveryKeyTheCodeUsesHasAnEnglishText) {
    const auto texts = LoadTexts(EnglishFile());
    for (const std::wstring& key : KeysUsedByTheCode()) {
        EXPECT_TRUE(texts.count(key)) << "en.xml lacks the key \"" << plat::WideToUtf8(key) << "\"";
    }
}

TEST(TextKeysTest, FormatsTakeTheArgumentsTheirCallersPass) {
    const auto texts = LoadTexts(EnglishFile());
    for (const auto& [key, text] : texts) {
        auto formatted = kFormattedTexts.find(key);
        // A key outside the table is expected to have no conversions, so a lone percent sign in a
        // plain text fails as well; it has to be written "%%".
        const std::wstring expected = formatted == kFormattedTexts.end() ? L"" : formatted->second;
        EXPECT_EQ(ConversionKinds(text), expected) << plat::WideToUtf8(key) << ": " << plat::WideToUtf8(text);
    }
    // The first loop sees only keys that are in the file, so a table key missing from it has to be
    // looked for separately.
    for (const auto& [key, kinds] : kFormattedTexts) {
        EXPECT_TRUE(texts.count(key)) << "en.xml lacks the formatted key \"" << plat::WideToUtf8(key) << "\"";
    }
}

TEST(TextKeysTest, EnglishFileIsTheDefaultLanguage) {
    std::map<std::wstring, std::wstring> languages;
    std::wstring defaultTag;
    CTranslator::GetLanguages(EnglishFile().parent_path(), languages, defaultTag);
    // Indexing adds an empty entry when the name is missing, so the comparison fails instead of
    // throwing.
    EXPECT_EQ(languages[L"English"], L"en");
    EXPECT_EQ(defaultTag, L"en");
    CTranslator english(EnglishFile().parent_path(), L"en");
    EXPECT_EQ(english.GetText(L"CANCEL"), L"Cancel");
    // The two %d match the entry "dd" in kFormattedTexts, and the loaded text must hold a real
    // line break between its two sentences.
    EXPECT_EQ(english.GetText(L"LOCATION REPORT"),
              L"Cell replies received: %d\nLocation notifications received: %d");
    EXPECT_FALSE(english.GetAuthor().empty());
}

TEST(TextKeysTest, EveryHelpTopicHasAnEnglishTextInUtf16) {
    for (const char* id : kHelpIds) {
        const fs::path file = EnglishFile().parent_path() / (std::string(id) + "_en.txt");
        // Binary mode keeps the bytes as stored; text mode on Windows would translate line ends
        // and spoil the checks on the mark and the size.
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The text viewer skips a byte-order mark and reads UTF-16LE.
        ASSERT_GE(bytes.size(), 4u) << file;
        // FF FE is the little-endian mark. The minimum of four bytes above stands for this mark
        // plus one character unit, so a file holding only the mark fails.
        EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE")) << file;
        // UTF-16 units take two bytes each, so an odd size means a truncated file or another
        // encoding.
        EXPECT_EQ(bytes.size() % 2, 0u) << file;
    }
}

} // namespace

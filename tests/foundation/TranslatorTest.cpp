// Tests of the translator over language files in a temporary folder: the choice by tag, missing keys,
// line breaks, unreadable files beside good ones, the language list and keys no query can break.
#include "foundation/Translator.h"
#include "tests/support/NestedXml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/VornUtils.h"

namespace {

namespace fs = std::filesystem;

// One language file as Write puts it on disk. Name, tag and author go between quotes unchanged, so
// they too must be valid XML text in UTF-8, the encoding that the file header declares.
struct Language {
    std::string name;
    std::string tag;
    std::string author;
    bool isDefault = false;
    std::vector<std::pair<std::string, std::string>> texts; // id, text (already XML-escaped)
};

// Gives each test a folder of its own and collects the text of the boxes shown. Tests write their
// files first and then build a CTranslator on m_folder.
class TranslatorTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random number keeps test processes running at the same time out of each other's
        // files.
        m_folder = fs::temp_directory_path() / ("tvx-traductions-" + std::to_string(random()));
        fs::create_directories(m_folder);
        // The hook answers for the user, so a reported file cannot block the test. It captures
        // this fixture, which therefore has to outlive it.
        VornUtils::SetBoxHook([this](const std::wstring& text, const std::wstring&, unsigned) {
            m_boxes.push_back(text);
            return VornUtils::kAnswerOk;
        });
    }
    void TearDown() override {
        // The hook goes first, because its lambda points at this object.
        VornUtils::SetBoxHook(nullptr);
        // With an error code, remove_all does not throw, so a file that cannot be deleted does not
        // fail the test.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Writes a whole language file and replaces one of the same name. The stream closes on return,
    // so a translator built afterwards finds the complete text.
    void Write(const std::string& file, const Language& language) {
        std::ofstream out(m_folder / file, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tavrenolix>\n  <languages>\n"
            << "    <language name=\"" << language.name << "\" tag=\"" << language.tag << "\" author=\""
            << language.author << "\" default=\"" << (language.isDefault ? "yes" : "no") << "\"/>\n"
            << "  </languages>\n  <texts>\n";
        for (const auto& [id, text] : language.texts) {
            out << "    <text id=\"" << id << "\">" << text << "</text>\n";
        }
        out << "  </texts>\n</tavrenolix>\n";
    }
    void WriteRaw(const std::string& file, const std::string& content) {
        std::ofstream(m_folder / file, std::ios::binary) << content;
    }

    fs::path m_folder;
    // Texts of the boxes in the order shown; empty means that nothing was reported.
    std::vector<std::wstring> m_boxes;
};

Language English() {
    return {"English", "en", "The team", true, {{"CANCEL", "Cancel"}, {"SAVE", "Save"}}};
}
Language Spanish() {
    // C3 B1 is the UTF-8 form of U+00F1, which the language list must give back as one wide
    // character.
    return {"Espa\xC3\xB1ol", "es", "El equipo", false, {{"CANCEL", "Cancelar"}, {"SAVE", "Guardar"}}};
}

TEST_F(TranslatorTest, TagSelectsTheFileWhateverTheOrder) {
    // The file names decide the order of the scan; the chosen language is first in one case, last in the
    // other.
    for (const auto& [first, second] : {std::pair{"a.xml", "b.xml"}, std::pair{"b.xml", "a.xml"}}) {
        // The second round overwrites both files: a.xml holds English in the first round and
        // Spanish in the second.
        Write(first, English());
        Write(second, Spanish());
        CTranslator spanish(m_folder, L"es");
        EXPECT_EQ(spanish.GetText(L"CANCEL"), L"Cancelar");
        EXPECT_EQ(spanish.GetAuthor(), L"El equipo");
        CTranslator english(m_folder, L"en");
        EXPECT_EQ(english.GetText(L"SAVE"), L"Save");
        EXPECT_EQ(english.GetAuthor(), L"The team");
    }
    // A readable file with another tag is passed over without a box.
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TranslatorTest, TagComparisonIsExact) {
    Write("en.xml", English());
    // The tag differs from the file's "en" in case alone, so no file matches and the key gives
    // question marks.
    CTranslator translator(m_folder, L"EN");
    EXPECT_EQ(translator.GetText(L"CANCEL"), L"????");
}

TEST_F(TranslatorTest, MissingKeyGivesQuestionMarksEveryTime) {
    Write("en.xml", English());
    CTranslator translator(m_folder, L"en");
    EXPECT_EQ(translator.GetText(L"NOT A KEY"), L"????");
    // The repeated question shows that a first miss does not change the answer, and the hits below
    // show that misses leave the known keys alone.
    EXPECT_EQ(translator.GetText(L"NOT A KEY"), L"????");
    EXPECT_EQ(translator.GetText(L"CANCEL"), L"Cancel");
    EXPECT_EQ(translator.GetText(L"CANCEL"), L"Cancel");
}

TEST_F(TranslatorTest, OnlyTheFirstEscapedLineBreakBecomesALineFeed) {
    Language language = English();
    // The doubled backslashes put a backslash and an n into the file, not a line feed. Of the two
    // pairs, the first is converted and the second stays as two characters.
    language.texts.push_back({"THREE LINES", "one\\ntwo\\nthree"});
    Write("en.xml", language);
    CTranslator translator(m_folder, L"en");
    // The second call comes from the cache, which keeps the text as stored.
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(translator.GetText(L"THREE LINES"), L"one\ntwo\\nthree");
    }
}

TEST_F(TranslatorTest, KeysWithQuotesAreLookedUpSafely) {
    Language language = English();
    // The XML reader turns the entity into an apostrophe, so the key to ask for is IT'S.
    language.texts.push_back({"IT&apos;S", "Quoted"});
    Write("en.xml", language);
    CTranslator translator(m_folder, L"en");
    EXPECT_EQ(translator.GetText(L"IT'S"), L"Quoted");
    // These keys hold characters that would close a quoted string or a condition if they were
    // pasted into a query. They must count as plain missing keys.
    EXPECT_EQ(translator.GetText(L"X' or '1'='1"), L"????");
    EXPECT_EQ(translator.GetText(L"\"]/.."), L"????");
}

TEST_F(TranslatorTest, MalformedFileBesideGoodOnesIsSkippedAndReported) {
    const std::string broken[] = {
        "<tavrenolix><languages><language tag=\"en\"",
        "<tavrenolix><languages><language tag=\"en\"/></languages><texts><text id=\"CANCEL\">" +
            tvx_test::NestedElements() + "</text></texts></tavrenolix>",
    };
    for (const std::string& text : broken) {
        m_boxes.clear();
        WriteRaw("a.xml", text);
        Write("b.xml", English());
        CTranslator translator(m_folder, L"en");
        EXPECT_EQ(translator.GetText(L"CANCEL"), L"Cancel");
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].rfind(L"Error reading texts file ", 0), 0u) << m_boxes[0];
        EXPECT_NE(m_boxes[0].find(L"a.xml. "), std::wstring::npos) << m_boxes[0];
    }
}

TEST_F(TranslatorTest, FolderNamedLikeALanguageFileIsSkipped) {
    // The name ends like a language file but belongs to a folder, which is passed over and, unlike
    // a malformed file, not reported.
    fs::create_directories(m_folder / "old.xml");
    Write("en.xml", English());
    CTranslator translator(m_folder, L"en");
    EXPECT_EQ(translator.GetText(L"SAVE"), L"Save");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TranslatorTest, WithoutAMatchingFileEveryTextIsQuestionMarks) {
    Write("en.xml", English());
    CTranslator unknownTag(m_folder, L"fr");
    EXPECT_EQ(unknownTag.GetText(L"CANCEL"), L"????");
    EXPECT_EQ(unknownTag.GetAuthor(), L"");
    // A folder that does not exist behaves like an unknown tag: the constructor does not throw and
    // lookups give question marks.
    CTranslator noFolder(m_folder / "missing", L"en");
    EXPECT_EQ(noFolder.GetText(L"CANCEL"), L"????");
}

TEST_F(TranslatorTest, LanguagesListsEachNameOnceWithTheFirstTag) {
    Write("a.xml", English());
    Language copy = English();
    // Same name, other tag: a.xml comes first, so "English" keeps "en" and "en-copy" does not
    // appear in the list.
    copy.tag = "en-copy";
    copy.isDefault = false;
    Write("b.xml", copy);
    Write("c.xml", Spanish());
    std::map<std::wstring, std::wstring> languages;
    std::wstring defaultTag;
    CTranslator::GetLanguages(m_folder, languages, defaultTag);
    const std::map<std::wstring, std::wstring> expected = {{L"English", L"en"}, {L"Espa\u00F1ol", L"es"}};
    EXPECT_EQ(languages, expected);
    EXPECT_EQ(defaultTag, L"en");
}

TEST_F(TranslatorTest, LastDefaultFileGivesTheDefaultTag) {
    Write("a.xml", English());
    Language spanish = Spanish();
    // Both files now claim to be the default. The tag goes from "en" to "es", since b.xml is read
    // after a.xml.
    spanish.isDefault = true;
    Write("b.xml", spanish);
    std::map<std::wstring, std::wstring> languages;
    std::wstring defaultTag = L"unchanged";
    CTranslator::GetLanguages(m_folder, languages, defaultTag);
    EXPECT_EQ(defaultTag, L"es");
}

TEST_F(TranslatorTest, FormatTextPassesTypedArguments) {
    Language language = English();
    // One mark for a string and one for a number, so swapped arguments fit neither.
    language.texts.push_back({"LOADING", "Loading %s (%d)"});
    Write("en.xml", language);
    CTranslator translator(m_folder, L"en");
    EXPECT_EQ(translator.FormatText(L"LOADING", std::wstring(L"a.png"), 3), L"Loading a.png (3)");
    // A translated format that does not fit the arguments prints harmless text.
    EXPECT_EQ(translator.FormatText(L"LOADING", 3, std::wstring(L"a.png")), L"Loading <?> (<?>)");
}

TEST_F(TranslatorTest, ThreadsGetTheSameTexts) {
    Write("en.xml", English());
    CTranslator translator(m_folder, L"en");
    std::vector<std::thread> threads;
    // One counter for each thread, so the threads never write to the same element and need no
    // lock.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // A comparison adds 0 or 1. Odd rounds ask for CANCEL and even ones for SAVE, so
                // the threads mix hits on two keys with a miss.
                wrong[t] += translator.GetText(i % 2 ? L"CANCEL" : L"SAVE") != (i % 2 ? L"Cancel" : L"Save");
                wrong[t] += translator.GetText(L"NONE") != L"????";
            }
        });
    }
    // All threads must have ended before the counters are read.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

} // namespace

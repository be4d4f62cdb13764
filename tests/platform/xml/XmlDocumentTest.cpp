// Tests of the XML document: loading and its errors, lookups by XPath, building and saving.
// Real files in a private temporary folder; no fakes needed.
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace plat::xml {
namespace {

// Each test builds or loads its own document and checks what comes back through node handles, so
// no test depends on another. Text goes in through loadFromString where its bytes matter, and
// through files where the load status or saving is tested. gtest makes a fresh fixture for each
// test, so SetUp and TearDown give each one a new folder and remove it again. Malformed input is
// checked together with the state of the document after it, which must have no root element.
class XmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps test runs that share the temp directory out of each other's
        // folders.
        m_folder = std::filesystem::temp_directory_path() / ("tvx-xml-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
    }
    // gtest runs this after a failed ASSERT in the test body too, so a stopped test leaves no
    // folder behind.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path write(const std::string& name, const std::string& contents) {
        const std::filesystem::path path = m_folder / name;
        // Binary mode keeps the bytes as given, with no newline translation. The unnamed stream
        // closes at the end of this statement, so the file is complete before its path is
        // returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::filesystem::path m_folder;
};

// Two buttons share the id "bt" and differ in their position, so a test can tell which one a
// lookup took. The first position has cy but no y.
constexpr const char* kSkin = R"(<?xml version="1.0" encoding="utf-8"?>
<tavrenolix>
  <resolution id="qvga">
    <orientation id="portrait">
      <button id="bt" border="no"><position x="5" cy="40"/><image id="on_pressed" r="255">bt.png</image></button>
      <button id="wifi"/>
      <button id="bt"><position x="99"/></button>
    </orientation>
  </resolution>
</tavrenolix>)";

TEST_F(XmlDocumentTest, SelectsFirstMatchingElementByAbsoluteAndRelativePath) {
    XmlDocument document;
    ASSERT_TRUE(document.loadFromString(kSkin));
    const XmlNode root =
        document.selectSingleNode(L"/tavrenolix/resolution[@id='qvga']/orientation[@id='portrait']");
    ASSERT_TRUE(root);
    const XmlNode button = root.selectSingleNode(L"./button[@id='bt']");
    ASSERT_TRUE(button);
    EXPECT_EQ(button.getAttribute(L"border"), L"no");
    // x is 5 in the first "bt" button and 99 in the second, so this proves that the first in
    // document order was taken.
    EXPECT_EQ(button.selectSingleNode(L"./position").getAttribute(L"x"), L"5");
    // A missing attribute gives nullopt, not an empty string, and cy must not pass for y.
    EXPECT_EQ(button.selectSingleNode(L"./position").getAttribute(L"y"), std::nullopt);
    const XmlNode image = button.selectSingleNode(L"./image[@id='on_pressed']");
    EXPECT_EQ(image.text(), L"bt.png");
    EXPECT_EQ(image.name(), L"image");
    EXPECT_EQ(root.selectNodes(L"button").size(), 3u);
    EXPECT_FALSE(root.selectSingleNode(L"./button[@id='phone']"));
}

TEST_F(XmlDocumentTest, InvalidXPathMatchesNothing) {
    XmlDocument document;
    ASSERT_TRUE(document.loadFromString(kSkin));
    // The apostrophe in "it's" closes the XPath literal early, so the expression itself is
    // invalid. Such an expression counts as no match.
    EXPECT_FALSE(document.selectSingleNode(L"/tavrenolix/button[@id='it's']"));
    EXPECT_TRUE(document.selectNodes(L"/tavrenolix/[").empty());
}

TEST_F(XmlDocumentTest, AttributeSelectionIsNotAnElement) {
    XmlDocument document;
    ASSERT_TRUE(document.loadFromString(kSkin));
    // The buttons do have id attributes, so the expression matches. The result is still null,
    // because a node handle here stands for elements only.
    EXPECT_FALSE(document.selectSingleNode(L"//button/@id"));
    EXPECT_TRUE(document.selectNodes(L"//button/@id").empty());
}

TEST_F(XmlDocumentTest, ChildWithAttributeTakesAnyValueLiterally) {
    XmlDocument document;
    ASSERT_TRUE(document.loadFromString("<r><text id=\"it's\">one</text><text id=\"b\">two</text></r>"));
    // The value is compared as plain text, so the apostrophe that breaks the XPath literal in
    // InvalidXPathMatchesNothing does no harm here.
    EXPECT_EQ(document.documentElement().childWithAttribute(L"text", L"id", L"it's").text(), L"one");
    EXPECT_FALSE(document.documentElement().childWithAttribute(L"text", L"id", L"c"));
}

TEST_F(XmlDocumentTest, ChildElementsSkipTextAndComments) {
    XmlDocument document;
    ASSERT_TRUE(document.loadFromString("<r>text<!-- c --><a/><?pi x?><b/>tail</r>"));
    const std::vector<XmlNode> children = document.documentElement().childElements();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].name(), L"a");
    EXPECT_EQ(children[1].name(), L"b");
    // The two handles were obtained separately, so equality has to mean the same element, not the
    // same handle object.
    EXPECT_EQ(children[1].parent(), document.documentElement());
}

TEST_F(XmlDocumentTest, TextJoinsDescendantTextAndDecodesEntities) {
    XmlDocument document;
    ASSERT_TRUE(document.loadFromString("<r>a &amp; <b>b</b><![CDATA[<c>]]>\xC3\xA9</r>"));
    // The pieces in order are "a & ", "b" from the child element, "<c>" from the CDATA section and
    // the two UTF-8 bytes as one character. No white space is trimmed or added between them.
    EXPECT_EQ(document.documentElement().text(), L"a & b<c>\u00e9");
}

// One text inside `depth` nested elements, as a hostile file carries it.
std::string nested(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += "<e>";
    }
    text += "deep";
    for (std::size_t i = 0; i < depth; ++i) {
        text += "</e>";
    }
    return text;
}

TEST_F(XmlDocumentTest, TextOfAVeryDeepTreeDoesNotExhaustTheStack) {
    XmlDocument document;
    XmlNode node = document.createDocumentElement(L"e");
    const XmlNode root = node;
    // The tree is built by calls because the parser refuses this depth. It ends up with 200001
    // nested elements, so text() cannot afford a stack frame for each level, and neither can the
    // release of the document at the end of the test.
    for (int i = 0; i < 200000; ++i) {
        node = node.appendChild(L"e");
    }
    node.setText(L"deep");
    EXPECT_EQ(root.text(), L"deep");
}

TEST_F(XmlDocumentTest, ADocumentNestedPastTheBoundIsRefusedAsBroken) {
    XmlDocument document;
    // 256 levels are the last depth accepted, and 257 below is the first one refused.
    EXPECT_TRUE(document.loadFromString(nested(256)));
    EXPECT_EQ(document.documentElement().text(), L"deep");

    // The same document is reused and still holds the accepted tree on the first pass, so the last
    // check also shows that a refusal empties it.
    for (std::size_t depth : {257u, 140000u}) {
        SCOPED_TRACE(depth);
        const XmlParseResult result = document.load(write("deep.xml", nested(depth)));
        EXPECT_EQ(result.status, XmlLoadStatus::Malformed);
        EXPECT_NE(result.message().find(L"nested deeper than 256"), std::wstring::npos);
        // Each opening tag takes 3 characters, so the 257th starts at column 1 + 3 * 256 = 769.
        // Both depths report this column, since reading stops at the first element too deep.
        EXPECT_EQ(result.column, 1u + 3u * 256u);
        EXPECT_FALSE(document.documentElement());
    }
}

struct MalformedCase {
    const char* text;
    std::size_t line;
    std::size_t column;
};

TEST_F(XmlDocumentTest, MalformedTextReportsLineAndColumn) {
    // Lines and columns count from 1. In the first case column 8 is the "c" of the wrong closing
    // tag; in the second, column 7 is the first character of the value whose quote never closes.
    // The last case shows that columns count characters, not bytes: the two-byte letter is column
    // 1 and the "<" after it column 2.
    const MalformedCase cases[] = {
        {"<a>\n  <b></c>\n</a>", 2, 8},
        {"<a x=\"1/>", 1, 7},
        {"", 1, 1},
        {"<a>\n\xC3\xA9<", 2, 2},
    };
    for (const MalformedCase& test : cases) {
        SCOPED_TRACE(test.text);
        XmlDocument document;
        const XmlParseResult result = document.loadFromString(test.text);
        EXPECT_EQ(result.status, XmlLoadStatus::Malformed);
        EXPECT_FALSE(result.description.empty());
        EXPECT_GE(result.line, 1u);
        EXPECT_EQ(result.line, test.line);
        EXPECT_EQ(result.column, test.column);
        EXPECT_NE(result.message().find(L"line " + std::to_wstring(test.line)), std::wstring::npos);
        EXPECT_FALSE(document.documentElement());
    }
}

TEST_F(XmlDocumentTest, LoadTellsMissingFromUnreadableFromBroken) {
    XmlDocument document;
    EXPECT_EQ(document.load(m_folder / "absent.xml").status, XmlLoadStatus::FileNotFound);
    // A folder under the file's name exists but cannot be read as a file, which gives ReadError
    // without touching permissions.
    std::filesystem::create_directory(m_folder / "folder.xml");
    EXPECT_EQ(document.load(m_folder / "folder.xml").status, XmlLoadStatus::ReadError);
    EXPECT_EQ(document.load(write("broken.xml", "<a><b></a>")).status, XmlLoadStatus::Malformed);
    // The three failures before must not spoil the document for a later good load.
    EXPECT_TRUE(document.load(write("good.xml", kSkin)));
    EXPECT_EQ(document.documentElement().name(), L"tavrenolix");
}

TEST_F(XmlDocumentTest, FailedLoadEmptiesTheDocument) {
    XmlDocument document;
    ASSERT_TRUE(document.loadFromString(kSkin));
    ASSERT_FALSE(document.load(m_folder / "absent.xml"));
    EXPECT_FALSE(document.documentElement());
}

TEST_F(XmlDocumentTest, ExternalEntitiesAreNeverResolved) {
    // The file really exists, so an entity that was followed would bring its text into the
    // document.
    const std::filesystem::path secret = write("secret.txt", "SECRET");
    XmlDocument document;
    const std::string text = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><r>&e;</r>";
    // The load itself must succeed: the reference is left without the file's content and is not an
    // error.
    ASSERT_TRUE(document.loadFromString(text));
    EXPECT_EQ(document.documentElement().text().find(L"SECRET"), std::wstring::npos);
}

TEST_F(XmlDocumentTest, BuiltDocumentSurvivesSaveAndLoad) {
    XmlDocument document;
    XmlNode root = document.createDocumentElement(L"Tavrenolix");
    XmlNode place = root.appendChild(L"place");
    // The value holds a letter beyond ASCII and characters with a meaning in XML, so it comes back
    // equal only if it is escaped on saving and decoded on loading.
    place.setAttribute(L"name", L"Caf\u00e9 <\"&'>");
    place.setAttribute(L"id", 0);
    place.setAttribute(L"mask", std::int64_t{10000000});
    place.setAttribute(L"neg", -42);
    // Setting id a second time replaces the 0, and the loaded file must show 7.
    place.setAttribute(L"id", 7);
    place.appendChild(L"cell").setText(L"a & b");
    const std::filesystem::path path = m_folder / "out.xml";
    ASSERT_TRUE(document.save(path));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out.xml.tmp"));

    XmlDocument again;
    ASSERT_TRUE(again.load(path));
    const XmlNode loaded = again.selectSingleNode(L"/Tavrenolix/place");
    EXPECT_EQ(loaded.getAttribute(L"name"), L"Caf\u00e9 <\"&'>");
    EXPECT_EQ(loaded.getAttribute(L"id"), L"7");
    EXPECT_EQ(loaded.getAttribute(L"mask"), L"10000000");
    EXPECT_EQ(loaded.getAttribute(L"neg"), L"-42");
    EXPECT_EQ(loaded.child(L"cell").text(), L"a & b");
    // rfind with position 0 can match only at the very start, so this tests that the text begins
    // with the XML declaration.
    EXPECT_EQ(again.toString().rfind("<?xml", 0), 0u);
}

// Lookups start after the attribute found last: any order of asking must still find each one, and names
// beyond the short ASCII ones must convert as well.
TEST_F(XmlDocumentTest, AttributesAreFoundInAnyOrderOfAsking) {
    XmlDocument document;
    XmlNode element = document.createDocumentElement(L"action");
    const std::wstring longName(80, L'n');
    element.appendAttribute(L"a", 1);
    element.appendAttribute(L"b", L"two");
    element.appendAttribute(L"caf\u00e9", std::int64_t{-3});
    element.appendAttribute(longName, L"long");
    // The order jumps back, ahead and over missing names. Asking for "a" after "b", for example,
    // finds it only if the search wraps round to the start.
    const struct {
        std::wstring name;
        std::optional<std::wstring> value;
    } asked[] = {{L"b", L"two"},        {L"a", L"1"},   {longName, L"long"},  {L"missing", std::nullopt},
                 {L"caf\u00e9", L"-3"}, {L"b", L"two"}, {L"c", std::nullopt}, {L"a", L"1"}};
    for (const auto& ask : asked) {
        // The name is cut to narrow characters for the failure message only.
        EXPECT_EQ(element.getAttribute(ask.name), ask.value) << std::string(ask.name.begin(), ask.name.end());
    }
    element.setAttribute(L"a", L"again"); // replaces, after the hint moved past it
    EXPECT_EQ(element.getAttribute(L"a"), L"again");
    // The replaced attribute must keep its first place, and the name beyond ASCII must come out as
    // UTF-8.
    const std::string text = document.toString();
    EXPECT_NE(
        text.find("<action a=\"again\" b=\"two\" caf\xc3\xa9=\"-3\" " + std::string(80, 'n') + "=\"long\""),
        std::string::npos)
        << text;
}

TEST_F(XmlDocumentTest, SaveIntoMissingFolderFailsAndLeavesNothing) {
    XmlDocument document;
    document.createDocumentElement(L"r");
    EXPECT_FALSE(document.save(m_folder / "no" / "such.xml"));
    // The missing parent folder must not be created as a side effect.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "no"));
}

TEST_F(XmlDocumentTest, NodeKeepsItsDocumentAlive) {
    XmlNode button;
    {
        XmlDocument document;
        ASSERT_TRUE(document.loadFromString(kSkin));
        // The document goes out of scope right after this, so the checks below work only if the
        // handle shares ownership of the tree.
        button = document.selectSingleNode(L"//button[@id='wifi']");
    }
    ASSERT_TRUE(button);
    EXPECT_EQ(button.getAttribute(L"id"), L"wifi");
}

TEST_F(XmlDocumentTest, NullNodeIgnoresEverything) {
    // A default-made node is null. Writing to it does nothing and reading gives empty results, so
    // a chain of lookups needs no check at each step.
    XmlNode node;
    node.setAttribute(L"a", L"b");
    node.setText(L"x");
    EXPECT_FALSE(node.appendChild(L"c"));
    EXPECT_FALSE(node.selectSingleNode(L"/"));
    EXPECT_TRUE(node.childElements().empty());
    EXPECT_EQ(node.name(), L"");
    EXPECT_EQ(node.getAttribute(L"a"), std::nullopt);
}

} // namespace
} // namespace plat::xml

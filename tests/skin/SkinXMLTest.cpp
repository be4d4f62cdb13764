// Tests of the skin reader on fixture skins: the file chosen by theme and screen class, the orientation
// element, each reader's values and the -1 and empty it leaves, lenient numbers, switches, lookups that
// no id can bend, and the boxes that end the program for a missing or broken skin file.
#include "skin/SkinXML.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <optional>
#include <string>

#include "SkinDevice.h"
#include "platform/core/Text.h"
#include "tests/support/NestedXml.h"

namespace {

using plat::xml::XmlNode;

// Runs CSkinXML on small fixture skins and compares what it reads with values known from those
// files. Each test of this fixture starts with the "complete" skin installed for qvga and a
// 240x320 screen. A test that needs another file, theme or size sets it up before building the
// reader, because the constructor classifies the screen and loads the file. A marker attribute on
// the orientation element tells which part of which file was reached. The static functions are
// tested without a device, and the tests of fatal errors build the reader in a child process,
// since the constructor itself ends the program.
class SkinXMLTest : public testing::Test {
protected:
    void SetUp() override {
        SkinDevice::InstallFixture("fixture", "complete");
        SkinDevice::UseTheme(L"fixture");
    }

    // The fallback text lets a root without a marker fail a comparison readably, where reading an
    // empty optional would not be valid.
    static std::wstring Marker(CSkinXML& skin) {
        return skin.GetRootElement().getAttribute(L"marker").value_or(L"(none)");
    }

    SkinDevice m_device;
};

// Parses nothing and keeps the last call. The counter separates a call with a null element from no
// call at all, which lastElement alone could not do, as it starts out null.
struct BarRecorder : IBarConfig {
    void GetConfigFromXML(XmlNode element, const std::wstring& id) override {
        calls++;
        lastId = id;
        lastElement = element;
    }
    int calls = 0;
    std::wstring lastId;
    XmlNode lastElement;
};

TEST(SkinScreenClassTest, SizesMapToResolutionAndOrientation) {
    struct Case {
        int width;
        int height;
        int resolution;
        int orientation;
    };
    // Equal sides decide before size does: 480x480 is as wide as a vga portrait screen, yet it is
    // square in both results. Turning a screen changes its orientation and keeps its resolution.
    const Case cases[] = {
        {240, 320, CSkinXML::kResolutionQvga, CSkinXML::kOrientationPortrait},
        {320, 240, CSkinXML::kResolutionQvga, CSkinXML::kOrientationLandscape},
        {480, 640, CSkinXML::kResolutionVga, CSkinXML::kOrientationPortrait},
        {640, 480, CSkinXML::kResolutionVga, CSkinXML::kOrientationLandscape},
        {240, 240, CSkinXML::kResolutionSquare, CSkinXML::kOrientationSquare},
        {480, 480, CSkinXML::kResolutionSquare, CSkinXML::kOrientationSquare},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSkinXML::ClassifyResolution(c.width, c.height), c.resolution)
            << c.width << "x" << c.height;
        EXPECT_EQ(CSkinXML::ClassifyOrientation(c.width, c.height), c.orientation)
            << c.width << "x" << c.height;
    }
}

TEST_F(SkinXMLTest, QvgaPortraitReadsTheQvgaFileUnderPortrait) {
    CSkinXML skin;
    EXPECT_EQ(skin.GetResolution(), CSkinXML::kResolutionQvga);
    EXPECT_EQ(skin.GetOrientation(), CSkinXML::kOrientationPortrait);
    std::wstring root;
    skin.GetRootPath(root);
    EXPECT_EQ(root, L"/tavrenolix/resolution[@id='qvga']/orientation[@id='portrait']");
    EXPECT_EQ(Marker(skin), L"qvga portrait");
    std::wstring folder;
    skin.GetThemeDirectory(folder);
    // The folder ends in a backslash, so a file name can be appended as it is.
    EXPECT_EQ(folder, L"\\Program Files\\Tavrenolix\\themes\\fixture\\qvga\\");
}

TEST_F(SkinXMLTest, RotationReadsTheSameDocumentUnderLandscape) {
    CSkinXML skin;
    // The file goes away: detecting the screen again must not read it anew.
    std::filesystem::remove(SkinDevice::ThemesFolder() / "fixture" / "qvga" / "skin.xml");
    SkinDevice::SetScreen(320, 240);
    // 320x240 is still qvga, so the document already in memory also holds the landscape element,
    // and only the orientation has to change.
    skin.DetectScreen();
    EXPECT_EQ(skin.GetOrientation(), CSkinXML::kOrientationLandscape);
    EXPECT_EQ(Marker(skin), L"qvga landscape");
    EXPECT_FALSE(skin.GetButtonElement(L"bt").isNull());
}

TEST_F(SkinXMLTest, ReadersShareTheFileUntilItChanges) {
    CSkinXML first;
    CSkinXML second;
    EXPECT_EQ(Marker(second), L"qvga portrait");
    // Another theme file in the same place: both readers see it on their next load, the first one too.
    SkinDevice::InstallFixture("fixture", "bars");
    // Built after the file was replaced, so it must not be given the document that the first two
    // readers share.
    CSkinXML third;
    EXPECT_NE(Marker(third), L"qvga portrait");
    first.Load();
    EXPECT_EQ(Marker(first), Marker(third));
    // A replaced document has to stay alive for as long as some reader still uses it.
    EXPECT_EQ(Marker(second), L"qvga portrait"); // not loaded again: keeps what it read
}

TEST_F(SkinXMLTest, ThemeDirectoryFollowsTheSettingOnEveryCall) {
    CSkinXML skin;
    // No theme of this name is installed. The call only builds a path from the current setting, so
    // it succeeds without a file, and a folder remembered from construction would still say
    // "fixture".
    SkinDevice::UseTheme(L"blue");
    std::wstring folder;
    skin.GetThemeDirectory(folder);
    EXPECT_EQ(folder, L"\\Program Files\\Tavrenolix\\themes\\blue\\qvga\\");
}

TEST_F(SkinXMLTest, OrientationTheFileLacksGivesNullElements) {
    SkinDevice::InstallFixture("fixture", "complete", "vga");
    SkinDevice::SetScreen(640, 480);
    // A missing orientation is not fatal, unlike a missing file: the reader is built and its
    // lookups give null elements.
    CSkinXML skin;
    EXPECT_EQ(skin.GetResolution(), CSkinXML::kResolutionVga);
    EXPECT_TRUE(skin.GetRootElement().isNull());
    EXPECT_TRUE(skin.GetButtonElement(L"bt").isNull());
    BarRecorder bar;
    skin.GetBarElement(bar, L"battery");
    // The configuration is called even when there is no bar element, so an implementation has to
    // cope with a null one.
    EXPECT_EQ(bar.calls, 1);
    EXPECT_EQ(bar.lastId, L"battery");
    EXPECT_TRUE(bar.lastElement.isNull());
}

TEST_F(SkinXMLTest, ButtonLookupTakesTheFirstMatchAndNoIdBendsTheQuery) {
    CSkinXML skin;
    const XmlNode bt = skin.GetButtonElement(L"bt");
    ASSERT_FALSE(bt.isNull());
    // The first match carries no marker; a lookup that took a later button with the same id would
    // show up here.
    EXPECT_FALSE(bt.hasAttribute(L"marker"));
    EXPECT_TRUE(skin.GetButtonElement(L"wifi").isNull());
    EXPECT_TRUE(skin.GetButtonElement(L"BT").isNull());
    // Pasted into a query as [@id='...'], this id would turn it into [@id='x' or @id='bt'] and
    // find the bt button. The next one would close the predicate and add a second path. Both must
    // be treated as plain ids that match nothing.
    EXPECT_TRUE(skin.GetButtonElement(L"x' or @id='bt").isNull());
    EXPECT_TRUE(skin.GetButtonElement(L"']|//button[@id='bt").isNull());
}

TEST_F(SkinXMLTest, BarElementGoesToTheConfigurationWithItsId) {
    CSkinXML skin;
    BarRecorder bar;
    skin.GetBarElement(bar, L"battery");
    ASSERT_FALSE(bar.lastElement.isNull());
    EXPECT_EQ(bar.lastElement.getAttribute(L"mode"), L"gradient");
    skin.GetBarElement(bar, L"signal");
    EXPECT_EQ(bar.calls, 2);
    EXPECT_EQ(bar.lastId, L"signal");
    // The fixture has no signal bar, so the second call must replace the battery element with a
    // null one.
    EXPECT_TRUE(bar.lastElement.isNull());
}

TEST_F(SkinXMLTest, RectTakesOnlyTheAttributesGiven) {
    CSkinXML skin;
    CSkinRect rect;
    skin.ReadRect(&rect, skin.GetButtonElement(L"bt").child(L"position"));
    EXPECT_EQ(rect, (CSkinRect{5, -1, -1, 40}));
    // Starting from other values than -1 shows that absent attributes are left alone and not
    // reset: only x and cy change, from 1 to 5 and from 4 to 40.
    CSkinRect preset{1, 2, 3, 4};
    skin.ReadRect(&preset, skin.GetButtonElement(L"bt").child(L"position"));
    EXPECT_EQ(preset, (CSkinRect{5, 2, 3, 40}));
}

TEST_F(SkinXMLTest, ImageTakesItsTextSizeAndTransparentColour) {
    CSkinXML skin;
    const XmlNode bt = skin.GetButtonElement(L"bt");
    CSkinImage pressed;
    skin.ReadImage(&pressed, bt.childWithAttribute(L"image", L"id", L"on_pressed"));
    EXPECT_EQ(pressed.fileName, L"bt.png");
    EXPECT_EQ(pressed.colour, (CSkinRGB{255, 0, 255}));
    EXPECT_EQ(pressed.rectangle, CSkinRect{});
    // An element without text empties the name the caller had.
    CSkinImage unpressed{CSkinRect{}, L"bluetooth.png", CSkinRGB{}};
    skin.ReadImage(&unpressed, bt.childWithAttribute(L"image", L"id", L"on_unpressed"));
    // The file name is overwritten even by nothing, while absent numbers, such as the colour here,
    // keep what the caller had.
    EXPECT_EQ(unpressed.fileName, L"");
    EXPECT_EQ(unpressed.rectangle, (CSkinRect{1, 2, 48, 47}));
    EXPECT_EQ(unpressed.colour, CSkinRGB{});
}

TEST_F(SkinXMLTest, FontReadsLenientNumbersAndItsColour) {
    CSkinXML skin;
    CSkinFont font;
    skin.ReadFont(&font, skin.GetButtonElement(L"bt").child(L"font"));
    EXPECT_EQ(font.family, L"Tahoma");
    EXPECT_EQ(font.size, 9);
    EXPECT_EQ(font.bold, 700);
    // The -1 is a component that was not given, and the 0 is one that was read.
    EXPECT_EQ(font.colour, (CSkinRGB{-1, 0, 12}));
}

TEST_F(SkinXMLTest, PositionAndFontAndTextItemReadTheirChildren) {
    CSkinXML skin;
    CSkinPositionFont down;
    skin.ReadPositionAndFont(&down, skin.GetRootElement().child(L"DownTextSate"));
    EXPECT_EQ(down.rectangle, (CSkinRect{4, 97, 232, 15}));
    EXPECT_EQ(down.font.family, L"Sans");
    EXPECT_EQ(down.font.size, 11);
    EXPECT_EQ(down.font.bold, 400);
    EXPECT_EQ(down.font.colour, (CSkinRGB{1, 2, 3}));

    CButtonText lac;
    skin.ReadTextItem(&lac, skin.GetButtonElement(L"bt").childWithAttribute(L"ButtonText", L"id", L"lac_id"));
    EXPECT_EQ(lac.id, L"lac_id");
    EXPECT_EQ(lac.rectangle, (CSkinRect{2, 4, 62, 24}));
    EXPECT_EQ(lac.font.family, L"Mono");
    EXPECT_EQ(lac.font.size, 10);
    // The button's own font has a weight of 700, but nothing is inherited from it: what an item
    // leaves out stays -1.
    EXPECT_EQ(lac.font.bold, -1);
    EXPECT_EQ(lac.font.colour, CSkinRGB{});
}

TEST_F(SkinXMLTest, ReadersIgnoreNullTargetsAndNullElements) {
    CSkinXML skin;
    const XmlNode bt = skin.GetButtonElement(L"bt");
    CSkinRect rect;
    CSkinRGB colour;
    CSkinFont font;
    CSkinImage image;
    CSkinPositionFont area;
    CButtonText item;
    skin.ReadRect(&rect, XmlNode{});
    skin.ReadRGB(&colour, XmlNode{});
    skin.ReadFont(&font, bt.child(L"missing"));
    skin.ReadImage(&image, XmlNode{});
    skin.ReadPositionAndFont(&area, XmlNode{});
    skin.ReadTextItem(&item, XmlNode{});
    EXPECT_EQ(rect, CSkinRect{});
    EXPECT_EQ(colour, CSkinRGB{});
    EXPECT_EQ(font, CSkinFont{});
    EXPECT_EQ(image, CSkinImage{});
    EXPECT_EQ(area, CSkinPositionFont{});
    EXPECT_EQ(item, CButtonText{});
    // Nothing is compared from here on; the calls pass by returning without touching the null
    // target.
    skin.ReadRect(nullptr, bt.child(L"position"));
    skin.ReadRGB(nullptr, bt.child(L"font").child(L"rgb"));
    skin.ReadFont(nullptr, bt.child(L"font"));
    skin.ReadImage(nullptr, bt.child(L"image"));
    skin.ReadPositionAndFont(nullptr, bt.child(L"TopTextSate"));
    skin.ReadTextItem(nullptr, bt.child(L"ButtonText"));
}

TEST(SkinNumberTest, NumbersAreReadLeniently) {
    struct Case {
        const wchar_t* text;
        int value;
    };
    // Leading blanks are skipped, a sign counts only directly before a digit, and reading stops at
    // the first character that is not a digit. So "12.7" is cut to 12 and not rounded, " - 5"
    // gives 0 because of the blank after the sign, and "007" is decimal 7. Text without digits
    // gives 0, and values beyond int stop at its limits.
    const Case cases[] = {
        {L"12", 12},
        {L"  7", 7},
        {L"\t-3", -3},
        {L"+4", 4},
        {L"12px", 12},
        {L"12.7", 12},
        {L"abc", 0},
        {L"", 0},
        {L" - 5", 0},
        {L"-", 0},
        {L"007", 7},
        {L"1 2", 1},
        {L"99999999999", INT_MAX},
        {L"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSkinXML::ParseNumber(c.text), c.value) << "'" << plat::WideToUtf8(c.text) << "'";
    }
}

TEST_F(SkinXMLTest, SwitchesAreOffOnlyForTheExactLowerCaseNo) {
    CSkinXML skin;
    const XmlNode bt = skin.GetButtonElement(L"bt");
    struct Case {
        const wchar_t* attribute;
        bool before;
        bool after;
    };
    // Where a change is expected, before is the opposite of after, so a call that did nothing
    // would fail. The absent attribute is tried from both values, to show that it forces neither.
    const Case cases[] = {
        {L"border", false, true},      // "No"
        {L"text", true, false},        // "no"
        {L"autolocate", false, true},  // "yes"
        {L"transparent", false, true}, // ""
        {L"missing", false, false},    // absent: left alone
        {L"missing", true, true},
    };
    for (const Case& c : cases) {
        bool value = c.before;
        CSkinXML::ReadSwitch(value, bt, c.attribute);
        EXPECT_EQ(value, c.after) << plat::WideToUtf8(c.attribute);
    }
    EXPECT_FALSE(CSkinXML::IsSwitchOn(L"no"));
    // Even "off" and "0" mean on; no trimming or case folding is applied before the comparison.
    for (const wchar_t* on : {L"No", L"NO", L" no", L"no ", L"off", L"0"}) {
        EXPECT_TRUE(CSkinXML::IsSwitchOn(on)) << plat::WideToUtf8(on);
    }
}

using SkinXMLDeathTest = SkinXMLTest;

TEST_F(SkinXMLDeathTest, MissingThemeFolderEndsAfterTheLocatingBox) {
    SkinDevice::UseTheme(L"absent");
    // The pattern is a regular expression inside a C++ string, so four backslashes stand for one
    // in the message. The exit code is 0 although the theme could not be found.
    EXPECT_EXIT(
        { CSkinXML skin; }, testing::ExitedWithCode(0),
        "Theme file \\\\Program Files\\\\Tavrenolix\\\\themes\\\\absent\\\\qvga\\\\skin.xml not found");
}

TEST_F(SkinXMLDeathTest, BrokenSkinEndsAfterTheReadingBox) {
    SkinDevice::InstallFixture("broken", "broken");
    SkinDevice::UseTheme(L"broken");
    EXPECT_EXIT({ CSkinXML skin; }, testing::ExitedWithCode(0),
                "Theme file .*broken.*skin.xml could not be read");
}

TEST_F(SkinXMLDeathTest, DeeplyNestedSkinEndsAfterTheReadingBox) {
    const std::filesystem::path folder = SkinDevice::ThemesFolder() / "deep" / "qvga";
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the reader opens it. The outer elements form a normal qvga portrait skin, which
    // leaves the nesting as the only reason to refuse it.
    std::ofstream(folder / "skin.xml", std::ios::binary)
        << "<tavrenolix><resolution id=\"qvga\"><orientation id=\"portrait\"><background>"
        << tvx_test::NestedElements() << "</background></orientation></resolution></tavrenolix>";
    SkinDevice::UseTheme(L"deep");
    // Exit code 0 and the message together show an orderly refusal; a stack overflow would end the
    // child by a signal and fail the test.
    EXPECT_EXIT({ CSkinXML skin; }, testing::ExitedWithCode(0),
                "Theme file .*deep.*skin.xml could not be read");
}

} // namespace

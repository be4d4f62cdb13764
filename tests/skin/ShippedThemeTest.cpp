// Tests of the default theme the program ships: every screen the phone can have finds its orientation,
// every button and bar the program looks up is there with every switch spelled out, and every picture a
// skin names or the program asks for by name exists, decodes and has the size of its resolution.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "SkinDevice.h"
#include "platform/core/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/xml/XmlDocument.h"
#include "skin/SkinXML.h"

namespace {

using plat::xml::XmlNode;

// Checks the shipped skins by two routes. The ShippedThemeTest cases copy the themes onto a
// simulated phone, set a screen size and read the result through CSkinXML, while the
// ShippedThemeFilesTest cases open the source folder directly and need no device. The readers
// leave -1 or an empty string for whatever a skin omits, so the Expect helpers read into a fresh
// struct and then demand something other than that default. The screen must be set before a
// CSkinXML is built, because its constructor picks the skin file. A text naming screen and element
// is handed down so that a failure inside the loops can be traced.
const std::filesystem::path kTheme = SkinDevice::Source() / "share" / "themes" / "default";
const char* const kResolutions[] = {"qvga", "vga", "square"};

// Config ids the main window and the pop-ups look up.
const wchar_t* const kButtons[] = {
    L"place",
    L"bt",
    L"band",
    L"connections",
    L"phone",
    L"wifi",
    L"speaker",
    L"hide",
    L"refresh",
    L"cancel",
    L"time_limit_none",
    L"time_limit_1",
    L"time_limit_5",
    L"time_limit_10",
    L"time_limit_30",
    L"time_limit_60",
    L"time_limit_120",
    L"time_limit_custom",
    L"settings",
    L"places",
    L"schedule",
    L"actions",
    L"add_place",
    L"assign_place",
    L"lock",
    L"unlock",
    L"action_delete",
    L"action_edit",
};

// Pictures the program loads by name, whatever the skin says.
const wchar_t* const kNamedImages[] = {
    L"question.png",
    L"unknown.png",
    L"battery.png",
    L"signal.png",
    L"place_unknown.png",
    L"bluetooth.png",
    L"bluetooth_des.png",
    L"bluetooth_dis.png",
    L"bluetooth_discoverable.png",
    L"wifi.png",
    L"wifi_des.png",
    L"wifi_dis.png",
    L"speaker.png",
    L"speaker_des.png",
    L"speaker_dis.png",
    L"speaker_vibrate.png",
    L"mobilephone.png",
    L"mobilephone_des.png",
    L"mobilephone_dis.png",
    L"connection.png",
    L"connection_des.png",
    L"connection_dis.png",
    L"2g.png",
    L"3g.png",
    L"2g_dis.png",
    L"auto.png",
    L"hide.png",
    L"refresh.png",
};

struct Screen {
    int width;
    int height;
};
// Both orientations of qvga and vga, and two sizes that each classify as square in resolution and
// in orientation.
const Screen kScreens[] = {{240, 320}, {320, 240}, {480, 640}, {640, 480}, {240, 240}, {480, 480}};

// Looks at the size only. A button that the window places itself keeps x at -1, so {-1, -1, 48,
// 48} passes and {5, -1, -1, 40} fails on cx. Callers that need a fixed place check x themselves.
void ExpectSet(const CSkinRect& r, const std::string& what) {
    EXPECT_GE(r.cx, 0) << what;
    EXPECT_GE(r.cy, 0) << what;
}

// Zero is a real component, so only the -1 of a missing one fails: {255, -1, -1} is reported
// twice, for g and for b.
void ExpectSet(const CSkinRGB& c, const std::string& what) {
    EXPECT_GE(c.r, 0) << what;
    EXPECT_GE(c.g, 0) << what;
    EXPECT_GE(c.b, 0) << what;
}

// The size must be above 0, not just present, because number text without digits is read as 0. For
// bold, 0 is accepted and only a missing value fails.
void ExpectSet(const CSkinFont& f, const std::string& what) {
    EXPECT_GT(f.size, 0) << what;
    EXPECT_GE(f.bold, 0) << what;
    EXPECT_FALSE(f.family.empty()) << what;
    ExpectSet(f.colour, what);
}

// Asks for presence, not for a value. ReadSwitch leaves the caller's bool alone when the attribute
// is absent, so a skin that omits a switch would depend on whatever that bool held before.
void ExpectSwitches(const XmlNode& element, std::initializer_list<const wchar_t*> names,
                    const std::string& what) {
    for (const wchar_t* name : names) {
        EXPECT_TRUE(element.hasAttribute(name)) << what << " " << plat::WideToUtf8(name);
    }
}

// A missing image element needs no check of its own: ReadImage ignores a null element, the struct
// keeps its defaults, and the file name, both sizes and all three colour components fail together,
// six failures for one absent picture.
void ExpectImage(CSkinXML& skin, const XmlNode& parent, const wchar_t* id, const std::string& what) {
    CSkinImage image;
    skin.ReadImage(&image, parent.childWithAttribute(L"image", L"id", id));
    const std::string where = what + " image " + plat::WideToUtf8(id);
    EXPECT_FALSE(image.fileName.empty()) << where;
    ExpectSet(image.rectangle, where);
    ExpectSet(image.colour, where);
}

void ExpectButton(CSkinXML& skin, const wchar_t* id, const std::string& screen) {
    const std::string what = screen + " " + plat::WideToUtf8(id);
    const XmlNode button = skin.GetButtonElement(id);
    // A fatal assertion leaves only this helper, so the caller's loop still goes on to the next
    // button.
    ASSERT_FALSE(button.isNull()) << what;
    ExpectSwitches(button, {L"border", L"text", L"autolocate", L"transparent"}, what);
    CSkinRect position;
    skin.ReadRect(&position, button.child(L"position"));
    ExpectSet(position, what);
    CSkinPositionFont top;
    skin.ReadPositionAndFont(&top, button.child(L"TopTextSate"));
    // The text above needs a fixed x, while the button's own position may leave it out.
    EXPECT_GE(top.rectangle.x, 0) << what;
    ExpectSet(top.font, what + " top text");
    CSkinFont font;
    skin.ReadFont(&font, button.child(L"font"));
    ExpectSet(font, what + " caption");
    // Two focus states times two press states: a border width, a frame colour and a brush colour
    // are wanted for each of the four combinations.
    for (const wchar_t* state : {L"focused", L"not_focused"}) {
        const XmlNode record = button.childWithAttribute(L"state", L"id", state);
        for (const wchar_t* press : {L"pressed", L"unpressed"}) {
            const XmlNode border = record.childWithAttribute(L"border_color", L"id", press);
            // Starts at -1 so that a width the skin leaves out cannot pass as 0, which is an
            // accepted width.
            int width = -1;
            CSkinXML::ReadNumber(width, border, L"width");
            EXPECT_GE(width, 0) << what;
            CSkinRGB frame;
            skin.ReadRGB(&frame, border.child(L"rgb"));
            ExpectSet(frame, what + " frame");
            CSkinRGB brush;
            skin.ReadRGB(&brush, record.childWithAttribute(L"brush", L"id", press).child(L"rgb"));
            ExpectSet(brush, what + " brush");
        }
    }
    // The view makes this a comparison of text; two wchar_t pointers would compare addresses. The
    // place button has its own pictures and four text items in place of the on, off and disabled
    // pictures, hence the return before the last loop.
    if (std::wstring_view(id) == L"place") {
        ExpectImage(skin, button, L"place", what);
        ExpectImage(skin, button, L"background", what);
        for (const wchar_t* item : {L"lac_id", L"cell_id", L"mode", L"lock"}) {
            CButtonText text;
            skin.ReadTextItem(&text, button.childWithAttribute(L"ButtonText", L"id", item));
            // The id read back proves that the item was found, since a null element leaves it
            // empty.
            EXPECT_EQ(text.id, item) << what;
            ExpectSet(text.rectangle, what);
            ExpectSet(text.font, what);
        }
        return;
    }
    for (const wchar_t* image :
         {L"on_pressed", L"on_unpressed", L"off_pressed", L"off_unpressed", L"disabled"}) {
        ExpectImage(skin, button, image, what);
    }
}

// Takes the bar straight from the root element, because GetBarElement hands it to a configuration
// object and returns nothing to inspect here. The icons differ by bar, so the caller lists them.
void ExpectBar(CSkinXML& skin, const wchar_t* id, std::initializer_list<const wchar_t*> icons,
               const std::string& screen) {
    const std::string what = screen + " bar " + plat::WideToUtf8(id);
    const XmlNode bar = skin.GetRootElement().childWithAttribute(L"bar", L"id", id);
    ASSERT_FALSE(bar.isNull()) << what;
    ExpectSwitches(bar, {L"border", L"autolocate", L"mode"}, what);
    CSkinRect position;
    skin.ReadRect(&position, bar.child(L"position"));
    // Bars have no automatic placing in these tests, so x must be given as well as the size.
    EXPECT_GE(position.x, 0) << what;
    ExpectSet(position, what);
    for (const wchar_t* end : {L"begin", L"end"}) {
        CSkinRGB colour;
        skin.ReadRGB(&colour, bar.childWithAttribute(L"gradient", L"id", end).child(L"rgb"));
        ExpectSet(colour, what);
    }
    CButtonText percentage;
    skin.ReadTextItem(&percentage, bar.childWithAttribute(L"ButtonText", L"id", L"percentage"));
    EXPECT_EQ(percentage.id, L"percentage") << what;
    ExpectSet(percentage.rectangle, what);
    int width = -1;
    CSkinXML::ReadNumber(width, bar.child(L"border_color"), L"width");
    EXPECT_GE(width, 0) << what;
    ExpectImage(skin, bar, L"bar", what);
    for (const wchar_t* icon : icons) {
        ExpectImage(skin, bar, icon, what);
    }
}

class ShippedThemeTest : public testing::Test {
protected:
    void SetUp() override {
        SkinDevice::InstallShippedThemes();
        SkinDevice::UseTheme(L"default");
    }
    // Built with the fixture object, before SetUp runs, so the themes are copied into this test's
    // own temporary program folder. The copy has no overwrite option and relies on finding no
    // earlier theme files there.
    SkinDevice m_device;
};

TEST_F(ShippedThemeTest, EveryScreenFindsACompleteOrientation) {
    for (const Screen& screen : kScreens) {
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        SkinDevice::SetScreen(screen.width, screen.height);
        CSkinXML skin;
        const XmlNode root = skin.GetRootElement();
        // Fatal in the test body itself: a screen without an orientation element stops the test,
        // and later screens are not tried.
        ASSERT_FALSE(root.isNull()) << what;
        CSkinImage background;
        skin.ReadImage(&background, root.childWithAttribute(L"image", L"id", L"background"));
        EXPECT_EQ(background.fileName, L"background.png") << what;
        EXPECT_GE(background.rectangle.x, 0) << what;
        CSkinPositionFont down;
        skin.ReadPositionAndFont(&down, root.child(L"DownTextSate"));
        EXPECT_GE(down.rectangle.x, 0) << what;
        ExpectSet(down.font, what);
        ExpectBar(skin, L"battery", {L"AC", L"battery"}, what);
        ExpectBar(skin, L"signal", {L"signal"}, what);
        for (const wchar_t* button : kButtons) {
            ExpectButton(skin, button, what);
        }
        // These three buttons have a third mode beyond on and off, with pictures that ExpectButton
        // does not ask for.
        const XmlNode band = skin.GetButtonElement(L"band");
        const XmlNode bt = skin.GetButtonElement(L"bt");
        const XmlNode speaker = skin.GetButtonElement(L"speaker");
        // The first entry spells out std::pair to fix the list's element type; the bare braces
        // after it could not be deduced alone.
        for (const auto& [element, id] : {std::pair{band, L"auto_pressed"},
                                          {band, L"auto_unpressed"},
                                          {bt, L"discoverable_pressed"},
                                          {bt, L"discoverable_unpressed"},
                                          {speaker, L"vibrate_pressed"},
                                          {speaker, L"vibrate_unpressed"}}) {
            ExpectImage(skin, element, id, what);
        }
    }
}

// Turns a corner and a size into four edges: {4, 97, 232, 15} becomes {4, 97, 236, 112}. An unset
// rectangle of -1s becomes {-1, -1, -2, -2}, with its right edge left of its left one.
plat::ui::RECT RectOf(const CSkinRect& r) {
    return plat::ui::RECT{r.x, r.y, r.x + r.cx, r.y + r.cy};
}

// The skin's own places on every screen: the background is the whole work area, and the place button, the
// skin-placed buttons, the bars with their icons and percentages and the two text boxes lie inside it,
// apart from each other. (The window's own painting, the debug line with it, is checked by the shell's
// tests.)
TEST_F(ShippedThemeTest, EveryScreenPlacesItsElementsInsideTheWorkAreaAndApart) {
    for (const Screen& screen : kScreens) {
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        SkinDevice::SetScreen(screen.width, screen.height);
        const plat::ui::RECT work = plat::ui::Screen::Get().workArea();
        // Skin coordinates count from the work area's corner, so the area is moved to 0,0 before
        // anything is compared with it.
        const plat::ui::RECT client{0, 0, work.width(), work.height()};
        CSkinXML skin;
        const XmlNode root = skin.GetRootElement();
        CSkinImage background;
        skin.ReadImage(&background, root.childWithAttribute(L"image", L"id", L"background"));
        EXPECT_EQ(RectOf(background.rectangle), client) << what;

        std::vector<std::pair<std::string, plat::ui::RECT>> placed;
        CSkinPositionFont down;
        skin.ReadPositionAndFont(&down, root.child(L"DownTextSate"));
        placed.emplace_back("place text", RectOf(down.rectangle));
        CSkinPositionFont top;
        skin.ReadPositionAndFont(&top, skin.GetButtonElement(L"place").child(L"TopTextSate"));
        placed.emplace_back("top text", RectOf(top.rectangle));
        for (const wchar_t* id : {L"battery", L"signal"}) {
            const XmlNode bar = root.childWithAttribute(L"bar", L"id", id);
            CSkinRect position;
            skin.ReadRect(&position, bar.child(L"position"));
            placed.emplace_back(plat::WideToUtf8(id) + " bar", RectOf(position));
            CButtonText percentage;
            skin.ReadTextItem(&percentage, bar.childWithAttribute(L"ButtonText", L"id", L"percentage"));
            placed.emplace_back(plat::WideToUtf8(id) + " percentage", RectOf(percentage.rectangle));
            CSkinImage icon;
            // Takes the picture that shares the bar's id, so the battery bar's AC picture is not
            // part of the overlap check.
            skin.ReadImage(&icon, bar.childWithAttribute(L"image", L"id", id));
            placed.emplace_back(plat::WideToUtf8(id) + " icon", RectOf(icon.rectangle));
        }
        for (const wchar_t* id :
             {L"place", L"connections", L"band", L"hide", L"refresh", L"wifi", L"bt", L"speaker", L"phone"}) {
            const XmlNode button = skin.GetButtonElement(id);
            CSkinRect position;
            skin.ReadRect(&position, button.child(L"position"));
            // An automatic button gets its place from the window.
            if (position.x < 0)
                continue;
            placed.emplace_back("button " + plat::WideToUtf8(id), RectOf(position));
            // Its pictures fit in it.
            for (const XmlNode& image : button.childElements()) {
                // The children also include position, font and state elements, which have no
                // picture size.
                if (image.name() != L"image")
                    continue;
                CSkinImage picture;
                skin.ReadImage(&picture, image);
                // Compares sizes, not offsets. A picture without a size has -1 and passes here;
                // ExpectImage is what catches it.
                EXPECT_LE(picture.rectangle.cx, position.cx) << what << " " << plat::WideToUtf8(id);
                EXPECT_LE(picture.rectangle.cy, position.cy) << what << " " << plat::WideToUtf8(id);
            }
        }
        // Two texts, three rectangles for each of two bars and up to nine buttons make at most 17
        // entries. Starting j after i compares each pair once, at most 136 pairs.
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const auto& [name, rect] = placed[i];
            // Needed beside the overlap check, because an empty rectangle overlaps nothing and
            // would pass it unnoticed.
            EXPECT_FALSE(rect.empty()) << what << " " << name;
            // Clipping leaves a rectangle unchanged only if it lies wholly inside: in a window 240
            // wide, {230, 0, 250, 20} is cut to a right edge of 240 and no longer matches.
            EXPECT_EQ(plat::ui::IntersectRects(rect, client), rect)
                << what << " " << name << " leaves the window";
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_TRUE(plat::ui::IntersectRects(rect, placed[j].second).empty())
                    << what << " " << name << " overlaps " << placed[j].first;
        }
    }
}

TEST(ShippedThemeFilesTest, EveryImageASkinNamesExistsAndDecodes) {
    for (const char* resolution : kResolutions) {
        const std::filesystem::path folder = kTheme / resolution;
        plat::xml::XmlDocument document;
        ASSERT_TRUE(document.load(folder / "skin.xml")) << resolution;
        // The query finds image elements at any depth, so one pass covers all orientations in the
        // file.
        const std::vector<XmlNode> images = document.selectNodes(L"//image");
        // Without a lower bound, a query that matched nothing would skip the loop and let the test
        // pass.
        EXPECT_GT(images.size(), 100u) << resolution;
        for (const XmlNode& image : images) {
            const std::string name = plat::WideToUtf8(image.text());
            const plat::ui::HBITMAP bitmap = plat::ui::LoadImageFile(folder / name);
            EXPECT_TRUE(bitmap) << resolution << "/" << name;
            if (bitmap) {
                plat::ui::DeleteObject(bitmap);
            }
        }
    }
}

// Covers names that come from the code and may not occur in a skin.xml, which the test before this
// one would miss. It looks for 28 listed names and four place pictures in each of three folders,
// 96 files in all, and checks existence without decoding.
TEST(ShippedThemeFilesTest, EveryImageTheProgramNamesExistsInEachResolution) {
    for (const char* resolution : kResolutions) {
        for (const wchar_t* name : kNamedImages) {
            EXPECT_TRUE(std::filesystem::is_regular_file(kTheme / resolution / plat::WideToUtf8(name)))
                << resolution << "/" << plat::WideToUtf8(name);
        }
        for (const char* place : {"place_home.png", "place_work.png", "place_car.png", "place_nature.png"}) {
            EXPECT_TRUE(std::filesystem::is_regular_file(kTheme / resolution / place))
                << resolution << "/" << place;
        }
    }
}

TEST(ShippedThemeFilesTest, ButtonImagesHaveTheirResolutionsSize) {
    struct Case {
        const char* resolution;
        int side;
    };
    // Only vga has the doubled side of 96; square shares the 48 of qvga.
    for (const Case& c : {Case{"qvga", 48}, Case{"vga", 96}, Case{"square", 48}}) {
        for (const char* name : {"question.png", "bluetooth.png", "time_limit_30.png", "place_unknown.png"}) {
            const plat::ui::HBITMAP bitmap = plat::ui::LoadImageFile(kTheme / c.resolution / name);
            plat::ui::BITMAP info;
            // The && keeps a null handle away from GetObject, and the assertion is fatal because
            // the size checks below would otherwise read a BITMAP that was never filled.
            ASSERT_TRUE(bitmap && plat::ui::GetObject(bitmap, info)) << c.resolution << "/" << name;
            EXPECT_EQ(info.bmWidth, c.side) << c.resolution << "/" << name;
            EXPECT_EQ(info.bmHeight, c.side) << c.resolution << "/" << name;
            plat::ui::DeleteObject(bitmap);
        }
    }
}

} // namespace

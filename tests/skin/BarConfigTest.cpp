// Tests of the status bar configurations: values before reading, a full reading of each kind, the mode
// and switch rules, a missing bar, a sparse element over an earlier reading, and every shipped skin's bars.
#include "skin/BarBatteryConfigXML.h"
#include "skin/BarConfigXML.h"
#include "skin/BarSignalConfigXML.h"

#include <gtest/gtest.h>

#include <string>

#include "SkinDevice.h"
#include "platform/ui/Screen.h"
#include "platform/xml/XmlDocument.h"
#include "skin/SkinXML.h"

namespace {

using plat::xml::XmlDocument;
using plat::xml::XmlNode;

// Compares what the bar classes return from their getters with values known from a fixture skin or
// from XML written in the test. Most readings go through CSkinXML::GetBarElement, while the switch
// rules call GetConfigFromXML directly. ExpectUnread holds the defaults shared by the tests of
// bars never read and of a bar the skin lacks. Readings add to what a bar already holds, so a test
// that needs a clean start builds a new bar. The tests set the screen first and build the CSkinXML
// after it.
class BarConfigTest : public testing::Test {
protected:
    // The theme is installed before it is selected, as UseTheme names the folder that
    // InstallFixture fills. The m_device member is constructed before this runs and lives until
    // after the test body.
    void SetUp() override {
        SkinDevice::InstallFixture("bars", "bars");
        SkinDevice::UseTheme(L"bars");
    }
    SkinDevice m_device;
};

// Takes the base class, so one list of defaults serves both kinds of bar. The id is left out on
// purpose: a bar the skin lacks still gets its id, though its element stays null.
void ExpectUnread(const CBarConfigXML& bar) {
    EXPECT_EQ(bar.GetBorder(), CBarConfigXML::kBorderOn);
    EXPECT_EQ(bar.GetBorderWidth(), 1);
    EXPECT_EQ(bar.GetBorderColour(), CSkinRGB{});
    EXPECT_EQ(bar.GetPosition(), CSkinRect{});
    EXPECT_EQ(bar.GetMode(), CBarConfigXML::kModeGradient);
    EXPECT_EQ(bar.GetAutolocate(), 1);
    EXPECT_EQ(bar.GetGradientBegin(), CSkinRGB{});
    EXPECT_EQ(bar.GetGradientEnd(), CSkinRGB{});
    EXPECT_EQ(bar.GetFont(), CSkinFont{});
    EXPECT_EQ(bar.GetBarImage(), CSkinImage{});
    EXPECT_EQ(bar.GetPercentage(), CButtonText{});
    EXPECT_TRUE(bar.GetElement().isNull());
}

// Needs no fixture because no skin is read. The icons are checked apart from ExpectUnread, as they
// belong to the derived classes.
TEST(BarConfigDefaultsTest, BarsBeforeReadingHaveAFrameGradientModeAndNoValues) {
    const CBarBatteryConfigXML battery;
    const CBarSignalConfigXML signal;
    ExpectUnread(battery);
    ExpectUnread(signal);
    EXPECT_TRUE(battery.GetId().empty());
    EXPECT_EQ(battery.GetACImage(), CSkinImage{});
    EXPECT_EQ(battery.GetBatteryImage(), CSkinImage{});
    EXPECT_EQ(signal.GetSignalImage(), CSkinImage{});
}

TEST_F(BarConfigTest, BatteryBarReadsEveryValueOfItsElement) {
    CSkinXML skin;
    CBarBatteryConfigXML battery;
    skin.GetBarElement(battery, L"battery");
    EXPECT_EQ(battery.GetId(), L"battery");
    EXPECT_EQ(battery.GetElement().getAttribute(L"id"), L"battery");
    EXPECT_EQ(battery.GetBorder(), CBarConfigXML::kBorderOn);
    EXPECT_EQ(battery.GetAutolocate(), 0);
    EXPECT_EQ(battery.GetMode(), CBarConfigXML::kModeGradient);
    EXPECT_EQ(battery.GetPosition(), (CSkinRect{8, 20, 14, 44}));
    EXPECT_EQ(battery.GetGradientBegin(), (CSkinRGB{150, 230, 120}));
    EXPECT_EQ(battery.GetGradientEnd(), (CSkinRGB{40, 160, 70}));
    EXPECT_EQ(battery.GetFont().family, L"Tahoma");
    EXPECT_EQ(battery.GetFont().size, 10);
    // The weight is compared as a number; a reader that reduced it to a yes or no flag would give
    // 1 and fail.
    EXPECT_EQ(battery.GetFont().bold, 700);
    EXPECT_EQ(battery.GetFont().colour, (CSkinRGB{30, 40, 60}));
    EXPECT_EQ(battery.GetBarImage(),
              (CSkinImage{CSkinRect{8, 20, 14, 44}, L"bar_battery.png", CSkinRGB{255, 0, 255}}));
    EXPECT_EQ(battery.GetPercentage().id, L"percentage");
    EXPECT_EQ(battery.GetPercentage().rectangle, (CSkinRect{0, 66, 30, 14}));
    // The percentage has a font of its own, Sans in {1, 2, 3}, unlike the bar's Tahoma in {30, 40,
    // 60}, so taking one for the other shows.
    EXPECT_EQ(battery.GetPercentage().font.family, L"Sans");
    EXPECT_EQ(battery.GetPercentage().font.colour, (CSkinRGB{1, 2, 3}));
    EXPECT_EQ(battery.GetBorderWidth(), 3);
    EXPECT_EQ(battery.GetBorderColour(), (CSkinRGB{90, 100, 120}));
    // The first image of an id counts; a later duplicate is ignored.
    EXPECT_EQ(battery.GetACImage(),
              (CSkinImage{CSkinRect{5, 4, 20, 12}, L"ac.png", CSkinRGB{255, 255, 254}}));
    // The two icons differ by one in x (5 and 6) and by one in blue (254 and 253), so a value
    // taken from the wrong image fails.
    EXPECT_EQ(battery.GetBatteryImage(),
              (CSkinImage{CSkinRect{6, 4, 20, 12}, L"battery.png", CSkinRGB{255, 255, 253}}));
}

// The switches and the mode are the reverse of the battery bar's. The frame is off while its width
// remains 1, so switch and width are independent values.
TEST_F(BarConfigTest, SignalBarReadsItsOwnIconOnly) {
    CSkinXML skin;
    CBarSignalConfigXML signal;
    skin.GetBarElement(signal, L"signal");
    EXPECT_EQ(signal.GetId(), L"signal");
    EXPECT_EQ(signal.GetBorder(), CBarConfigXML::kBorderOff);
    EXPECT_EQ(signal.GetAutolocate(), 1);
    EXPECT_EQ(signal.GetMode(), CBarConfigXML::kModeImage);
    EXPECT_EQ(signal.GetPosition(), (CSkinRect{218, 20, 14, 44}));
    EXPECT_EQ(signal.GetBarImage().fileName, L"bar_signal.png");
    // No colour is expected for this icon: the file name and rectangle are read and the colour
    // keeps its default.
    EXPECT_EQ(signal.GetSignalImage(), (CSkinImage{CSkinRect{215, 4, 20, 12}, L"signal.png", CSkinRGB{}}));
    // What the element does not give stays unread.
    EXPECT_EQ(signal.GetGradientBegin(), CSkinRGB{});
    EXPECT_EQ(signal.GetPercentage(), CButtonText{});
    EXPECT_EQ(signal.GetBorderWidth(), 1);
}

// One string is used for border, autolocate and mode alike, so each row shows how the same text is
// judged by both rules. The comparison is exact: "no" gives 0 for the switches, while "No", "no "
// with a trailing space and an empty value all give 1. For the mode, "Gradient" counts as an image
// just as "yes" does.
TEST_F(BarConfigTest, ModeIsGradientOnlyForGradientAndSwitchesOffOnlyForLowerCaseNo) {
    struct Case {
        const char* value;
        int border;
        int autolocate;
        int mode;
    };
    const Case cases[] = {
        {"no", 0, 0, CBarConfigXML::kModeImage},
        {"No", 1, 1, CBarConfigXML::kModeImage},
        {"NO", 1, 1, CBarConfigXML::kModeImage},
        {"yes", 1, 1, CBarConfigXML::kModeImage},
        {"", 1, 1, CBarConfigXML::kModeImage},
        {"no ", 1, 1, CBarConfigXML::kModeImage},
        {"gradient", 1, 1, CBarConfigXML::kModeGradient},
        {"Gradient", 1, 1, CBarConfigXML::kModeImage},
        {"image", 1, 1, CBarConfigXML::kModeImage},
    };
    for (const Case& c : cases) {
        const std::string v = c.value;
        XmlDocument document;
        ASSERT_TRUE(document.loadFromString("<r><bar id='first' border='no' autolocate='no' mode='image'/>"
                                            "<bar id='second' border='" +
                                            v + "' autolocate='" + v + "' mode='" + v + "'/></r>"))
            << v;
        const XmlNode root = document.documentElement();
        // Each value is read over the opposite one, so a value left unread shows.
        CBarConfigXML bar;
        // The first element sets both switches to 0. For "yes" the second must bring them back to
        // 1, so a reader that could only clear a switch would fail. The id argument, "battery",
        // need not match the id of the element passed in.
        bar.GetConfigFromXML(root.childWithAttribute(L"bar", L"id", L"first"), L"battery");
        bar.GetConfigFromXML(root.childWithAttribute(L"bar", L"id", L"second"), L"battery");
        EXPECT_EQ(bar.GetBorder(), c.border) << "'" << v << "'";
        EXPECT_EQ(bar.GetAutolocate(), c.autolocate) << "'" << v << "'";
        // Mode over the gradient default, so that only "gradient" keeps it.
        CBarConfigXML gradientFirst;
        // Loading again replaces the text root was taken from, so root is not used after this.
        // Here the bar itself is the document element. With "yes" the mode must move from the
        // default gradient to image, which shows that a present attribute is acted on even when
        // its value is not a known mode.
        ASSERT_TRUE(document.loadFromString("<bar mode='" + v + "'/>"));
        gradientFirst.GetConfigFromXML(document.documentElement(), L"signal");
        EXPECT_EQ(gradientFirst.GetMode(), c.mode) << "'" << v << "'";
    }
}

TEST_F(BarConfigTest, BarTheSkinLacksKeepsItsDefaults) {
    // Must come before the CSkinXML is built. The portrait skin does have this bar, as the signal
    // test above shows; the landscape one does not.
    SkinDevice::SetScreen(320, 240);
    CSkinXML skin;
    CBarSignalConfigXML signal;
    skin.GetBarElement(signal, L"signal");
    // The id is set although no element was found, so it comes from the argument and not from the
    // XML.
    EXPECT_EQ(signal.GetId(), L"signal");
    ExpectUnread(signal);
    EXPECT_EQ(signal.GetSignalImage(), CSkinImage{});
}

TEST_F(BarConfigTest, SparseElementKeepsWhatAnEarlierReadingGave) {
    CBarBatteryConfigXML battery;
    {
        // The inner block ends the portrait skin before the second reading, so the values checked
        // below must have survived the CSkinXML they were read from.
        CSkinXML portrait;
        portrait.GetBarElement(battery, L"battery");
    }
    SkinDevice::SetScreen(320, 240);
    CSkinXML landscape;
    landscape.GetBarElement(battery, L"battery");
    EXPECT_EQ(battery.GetMode(), CBarConfigXML::kModeImage);
    EXPECT_EQ(battery.GetBorderColour(), (CSkinRGB{7, 8, 9}));
    EXPECT_EQ(battery.GetBatteryImage().fileName, L"battery_landscape.png");
    // The file name is new while the rectangle equals the one from the portrait reading.
    EXPECT_EQ(battery.GetBatteryImage().rectangle, (CSkinRect{6, 4, 20, 12}));
    // A border colour without a width, and values the sparse element is silent on, keep the earlier ones.
    EXPECT_EQ(battery.GetBorderWidth(), 3);
    EXPECT_EQ(battery.GetBorder(), CBarConfigXML::kBorderOn);
    EXPECT_EQ(battery.GetAutolocate(), 0);
    EXPECT_EQ(battery.GetPosition(), (CSkinRect{8, 20, 14, 44}));
    EXPECT_EQ(battery.GetGradientEnd(), (CSkinRGB{40, 160, 70}));
    EXPECT_EQ(battery.GetPercentage().id, L"percentage");
    EXPECT_EQ(battery.GetACImage().fileName, L"ac.png");
}

// Runs on the themes that are shipped instead of a fixture, so a change to a shipped skin.xml can
// fail these tests without any change in code.
class BarShippedThemeTest : public testing::Test {
protected:
    void SetUp() override {
        SkinDevice::InstallShippedThemes();
        SkinDevice::UseTheme(L"default");
    }
    SkinDevice m_device;
};

// An image needs a name and an area of at least 1 x 1; the transparent colour is left unchecked,
// as an icon may have none.
void ExpectReadImage(const CSkinImage& image, const std::string& what) {
    EXPECT_FALSE(image.fileName.empty()) << what;
    EXPECT_GE(image.rectangle.cx, 1) << what;
    EXPECT_GE(image.rectangle.cy, 1) << what;
}

// A position may start at 0, the screen's edge, but needs at least 1 x 1 to show. The red part
// alone is tested for each colour.
void ExpectCompleteBar(const CBarConfigXML& bar, const std::string& what) {
    EXPECT_FALSE(bar.GetElement().isNull()) << what;
    EXPECT_GE(bar.GetPosition().x, 0) << what;
    EXPECT_GE(bar.GetPosition().y, 0) << what;
    EXPECT_GE(bar.GetPosition().cx, 1) << what;
    EXPECT_GE(bar.GetPosition().cy, 1) << what;
    EXPECT_GE(bar.GetGradientBegin().r, 0) << what;
    EXPECT_GE(bar.GetGradientEnd().r, 0) << what;
    EXPECT_GE(bar.GetBorderColour().r, 0) << what;
    // The default width is 1 as well, so what this rules out is a skin that sets the width to 0.
    EXPECT_GE(bar.GetBorderWidth(), 1) << what;
    EXPECT_EQ(bar.GetPercentage().id, L"percentage") << what;
    EXPECT_GE(bar.GetPercentage().rectangle.cx, 1) << what;
    EXPECT_GE(bar.GetPercentage().font.size, 1) << what;
    ExpectReadImage(bar.GetBarImage(), what);
}

TEST_F(BarShippedThemeTest, EveryShippedScreenGivesBothBarsInFull) {
    const std::pair<int, int> screens[] = {{240, 320}, {320, 240}, {480, 640},
                                           {640, 480}, {240, 240}, {480, 480}};
    for (const auto& [width, height] : screens) {
        const std::string what = std::to_string(width) + "x" + std::to_string(height);
        SkinDevice::SetScreen(width, height);
        CSkinXML skin;
        CBarBatteryConfigXML battery;
        CBarSignalConfigXML signal;
        skin.GetBarElement(battery, L"battery");
        skin.GetBarElement(signal, L"signal");
        ExpectCompleteBar(battery, what + " battery");
        ExpectCompleteBar(signal, what + " signal");
        ExpectReadImage(battery.GetACImage(), what + " AC");
        ExpectReadImage(battery.GetBatteryImage(), what + " battery icon");
        ExpectReadImage(signal.GetSignalImage(), what + " signal icon");

        // Each bar, its icon and its percentage lie inside the work area, apart; the battery on the left
        // half, the signal on the right.
        const plat::ui::RECT work = plat::ui::Screen::Get().workArea();
        const auto rect = [](const CSkinRect& r) { return plat::ui::RECT{r.x, r.y, r.x + r.cx, r.y + r.cy}; };
        struct Parts {
            const char* name;
            plat::ui::RECT bar, icon, percentage;
            bool left;
        };
        const Parts bars[] = {
            {"battery", rect(battery.GetPosition()), rect(battery.GetBatteryImage().rectangle),
             rect(battery.GetPercentage().rectangle), true},
            {"signal", rect(signal.GetPosition()), rect(signal.GetSignalImage().rectangle),
             rect(signal.GetPercentage().rectangle), false},
        };
        const plat::ui::RECT client{0, 0, work.width(), work.height()};
        for (const Parts& p : bars) {
            const std::string name = what + " " + p.name;
            for (const plat::ui::RECT& part : {p.bar, p.icon, p.percentage}) {
                EXPECT_EQ(plat::ui::IntersectRects(part, client), part) << name;
                EXPECT_EQ(part.right <= client.right / 2, p.left) << name;
            }
            EXPECT_TRUE(plat::ui::IntersectRects(p.bar, p.icon).empty()) << name;
            EXPECT_TRUE(plat::ui::IntersectRects(p.bar, p.percentage).empty()) << name;
            EXPECT_TRUE(plat::ui::IntersectRects(p.icon, p.percentage).empty()) << name;
        }
        EXPECT_EQ(battery.GetACImage().rectangle.x, battery.GetBatteryImage().rectangle.x) << what;
    }
}

} // namespace

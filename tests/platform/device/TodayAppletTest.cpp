// The simulated Today settings applet: it comes up only for its own command line, lists the themes,
// and sets the tapped one on OK.
#include "platform/device/TodayApplet.h"
#include "platform/registry/Registry.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

namespace plat::test {
namespace {

// Drives a simulated settings applet through its static calls: install the themes, start it with a
// command line, tap an item, press OK. The list can be read and tapped only while the applet is
// up, and the theme changes on OK, not on the tap.
class TodayAppletTest : public TempDeviceFolderFixture {
protected:
    void TearDown() override {
        // The applet is reached through static functions, so one left open would still be up in
        // the next test. It is closed while the device folder exists.
        TodayApplet::Close();
        TempDeviceFolderFixture::TearDown();
    }
};

TEST_F(TodayAppletTest, InstallRegistersTheOpenCommandAndThemes) {
    ASSERT_TRUE(TodayApplet::Install({L"Blue", L"Green"}));
    std::wstring command;
    ASSERT_EQ(RegistryGetString(RegRoot::HKCR, TodayApplet::kThemeFileCommandKey, L"", command),
              kErrorSuccess);
    EXPECT_EQ(command, std::wstring(TodayApplet::kProgram) + L" " + TodayApplet::kAppletArguments);
    EXPECT_EQ(TodayApplet::Themes(), (std::vector<std::wstring>{L"Blue", L"Green"}));
}

TEST_F(TodayAppletTest, TappedThemeIsSetOnOk) {
    ASSERT_TRUE(TodayApplet::Install({L"Blue", L"Green"}));
    EXPECT_FALSE(TodayApplet::ListItems());
    ASSERT_TRUE(TodayApplet::Start(TodayApplet::kProgram, TodayApplet::kAppletArguments));
    ASSERT_EQ(TodayApplet::ListItems(), (std::vector<std::wstring>{L"Blue", L"Green"}));
    // Items count from 0: with two themes, 2 is just past the end and 1 is Green.
    EXPECT_FALSE(TodayApplet::TapItem(2));
    ASSERT_TRUE(TodayApplet::TapItem(1));
    ASSERT_TRUE(TodayApplet::PressOk());
    EXPECT_EQ(TodayApplet::CurrentTheme(), L"Green");
    EXPECT_FALSE(TodayApplet::ListItems()) << "OK closes the applet";
}

TEST_F(TodayAppletTest, OkWithoutATapChangesNothing) {
    ASSERT_TRUE(TodayApplet::Install({L"Blue"}));
    ASSERT_TRUE(TodayApplet::Start(TodayApplet::kProgram, TodayApplet::kAppletArguments));
    ASSERT_TRUE(TodayApplet::PressOk());
    EXPECT_EQ(TodayApplet::CurrentTheme(), L"");
    // The first OK closed the applet although nothing was tapped, so there is nothing left to
    // press.
    EXPECT_FALSE(TodayApplet::PressOk());
}

TEST_F(TodayAppletTest, OtherCommandLinesBringNothingUp) {
    // Program and arguments must both match; each call gets one of them wrong.
    EXPECT_FALSE(TodayApplet::Start(L"other.exe", TodayApplet::kAppletArguments));
    EXPECT_FALSE(TodayApplet::Start(TodayApplet::kProgram, L"mycpl.cpl,0"));
    EXPECT_FALSE(TodayApplet::ListItems());
}

} // namespace
} // namespace plat::test

// The device tool's view of what the schedule's actions left on the phone, and its Today themes command.
#include "tests/tools/device/DeviceToolTestSupport.h"

#include "platform/device/ShellOpen.h"
#include "platform/device/SoundSettings.h"
#include "platform/device/TodayApplet.h"
#include "platform/registry/Registry.h"

namespace tvx_test {
namespace {

using ActionCommandsTest = DeviceToolTest;

// Changes the simulated phone through plat calls, then runs the device tool and checks that its
// output reports the new state. Nothing is handed to the tool directly: it finds the opened file,
// the ring tone and the chosen theme on the device itself. Choosing a theme takes several steps in
// order, from installing it and starting the applet to tapping an item and pressing OK, and ASSERT
// stops the test at the first step that fails.
TEST_F(ActionCommandsTest, ShowListsFilesRingToneAndTheme) {
    plat::ShellExecuteInfo open;
    open.file = L"\\My Documents\\plan.txt";
    ASSERT_TRUE(plat::ShellExecuteEx(open));
    ASSERT_TRUE(
        plat::SndSetSound(plat::SoundEvent::RingLine1, {L"\\Windows\\ring.wav", plat::SoundType::File, L""}));
    ASSERT_TRUE(plat::TodayApplet::Install({L"Blue"}));
    ASSERT_TRUE(plat::TodayApplet::Start(plat::TodayApplet::kProgram, plat::TodayApplet::kAppletArguments));
    ASSERT_TRUE(plat::TodayApplet::TapItem(0));
    ASSERT_TRUE(plat::TodayApplet::PressOk());

    const auto shown = run({"show"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("Ring tone:      \\Windows\\ring.wav; script (none); volume (none)"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("Today theme:    Blue"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Files opened:   1\n  \\My Documents\\plan.txt\n"), std::string::npos)
        << shown.out;
}

TEST_F(ActionCommandsTest, ThemesAddsAndListsWithTheCurrentOneMarked) {
    ASSERT_EQ(run({"themes", "add", "Blue", "Green"}).code, 0);
    ASSERT_TRUE(plat::TodayApplet::Start(plat::TodayApplet::kProgram, plat::TodayApplet::kAppletArguments));
    // Items count from 0 in the order they were added, so 1 is Green, the line marked with a star
    // below.
    ASSERT_TRUE(plat::TodayApplet::TapItem(1));
    ASSERT_TRUE(plat::TodayApplet::PressOk());
    const auto listed = run({"themes"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_EQ(listed.out, "2 Today themes:\n  Blue\n* Green\n");
    // An unknown subcommand and an add without names are both usage errors, hence 2 and not 1.
    EXPECT_EQ(run({"themes", "remove"}).code, 2);
    EXPECT_EQ(run({"themes", "add"}).code, 2);
}

} // namespace
} // namespace tvx_test

// Tests of the period actions: which actions run, their order and delays on the virtual clock through
// recording managers, the entries they write, and what the file, ring-tone and theme actions leave on the
// phone.
#include "tests/schedule/PeriodActionsTestFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/device/ShellOpen.h"
#include "platform/device/SoundSettings.h"
#include "platform/device/TodayApplet.h"
#include "platform/registry/Registry.h"

namespace period_actions_test {
namespace {

// Stores actions for one period, starts or ends that period, and lets the virtual clock run until
// the work is done. Changes meant for a manager end up in m_applied with their time, vibrations
// and log entries are collected by hooks, and file, ring-tone and theme results are read back from
// the emulated phone. Actions must be inserted before StartPeriod and the clock pumped after it,
// since deferred changes run as virtual time advances. The table-driven test settles whether an
// action runs, and the tests after it cover order, delays and the effects themselves.
constexpr int kStart = CStrAction::kMomentStart;
constexpr int kEnd = CStrAction::kMomentEnd;
// The masks are decimal numbers with a single 1 at different positions: the units digit disables
// the action, the tens digit excludes Monday and the eighth digit excludes Sunday. They are not
// powers of two, so they must not be read as bits.
constexpr int kDisabled = 1;
constexpr int kMondayOff = 10;
constexpr int kSundayOff = 10000000;
constexpr int kRadioOn = 0;
constexpr int kRadioOff = 1;
const plat::SystemTime kTuesday{2024, 1, 2, 2, 9, 0, 0, 0};

// Skipped means that the action belonged to this moment but was held back, which leaves a log
// entry. Nothing means that neither a change nor a skip entry appears, as for an action of the
// other moment.
enum class Outcome { Ran, Skipped, Nothing };

struct Case {
    const char* name;
    int kind;
    int moment;
    int value;
    int mask;
    bool tuesday;
    bool runEnd;
    Outcome expected;
};

// The day cases work in pairs. The mask 10 skips on the Monday the clock starts with but runs once
// the clock is moved to Tuesday, and 10000000 still runs on Monday because its digit stands for
// another day. Vibrate has rows of its own because it does not go through a manager.
const Case kCases[] = {
    {"StartActionAtStart", CStrAction::kKindWifi, kStart, 1, 0, false, false, Outcome::Ran},
    {"EndActionAtEnd", CStrAction::kKindBluetooth, kEnd, 1, 0, false, true, Outcome::Ran},
    {"EndActionAtStart", CStrAction::kKindWifi, kEnd, 1, 0, false, false, Outcome::Nothing},
    {"NoChangeValue", CStrAction::kKindWifi, kEnd, CStrAction::kStatusNoChange, 0, false, true,
     Outcome::Nothing},
    {"Disabled", CStrAction::kKindWifi, kStart, 1, kDisabled, false, false, Outcome::Skipped},
    {"NotOnMonday", CStrAction::kKindWifi, kStart, 1, kMondayOff, false, false, Outcome::Skipped},
    {"NotOnMondayRunsTuesday", CStrAction::kKindWifi, kStart, 1, kMondayOff, true, false, Outcome::Ran},
    {"NotOnSundayRunsMonday", CStrAction::kKindWifi, kStart, 1, kSundayOff, false, false, Outcome::Ran},
    {"DeferredPhone", CStrAction::kKindPhone, kStart, kRadioOff, 0, false, false, Outcome::Ran},
    {"DisabledPhone", CStrAction::kKindPhone, kStart, kRadioOff, kDisabled, false, false, Outcome::Skipped},
    {"Vibrate", CStrAction::kKindVibrate, kStart, 1, 0, false, false, Outcome::Ran},
    {"VibrateDisabled", CStrAction::kKindVibrate, kStart, 1, kDisabled, false, false, Outcome::Skipped},
    {"VibrateNotToday", CStrAction::kKindVibrate, kStart, 1, kMondayOff, false, false, Outcome::Skipped},
    {"VibrateOfTheOtherMoment", CStrAction::kKindVibrate, kEnd, 1, 0, false, false, Outcome::Nothing},
};

class ActionSelectionTest : public PeriodActionsTestFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ActionSelectionTest, RunsOrSkips) {
    const Case& c = GetParam();
    // Action kinds are passed where manager ids are expected, so this relies on the two numberings
    // agreeing for these three.
    AddManagers({CStrAction::kKindWifi, CStrAction::kKindBluetooth, CStrAction::kKindPhone});
    // The day must be set before StartPeriod, or the mask would be checked against Monday.
    if (c.tuesday)
        m_hooks.Clock().SetLocalTime(kTuesday);
    AddAction(c.kind, c.moment, c.value, c.mask);
    auto actions = MakeActions();
    actions->StartPeriod(c.runEnd, m_periodId);
    // Both conditions are needed: the actions object can be finished while a manager still has a
    // change to run.
    m_hooks.PumpUntil([&] { return actions->IsIdle() && AllIdle(); });

    // Vibrations arrive through the application hook, so they are looked up apart from the
    // managers' log. Comparing the count with 1 also catches a change applied twice.
    const bool ran = c.kind == CStrAction::kKindVibrate ? !Vibrations().empty() : m_applied.Count() == 1;
    const auto resumes = Resumes();
    // The prefix comes from the fixture's text for skipped actions, "skipped %s".
    const bool skipped = std::any_of(resumes.begin(), resumes.end(),
                                     [](const std::wstring& r) { return r.starts_with(L"skipped "); });
    EXPECT_EQ(ran, c.expected == Outcome::Ran);
    EXPECT_EQ(skipped, c.expected == Outcome::Skipped);
    // The guard keeps the log from being indexed when it is empty.
    if (ran && c.kind != CStrAction::kKindVibrate) {
        EXPECT_EQ(m_applied.All()[0].value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionSelectionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using PeriodActionsTest = PeriodActionsTestFixture;

// Gives the position of the first change of that manager. A missing one is reported with
// ADD_FAILURE because the fatal ASSERT macros need a function returning void, and the size is
// returned as a value that matches no entry.
size_t IndexOf(const std::vector<Applied>& applied, int managerId) {
    for (size_t i = 0; i < applied.size(); ++i)
        if (applied[i].managerId == managerId)
            return i;
    ADD_FAILURE() << "manager " << managerId << " never ran";
    return applied.size();
}

// The forwarding manager is reached through its own hook, which carries the number with the change.
CPeriodActions::Hooks ForwardingHooks(std::vector<std::wstring>& numbers, AppliedLog& log) {
    CPeriodActions::Hooks hooks;
    // Both lambdas hold references, so the vector and the log must outlive the CPeriodActions that
    // receives these hooks. The tests declare the vector before the actions object for that
    // reason.
    hooks.forwardCalls = [&numbers](int value, const std::wstring& number, int delayMs) {
        numbers.push_back(number);
        // The delay is handed on to the manager, so the recorded time includes it.
        CMgr::GetMgr(CMgr::kIdCallForward)->ForceStatus(value, 0, 0, delayMs);
    };
    // The volume has no manager in these tests; the id -1 marks its entry in the shared log so
    // that its place in the order can be compared.
    hooks.setRingerVolume = [&log](int level) { log.Add({-1, level, plat::Clock::Get().MonotonicMs()}); };
    return hooks;
}

TEST_F(PeriodActionsTest, EndOfAFullPeriodRunsInOrderWithItsDelays) {
    AddManagers({CMgr::kIdWifi, CMgr::kIdRinger, CMgr::kIdPhone, CMgr::kIdPower, CMgr::kIdCallForward,
                 CMgr::kIdBacklight});
    AddAction(CStrAction::kKindPower, kEnd, CPeriodActions::kPowerReset);
    AddAction(CStrAction::kKindCallForward, kEnd, 1, 0, L"+34600111222");
    AddAction(CStrAction::kKindPhone, kEnd, kRadioOn);
    AddAction(CStrAction::kKindWifi, kEnd, 1);
    AddAction(CStrAction::kKindRinger, kEnd, 2, 0, {}, {}, 3);
    // Battery level 10 and AC level 0 pack to the general "no change" value; it must still reach the
    // backlight.
    AddAction(CStrAction::kKindBacklight, kEnd, CStrAction::kStatusNoChange);
    std::vector<std::wstring> numbers;
    auto actions = MakeActions(ForwardingHooks(numbers, m_applied));
    actions->StartPeriod(true, m_periodId);
    // The Wi-Fi switch takes no time of the clock: let its worker reach it before the clock moves, or a
    // busy machine lets the pump run the deferred chain's delays past it.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!AnyApplied(CMgr::kIdWifi) && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_hooks.PumpUntil([&] { return m_applied.Count() >= 7 && actions->IsIdle() && AllIdle(); });

    const auto applied = m_applied.All();
    ASSERT_EQ(applied.size(), 7u);
    const Applied& phone = applied[IndexOf(applied, CMgr::kIdPhone)];
    const Applied& forward = applied[IndexOf(applied, CMgr::kIdCallForward)];
    const Applied& power = applied[IndexOf(applied, CMgr::kIdPower)];
    EXPECT_EQ(phone.value, kRadioOn);
    EXPECT_GE(forward.atMs, phone.atMs + CPeriodActions::kCallForwardAfterRadioMs);
    EXPECT_GE(power.atMs, forward.atMs + CPeriodActions::kResetDelayMs);
    EXPECT_EQ(power.value, CPeriodActions::kPowerReset);
    EXPECT_EQ(numbers, std::vector<std::wstring>{L"+34600111222"});
    EXPECT_LT(IndexOf(applied, -1), IndexOf(applied, CMgr::kIdRinger)) << "volume before the ringer's switch";
    EXPECT_EQ(applied[IndexOf(applied, -1)].value, 3);
    EXPECT_EQ(applied[IndexOf(applied, CMgr::kIdBacklight)].value, CStrAction::kStatusNoChange);
    EXPECT_LT(applied[IndexOf(applied, CMgr::kIdWifi)].atMs, CPeriodActions::kCallForwardAfterRadioMs);
}

TEST_F(PeriodActionsTest, RadioOffForwardsCallsFirst) {
    AddManagers({CMgr::kIdPhone, CMgr::kIdCallForward});
    // The radio action is stored first, yet forwarding must come first in the log. The value
    // decides this: kRadioOff puts forwarding ahead, whereas kRadioOn in the test above puts it
    // behind.
    AddAction(CStrAction::kKindPhone, kStart, kRadioOff);
    AddAction(CStrAction::kKindCallForward, kStart, 1, 0, L"123");
    std::vector<std::wstring> numbers;
    auto actions = MakeActions(ForwardingHooks(numbers, m_applied));
    actions->StartPeriod(false, m_periodId);
    m_hooks.PumpUntil([&] { return m_applied.Count() >= 2 && actions->IsIdle() && AllIdle(); });

    const auto applied = m_applied.All();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].managerId, CMgr::kIdCallForward);
    EXPECT_EQ(applied[1].managerId, CMgr::kIdPhone);
    EXPECT_EQ(applied[1].value, kRadioOff);
}

TEST_F(PeriodActionsTest, StartResetRunsOncePerPeriodAndDay) {
    AddManagers({CMgr::kIdPower});
    AddAction(CStrAction::kKindPower, kStart, CPeriodActions::kPowerReset);
    // A new CPeriodActions is made for every run, so the memory of a reset already done has to
    // outlive the object, as it must when a reset restarts the program.
    auto runStart = [&] {
        auto actions = MakeActions();
        actions->StartPeriod(false, m_periodId);
        m_hooks.PumpUntil([&] { return actions->IsIdle() && AllIdle(); });
    };
    runStart();
    runStart(); // the program started again by the reset, same period, same day
    EXPECT_EQ(m_applied.Count(), 1u);
    // The same period on another day may reset again, which brings the count from 1 to 2.
    m_hooks.Clock().SetLocalTime(kTuesday);
    runStart();
    EXPECT_EQ(m_applied.Count(), 2u);
}

// A period started again the same day (the program restarted inside it, an evaluation after an edit)
// must not send its messages twice; the device states may be set again.
TEST_F(PeriodActionsTest, MessageStartActionsGoOncePerPeriodAndDay) {
    AddManagers({CMgr::kIdWifi});
    AddAction(CStrAction::kKindSendSms, kStart, 0, 0, L"+34600");
    AddAction(CStrAction::kKindSendMail, kStart, 0, 0, L"a@b.c");
    AddAction(CStrAction::kKindWifi, kStart, 1);
    int sms = 0;
    int mails = 0;
    CPeriodActions::Hooks hooks;
    hooks.sendSms = [&](const std::wstring&, const std::wstring&) { ++sms; };
    hooks.sendMail = [&](const std::wstring&, const std::wstring&, const std::wstring&, int) { ++mails; };
    auto runStart = [&] {
        auto actions = MakeActions(hooks);
        actions->StartPeriod(false, m_periodId);
        m_hooks.PumpUntil([&] { return actions->IsIdle() && AllIdle(); });
    };
    runStart();
    runStart();
    EXPECT_EQ(std::pair(sms, mails), std::pair(1, 1));
    m_hooks.PumpUntil([&] { return m_applied.Count() >= 2; });
    m_hooks.Clock().SetLocalTime(kTuesday);
    runStart();
    EXPECT_EQ(std::pair(sms, mails), std::pair(2, 2));
}

TEST_F(PeriodActionsTest, AbsentPiecesAreSkippedWithAnEntry) {
    // No manager is added and the hooks are left empty, so none of the three actions has anything
    // to carry it out. Each must still leave its skip entry.
    AddAction(CStrAction::kKindWifi, kStart, 1);
    AddAction(CStrAction::kKindSendMail, kStart, 0, 0, L"a@b.c");
    AddAction(CStrAction::kKindCallForward, kStart, 1, 0, L"123");
    auto actions = MakeActions();
    actions->StartPeriod(false, m_periodId);
    m_hooks.PumpUntil([&] { return actions->IsIdle(); });

    const auto resumes = Resumes();
    for (const wchar_t* expected : {L"skipped Wi-Fi", L"skipped Mail", L"skipped Call forwarding"})
        EXPECT_NE(std::find(resumes.begin(), resumes.end(), expected), resumes.end()) << expected;
}

TEST_F(PeriodActionsTest, EntryLogsThePeriodAndShowsItOnTheMainWindow) {
    std::vector<std::wstring> shown;
    int refreshed = 0;
    CPeriodActions::Hooks hooks;
    // The lambdas write to locals by reference; those are declared before the actions object and
    // so outlive it.
    hooks.setCurrentPlace = [&](const std::wstring& place, const std::wstring& text) {
        shown.push_back(place + L"|" + text);
    };
    hooks.refreshPlace = [&] { ++refreshed; };
    auto actions = MakeActions(hooks);
    actions->StartPeriod(false, m_periodId);
    actions->StartPeriod(true, m_periodId);

    // The start shows the period name with its times, 08:05 to 12:30 from the fixture, and the end
    // clears the text. The clock is not pumped in this test, so the display and the log entries
    // must be done by the time StartPeriod returns.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"|Morning(08:05-12:30)", L"|"}));
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(Resumes(), (std::vector<std::wstring>{L"start Office Morning", L"end Office Morning"}));
}

TEST_F(PeriodActionsTest, FileRingToneAndThemeReachThePhone) {
    // The theme chosen below has to be among those installed here for the applet to switch to it.
    ASSERT_TRUE(plat::TodayApplet::Install({L"Blue", L"Green"}));
    // A path that looks like a format is only ever an argument.
    const std::wstring file = L"\\My Documents\\plan %s%n.txt";
    AddAction(CStrAction::kKindOpenFile, kStart, 0, 0, file);
    // One ring-tone action carries three settings: 3 is the volume, the first string the sound
    // file and the second the script. They are checked one by one below, the last two through the
    // registry.
    AddAction(CStrAction::kKindRingTone, kStart, 3, 0, L"\\Windows\\ring.wav", L"a1r");
    AddAction(CStrAction::kKindTodayTheme, kStart, 0, 0, L"Green");
    auto actions = MakeActions();
    actions->StartPeriod(false, m_periodId);
    m_hooks.PumpUntil([&] { return actions->IsIdle(); });

    EXPECT_EQ(plat::ShellOpenedFiles(), std::vector<std::wstring>{file});
    EXPECT_EQ(plat::RingToneFile(), L"\\Windows\\ring.wav");
    std::wstring script;
    plat::RegistryGetString(plat::RegRoot::HKCU, plat::kRingToneKey, plat::kRingToneScriptValue, script);
    EXPECT_EQ(script, L"a1r");
    uint32_t volume = 0;
    plat::RegistryGetDWORD(plat::RegRoot::HKCU, plat::kRingCategoryKey, plat::kRingVolumeValue, volume);
    EXPECT_EQ(volume, 3u);
    EXPECT_EQ(plat::TodayApplet::CurrentTheme(), L"Green");
    const auto resumes = Resumes();
    EXPECT_NE(std::find(resumes.begin(), resumes.end(), L"opened " + file), resumes.end());
}

TEST_F(PeriodActionsTest, ThemeGivesUpWhenTheAppletNeverComesUp) {
    ASSERT_TRUE(plat::TodayApplet::Install({L"Blue"}));
    // The command for theme files now names another control panel, so the applet that the theme
    // thread waits for does not open.
    ASSERT_EQ(plat::RegistrySetString(plat::RegRoot::HKCR, plat::TodayApplet::kThemeFileCommandKey, L"",
                                      L"ctlpnl.exe other.cpl,1"),
              plat::kErrorSuccess);
    auto actions = MakeActions();
    actions->StartTodayThemeThread(L"Blue");
    const uint64_t started = m_hooks.Clock().MonotonicMs();
    m_hooks.PumpUntil([&] { return actions->IsIdle(); });

    EXPECT_EQ(plat::TodayApplet::CurrentTheme(), L"");
    // Giving up must take at least 10 times 500 ms, so 5000 ms of virtual time. The pump ending at
    // all shows that the wait is bounded.
    EXPECT_GE(m_hooks.Clock().MonotonicMs() - started, 10u * 500u);
}

} // namespace
} // namespace period_actions_test

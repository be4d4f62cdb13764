// The started application over the simulated phone, with nothing recorded in between: a cell bound to a
// place whose period is on now starts that period, whether the phone moves there after the start, stands
// there before it, or first waits for its SIM's stored PIN. The period's start action reaches the device,
// the place texts for the plug-in are written, and the plug-in is told.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/StrAction.h"
#include "data/StrCell.h"
#include "data/StrPeriod.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/core/Format.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/device/SoundSettings.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"

namespace {

using namespace plat::ui;

constexpr int kOfficeCell = 4812;
constexpr int kOfficeLac = 44;
constexpr int kElsewhereCell = 1001;
constexpr int kElsewhereLac = 10;
// Used twice: as the PIN the simulated SIM expects and as the one given to the phone manager. The
// two must match for the SIM to unlock.
constexpr const wchar_t* kStoredPin = L"1234";
// A whole-day period is on whatever the real clock says.
constexpr const wchar_t* kFrameText = L"Office hours(00:00-00:00)";

CRegistrySettings& Settings() {
    return *CRegistrySettings::GetInstance();
}

// A window standing for the plug-in of another program: it counts the place notices it is posted.
class PluginWindow {
public:
    static constexpr const wchar_t* kClassName = L"ScheduleStartupTestPlugin";

    // The window procedure is a lambda without captures, as a plain function pointer requires, so
    // it can't reach the object and counts in a static member instead. The count is zeroed last,
    // so each test case starts from 0.
    PluginWindow() {
        WNDCLASS windowClass;
        windowClass.lpszClassName = kClassName;
        windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == CWindowMain::kMsgPluginPlace)
                ++s_placeNotices;
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
        RegisterClass(windowClass);
        m_hwnd = CreateWindowEx(0, kClassName, L"plugin", WS_POPUP, 0, 0, 10, 10, HWND{}, 0, nullptr);
        s_placeNotices = 0;
    }
    ~PluginWindow() {
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    }
    HWND Handle() const { return m_hwnd; }

    // Shared by all instances, so only one such window should exist at a time.
    static inline std::atomic<int> s_placeNotices{0};

private:
    HWND m_hwnd;
};

// One way of starting: whether the phone already stands in the office cell when the application
// starts, and whether its SIM is locked until the PIN is entered.
struct StartCase {
    const char* name;
    bool cellKnownBeforeStart;
    bool simWaitsForPin;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class ScheduleStartupTest : public ::testing::TestWithParam<StartCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ShellEnvironment::ClearBoxes();
        // Each run has its own ring tone, so that one left by an earlier run cannot pass for it.
        static int s_run = 0;
        m_ringTone = plat::Format(L"\\Sounds\\office-%d.wav", ++s_run);
        Settings().SetDWORD(Settings::kLocationMode, 1);
        // Both texts are emptied so that values written by an earlier case can't satisfy the wait
        // in the test.
        Settings().SetString(Settings::kCurrentPlace, L"");
        Settings().SetString(Settings::kCurrentFrame, L"");
        AddOffice();
        // The phone starts outside the office cell, so a later move to it is a real change of
        // location.
        PutPhoneIn(kElsewhereCell, kElsewhereLac);
    }
    void TearDown() override {
        RemoveOffice();
        // The PIN case locks the SIM, and the simulated phone outlives the test, so the lock is
        // lifted even if the application never did it.
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update(
            [](plat::PhoneState& state) { state.simLock = static_cast<int>(plat::SimLock::Ready); }));
        PutPhoneIn(kElsewhereCell, kElsewhereLac);
        Settings().SetDWORD(Settings::kLocationMode, 0);
        TestDriver::Reset();
    }

    // Returns once the phone has gone idle after the change. A failed assertion here leaves only
    // this function; the calling test runs on.
    static void PutPhoneIn(int cellId, int lac) {
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([&](plat::PhoneState& state) {
            state.cellId = cellId;
            state.lac = lac;
        }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
    }
    // Builds the chain place, cell, period, action. The order matters: each Insert is followed by
    // reading the new row's key, which the next rows refer to.
    void AddOffice() {
        CDB db;
        db.OpenDB();
        CStrPlace office(L"Office", L"", L"", CStrPlace::kNoId);
        db.GetPlaces()->Insert(office);
        m_office = office.GetKey();
        CStrCell cell;
        cell.SetValue(kOfficeCell);
        cell.SetPlace(m_office);
        db.GetCells()->Insert(cell);
        // No begin or end is set; the expected frame text shows such a period as 00:00-00:00.
        CStrPeriod period;
        period.SetName(L"Office hours");
        period.SetIdPlace(m_office);
        db.GetPeriods()->Insert(period);
        CStrAction ringTone;
        ringTone.SetId(CStrAction::kKindRingTone);
        ringTone.SetIdPeriod(period.GetKey());
        ringTone.SetType(CStrAction::kMomentStart);
        ringTone.SetSzOp1(m_ringTone);
        db.GetActions()->Insert(ringTone);
    }
    // Looks the place up by its key alone, and does nothing if the row isn't there. Every case
    // binds the same cell again, so the place must be gone before the next SetUp.
    void RemoveOffice() {
        CDB db;
        db.OpenDB();
        CStrPlace office;
        office.SetKey(m_office);
        if (db.GetPlaces()->FindAndFill(office))
            db.GetPlaces()->DeleteRecord(office);
    }

    int m_office = 0;
    std::wstring m_ringTone;
};

TEST_P(ScheduleStartupTest, ThePeriodOfTheCellsPlaceStartsAndIsShown) {
    const StartCase& c = GetParam();
    // The SIM is locked before the application exists, so its start-up already meets the locked
    // SIM.
    if (c.simWaitsForPin) {
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.simLock = static_cast<int>(plat::SimLock::Pin);
            state.simPin = kStoredPin;
        }));
    }
    if (c.cellKnownBeforeStart)
        PutPhoneIn(kOfficeCell, kOfficeLac);

    // Declared before the application, so it is destroyed after it and the registered handle stays
    // valid for the application's whole life.
    PluginWindow plugin;
    CAppConnMgr app;
    // The PIN has to be with the phone manager before InitGUI starts the program.
    if (c.simWaitsForPin)
        app.GetPhoneMgr().SetPin(kStoredPin);
    ASSERT_TRUE(app.InitGUI());
    // SendMessage returns only after the main window has handled the registration, so the
    // plug-in's handle is known before the phone moves.
    SendMessage(app.GetMainWindow()->GetHandle(), CWindowMain::kMsgPluginWindow, HwndToParam(plugin.Handle()),
                0);
    TestDriver::RunUntilIdle();
    // Registering may itself bring a notice. The queue is drained first and the count kept, so
    // with 1 notice here the test needs at least 2.
    const int noticesAtRegistration = PluginWindow::s_placeNotices;
    if (!c.cellKnownBeforeStart)
        PutPhoneIn(kOfficeCell, kOfficeLac);

    std::wstring place;
    std::wstring frame;
    // Each call also refreshes place and frame, captured by reference, so the expectations after
    // the loop see the values of the last poll. All four conditions must hold in the same poll.
    const auto started = [&] {
        Settings().GetString(Settings::kCurrentPlace, place);
        Settings().GetString(Settings::kCurrentFrame, frame);
        return plat::RingToneFile() == m_ringTone && place == L"Office" && frame == kFrameText &&
               PluginWindow::s_placeNotices > noticesAtRegistration;
    };
    // Real threads (the radio's, the managers', the engine's) do the work: this only bounds a hang.
    for (int attempt = 0; attempt < 800 && !started(); ++attempt) {
        // Messages posted to this thread's windows, the plug-in's included, are delivered only
        // while it runs its queue. The sleeps add up to about 8 seconds at most (800 times 10 ms).
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Repeats the loop's conditions one by one, so that after a timeout the report names the one
    // that failed.
    EXPECT_EQ(plat::RingToneFile(), m_ringTone);
    EXPECT_EQ(place, L"Office");
    EXPECT_EQ(frame, kFrameText);
    EXPECT_GT(PluginWindow::s_placeNotices, noticesAtRegistration);
    // The test itself never unlocks the SIM before this point, so Ready means that the application
    // entered the stored PIN.
    if (c.simWaitsForPin) {
        EXPECT_EQ(plat::SimulatedPhone::Get().State().simLock, static_cast<int>(plat::SimLock::Ready));
    }
}

// The last case sets both flags: the phone already stands in the office cell, but behind a locked
// SIM. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Starts, ScheduleStartupTest,
                         ::testing::Values(StartCase{"ThePhoneMovesAfterTheStart", false, false},
                                           StartCase{"TheCellIsKnownBeforeTheStart", true, false},
                                           StartCase{"TheSimWaitsForItsStoredPin", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

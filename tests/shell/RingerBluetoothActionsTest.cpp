// The started application switches Bluetooth and the ringer with a period's start actions, its buttons
// follow their managers, and a Bluetooth time limit comes back through the timer notification.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/StrAction.h"
#include "data/StrLAC.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "data/TableActions.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/OwnNotifications.h"
#include "foundation/Translator.h"
#include "platform/core/Text.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "shell/AppConnMgr.h"
#include "shell/AppMessages.h"
#include "skin/ImageCache.h"
#include "windows/ButtonDevice.h"

namespace {

using plat::ui::TestDriver;

// A location area no other test binds.
constexpr int kGymLac = 4730;
constexpr int kGymCell = 47301;
constexpr int kFreshCell = 1001;
constexpr int kFreshLac = 10;
// The main window's buttons, by their place in its list.
constexpr size_t kBluetoothButton = 6;
constexpr size_t kRingerButton = 7;

void ChangePhone(const std::function<void(plat::PhoneState&)>& change) {
    ASSERT_TRUE(plat::SimulatedPhone::Get().Update(change));
    ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
}

// Real-time polling: the radio's reports, the engine's and the managers' workers run on their own threads.
bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (done())
            return true;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

// The program's timers for the Bluetooth manager (the schedule engine has its own).
std::vector<std::wstring> BluetoothTimers() {
    std::vector<std::wstring> timers;
    if (const auto own = OwnNotifications::List())
        for (const auto& entry : *own)
            if (entry.isTimer && entry.receiver == CMgr::kIdBluetooth)
                timers.push_back(entry.arguments.value_or(L""));
    return timers;
}

class RingerBluetoothActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ShellEnvironment::ClearBoxes();
        ChangePhone([](plat::PhoneState& s) {
            s.cellId = kFreshCell;
            s.lac = kFreshLac;
            s.btMode = 0;
            s.soundType = 3;
            s.soundVolume = 0xFFFF;
        });
        CDB db;
        db.OpenDB();
        CStrPlace gym(L"Gym", L"", L"", CStrPlace::kNoId);
        db.GetPlaces()->Insert(gym);
        m_gymKey = gym.GetKey();
        CStrLAC lac;
        lac.SetValue(kGymLac);
        lac.SetPlace(m_gymKey);
        db.GetLACs()->Insert(lac);
        CStrPeriod allDay;
        allDay.SetName(L"All day");
        allDay.SetIdPlace(m_gymKey);
        // Begin and end alike: the whole day.
        allDay.SetBegin({2024, 1, 1, 1, 0, 0, 0, 0});
        allDay.SetEnd({2024, 1, 1, 1, 0, 0, 0, 0});
        db.GetPeriods()->Insert(allDay);
        AddStartAction(db, allDay.GetKey(), CStrAction::kKindBluetooth, 2, -1);
        AddStartAction(db, allDay.GetKey(), CStrAction::kKindRinger, 2, 3);
    }
    void TearDown() override {
        ChangePhone([](plat::PhoneState& s) {
            s.cellId = kFreshCell;
            s.lac = kFreshLac;
            s.btMode = 0;
            s.soundType = 0;
            s.soundVolume = 0xFFFF;
        });
        CDB db;
        db.OpenDB();
        CStrPlace gym(L"Gym", L"", L"", m_gymKey);
        db.GetPlaces()->DeleteRecord(gym);
        TestDriver::Reset();
    }

    static void AddStartAction(CDB& db, int periodId, int kind, int value, int volume) {
        CStrAction action;
        action.SetId(kind);
        action.SetIdPeriod(periodId);
        action.SetType(0); // start
        action.SetIntOp1(value);
        action.SetIntOp2(0); // every day, enabled
        action.SetIntOp3(volume);
        db.GetActions()->Insert(action);
    }

    int m_gymKey = 0;
};

plat::ui::HBITMAP Image(CButtonDevice& button) {
    int w, h, x, y, r, g, b;
    return button.GetImage(false, w, h, x, y, r, g, b);
}

std::wstring Words(const char* key) {
    return CTranslator::GetInstance()->GetText(plat::Utf8ToWide(key));
}

TEST_F(RingerBluetoothActionsTest, APeriodSwitchesBothAndTheButtonsFollowThenATimeLimitComesBack) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    auto& buttons = app.GetMainWindow()->GetButtons();
    auto* bluetoothButton = dynamic_cast<CButtonDevice*>(buttons[kBluetoothButton]);
    auto* ringerButton = dynamic_cast<CButtonDevice*>(buttons[kRingerButton]);
    ASSERT_TRUE(bluetoothButton && ringerButton);
    // Both found their managers: the device's states, not the unknown first one.
    EXPECT_TRUE(WaitFor([&] {
        return bluetoothButton->GetTextStatus() == Words("OFF") &&
               ringerButton->GetTextStatus() == Words("OFF");
    }));

    ChangePhone([](plat::PhoneState& s) {
        s.cellId = kGymCell;
        s.lac = kGymLac;
    });

    EXPECT_TRUE(WaitFor([] {
        const plat::PhoneState s = plat::SimulatedPhone::Get().State();
        return s.btMode == 2 && s.soundType == 0 && s.soundVolume == 0x9999;
    }));
    EXPECT_TRUE(WaitFor([&] {
        return bluetoothButton->GetTextStatus() == Words("DISCOVERABLE") &&
               ringerButton->GetTextStatus() == Words("ON");
    }));

    EXPECT_EQ(Image(*bluetoothButton), LoadImageCached(L"bluetooth_discoverable.png"));
    EXPECT_EQ(Image(*ringerButton), LoadImageCached(L"speaker.png"));

    // Bluetooth on for 30 minutes, then off again when its notification comes. The period's own requests
    // must have run first: the request applied last decides the limit.
    EXPECT_TRUE(WaitFor([&] { return app.GetBTMgr().IsIdle(); }));
    app.GetBTMgr().ForceStatus(1, 30, 0, 0);
    EXPECT_TRUE(WaitFor([] { return plat::SimulatedPhone::Get().State().btMode == 1; }));
    EXPECT_TRUE(WaitFor([&] { return bluetoothButton->GetTextStatus() == Words("ON"); }));
    // The limit is armed once the switch has run, a moment after the phone shows it.
    EXPECT_TRUE(WaitFor([&] {
        return BluetoothTimers() == std::vector<std::wstring>{L"timer_notification_01_00"};
    })) << BluetoothTimers().size()
        << " Bluetooth timers";

    ASSERT_TRUE(plat::ui::PostMessage(app.GetMainWindow()->GetHandle(), kMsgTimerNotification, 1, 0));
    EXPECT_TRUE(WaitFor([] { return plat::SimulatedPhone::Get().State().btMode == 0; }));
    EXPECT_TRUE(WaitFor([&] { return bluetoothButton->GetTextStatus() == Words("OFF"); }));
    EXPECT_TRUE(BluetoothTimers().empty());
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

} // namespace

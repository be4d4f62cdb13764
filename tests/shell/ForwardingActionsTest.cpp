// The started application runs a period's "radio off" and "forward calls" start actions through its own
// managers: the calls are forwarded while the network still knows the phone, then the radio goes off.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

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
#include "managers/MobilePhoneMgr.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppConnMgr.h"

namespace {

using plat::ui::TestDriver;

// A location area no other test binds.
constexpr int kOfficeLac = 3720;
constexpr int kOfficeCell = 37201;
constexpr int kFreshCell = 1001;
constexpr int kFreshLac = 10;
constexpr const wchar_t* kNumber = L"+34600111222";

void ChangePhone(const std::function<void(plat::PhoneState&)>& change) {
    ASSERT_TRUE(plat::SimulatedPhone::Get().Update(change));
    ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
}

// Real-time polling: the radio's reports, the engine and the managers run on their own threads.
bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 800; ++attempt) {
        if (done())
            return true;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

class ForwardingActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ChangePhone([](plat::PhoneState& s) {
            s.cellId = kFreshCell;
            s.lac = kFreshLac;
            s.forwardOn = 0;
            s.forwardNumber.clear();
        });
        CDB db;
        db.OpenDB();
        CStrPlace office(L"Office", L"", L"", CStrPlace::kNoId);
        db.GetPlaces()->Insert(office);
        m_officeKey = office.GetKey();
        CStrLAC lac;
        lac.SetValue(kOfficeLac);
        lac.SetPlace(m_officeKey);
        db.GetLACs()->Insert(lac);
        CStrPeriod allDay;
        allDay.SetName(L"All day");
        allDay.SetIdPlace(m_officeKey);
        allDay.SetBegin({2024, 1, 1, 1, 0, 0, 0, 0});
        allDay.SetEnd({2024, 1, 1, 1, 0, 0, 0, 0});
        db.GetPeriods()->Insert(allDay);
        AddStartAction(db, allDay.GetKey(), CStrAction::kKindPhone, CMobilePhoneMgr::kRequestOff, L"");
        AddStartAction(db, allDay.GetKey(), CStrAction::kKindCallForward, 1, kNumber);
    }
    void TearDown() override {
        // The radio-off action also unregistered the line: a later test in this process needs it registered.
        ChangePhone([](plat::PhoneState& s) {
            s.cellId = kFreshCell;
            s.lac = kFreshLac;
            s.equipmentState = plat::kEquipStateFull;
            s.registrationWanted = 1;
            s.forwardOn = 0;
            s.forwardNumber.clear();
        });
        CDB db;
        db.OpenDB();
        CStrPlace office(L"Office", L"", L"", m_officeKey);
        db.GetPlaces()->DeleteRecord(office);
        TestDriver::Reset();
    }

    static void AddStartAction(CDB& db, int periodId, int kind, int value, const std::wstring& number) {
        CStrAction action;
        action.SetId(kind);
        action.SetIdPeriod(periodId);
        action.SetType(CStrAction::kMomentStart);
        action.SetIntOp1(value);
        action.SetIntOp2(0); // every day, enabled
        action.SetSzOp1(number);
        db.GetActions()->Insert(action);
    }

    int m_officeKey = 0;
};

TEST_F(ForwardingActionsTest, EnteringThePlaceForwardsCallsBeforeTheRadioGoesOff) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());

    ChangePhone([](plat::PhoneState& s) {
        s.cellId = kOfficeCell;
        s.lac = kOfficeLac;
    });

    ASSERT_TRUE(WaitFor([] { return !plat::SimulatedPhone::Get().State().RadioOn(); }));
    // Forwarding is refused while the radio is off: that it holds shows it went first.
    const plat::PhoneState state = plat::SimulatedPhone::Get().State();
    EXPECT_EQ(state.forwardOn, 1);
    EXPECT_EQ(state.forwardNumber, kNumber);
}

} // namespace

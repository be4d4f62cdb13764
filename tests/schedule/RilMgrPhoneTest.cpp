// The location manager beside the real phone manager: switching the radio off forgets the cell without
// a location change, and switching it on again asks the radio and records the cell anew.
#include <gtest/gtest.h>

#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "schedule/CellHistory.h"
#include "schedule/RilMgr.h"
#include "tests/managers/PhoneMgrFixture.h"

namespace {

class RilMgrPhoneTest : public phonetest::PhoneMgrFixture {
protected:
    void SetUp() override {
        PhoneMgrFixture::SetUp();
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kCellHistoryListNumber, 10);
        CCellHistory::GetInstance()->Clear();
    }
    void TearDown() override {
        CCellHistory::GetInstance()->Clear();
        PhoneMgrFixture::TearDown();
    }
};

// The phone manager's status lags the radio (a refresh may still read it off after it came back), so
// only the settled state after each switch is certain, not the number of changes on the way.
TEST_F(RilMgrPhoneTest, TheRadioGoingOffAndOnIsFollowed) {
    Change([](plat::PhoneState& s) {
        s.cellId = 1001;
        s.lac = 20;
    });
    CMobilePhoneMgr& phone = MakeRead();
    CRilMgr location;
    phonetest::RecordingListener changes;
    location.AddStatusListener(&changes);
    location.Initialize();
    Settle();
    ASSERT_EQ(1001, location.GetCellId());
    ASSERT_EQ(1, changes.CountReason(CMgr::kReasonLocation));

    phone.ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    Settle();
    ASSERT_EQ(CMobilePhoneMgr::kStatusOff, phone.GetStatus());
    EXPECT_EQ(0, location.GetCellId());
    EXPECT_EQ(0, location.GetLac());
    EXPECT_EQ(0, location.GetSignalPercent());

    const int fired = changes.CountReason(CMgr::kReasonLocation);
    Change([](plat::PhoneState& s) { s.cellId = 1002; });
    phone.ForceStatus(CMobilePhoneMgr::kRequestOn, 0, 0, 0);
    Settle();
    ASSERT_EQ(CMobilePhoneMgr::kStatusOn, phone.GetStatus());
    EXPECT_EQ(1002, location.GetCellId());
    EXPECT_EQ(20, location.GetLac());
    EXPECT_GT(changes.CountReason(CMgr::kReasonLocation), fired);
    EXPECT_EQ(1002, CCellHistory::GetInstance()->GetEntry(0)->GetCellId(false));
}

} // namespace

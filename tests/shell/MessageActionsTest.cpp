// The started application sends a period's mail and SMS start actions through its message manager
// into the simulated phone's outboxes; the missing-store box waits for the GUI thread, never for the
// sender.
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
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "managers/MessageMgr.h"
#include "platform/device/MessagingState.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppConnMgr.h"

namespace {

using plat::ui::TestDriver;

// A location area no other test binds.
constexpr int kOfficeLac = 4620;
constexpr int kOfficeCell = 46201;
constexpr int kFreshCell = 1001;
constexpr int kFreshLac = 10;
const std::wstring kStoreMissing = CMessageMgr::kStoreMissingText;

CRegistrySettings& Settings() {
    return *CRegistrySettings::GetInstance();
}

void PutPhoneIn(int cellId, int lac) {
    ASSERT_TRUE(plat::SimulatedPhone::Get().Update([&](plat::PhoneState& state) {
        state.cellId = cellId;
        state.lac = lac;
    }));
    ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
}

// Real-time polling: the radio's reports and the engine's worker run on their own threads.
bool WaitFor(const std::function<bool()>& done, bool runGuiThread) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (done())
            return true;
        if (runGuiThread)
            TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

size_t BoxesSaying(const std::wstring& text) {
    size_t count = 0;
    for (const std::wstring& box : ShellEnvironment::Boxes())
        count += box == text ? 1 : 0;
    return count;
}

class MessageActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ASSERT_TRUE(plat::ClearOutboxes());
        ShellEnvironment::ClearBoxes();
        PutPhoneIn(kFreshCell, kFreshLac);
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
        // Begin and end alike: the whole day.
        allDay.SetBegin({2024, 1, 1, 1, 0, 0, 0, 0});
        allDay.SetEnd({2024, 1, 1, 1, 0, 0, 0, 0});
        db.GetPeriods()->Insert(allDay);
        AddStartAction(db, allDay.GetKey(), CStrAction::kKindSendMail, L"boss@work.example; me@home.example",
                       L"Arrived", L"At the office");
        AddStartAction(db, allDay.GetKey(), CStrAction::kKindSendSms, L"+34600111222", L"", L"At work");
    }
    void TearDown() override {
        Settings().SetDWORD(Settings::kMailProvider, 0);
        PutPhoneIn(kFreshCell, kFreshLac);
        CDB db;
        db.OpenDB();
        CStrPlace office(L"Office", L"", L"", m_officeKey);
        db.GetPlaces()->DeleteRecord(office);
        TestDriver::Reset();
        plat::ClearOutboxes();
    }

    static void AddStartAction(CDB& db, int periodId, int kind, const std::wstring& sz1,
                               const std::wstring& sz2, const std::wstring& sz3) {
        CStrAction action;
        action.SetId(kind);
        action.SetIdPeriod(periodId);
        action.SetType(0); // start
        action.SetIntOp1(-1);
        action.SetIntOp2(0); // every day, enabled
        action.SetSzOp1(sz1);
        action.SetSzOp2(sz2);
        action.SetSzOp3(sz3);
        db.GetActions()->Insert(action);
    }

    int m_officeKey = 0;
};

TEST_F(MessageActionsTest, EnteringThePlaceSendsItsMailFromTheChosenStoreAndItsSms) {
    Settings().SetDWORD(Settings::kMailProvider, 1);
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());

    PutPhoneIn(kOfficeCell, kOfficeLac);

    ASSERT_TRUE(WaitFor([] { return !plat::SentMails().empty() && !plat::SentSmsMessages().empty(); }, true));
    const std::vector<plat::SentMail> mails = plat::SentMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].store, L"SMS"); // position 1 of "Work", "SMS"
    EXPECT_EQ(mails[0].recipients, (std::vector<std::wstring>{L"boss@work.example", L"me@home.example"}));
    EXPECT_EQ(mails[0].subject, L"Arrived");
    EXPECT_EQ(mails[0].BodyText(), L"At the office");
    const std::vector<plat::SentSms> sms = plat::SentSmsMessages();
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].number, L"+34600111222");
    EXPECT_EQ(sms[0].Text(), L"At work");
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

TEST_F(MessageActionsTest, AMissingStoreIsShownOnTheGuiThreadWhileTheScheduleGoesOn) {
    Settings().SetDWORD(Settings::kMailProvider, 5);
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());

    PutPhoneIn(kOfficeCell, kOfficeLac);

    // The worker sends the SMS after the mail without anyone answering a box: the GUI thread has not
    // run, so the box is still waiting in its queue.
    ASSERT_TRUE(WaitFor([] { return !plat::SentSmsMessages().empty(); }, false));
    EXPECT_TRUE(plat::SentMails().empty());
    EXPECT_EQ(BoxesSaying(kStoreMissing), 0u);
    EXPECT_TRUE(WaitFor([] { return BoxesSaying(kStoreMissing) == 1; }, true));

    // A send of the GUI thread itself posts its box too: shown once the thread goes back to its queue.
    CMessageMgr::GetInstance()->SendMail(L"a@x.org", L"Hi", L"", 5);
    EXPECT_EQ(BoxesSaying(kStoreMissing), 1u);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(BoxesSaying(kStoreMissing), 2u);
    EXPECT_TRUE(plat::SentMails().empty());
}

} // namespace

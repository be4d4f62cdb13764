// The message manager over the simulated phone's message stores and SMS: what reaches the outboxes, the
// event-log entry before each attempt, the debug line of a failing call, the missing-store box posted
// for the GUI thread, and no messaging object left open on any path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/AppHooks.h"
#include "managers/MessageMgr.h"
#include "platform/device/MessageStore.h"
#include "platform/device/MessagingState.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/registry/DeviceDb.h"
#include "tests/support/TempDevice.h"

namespace {

const std::map<std::wstring, std::wstring> kTexts{
    {L"EVENT_LOG_MGR_ACTION_MAIL_RESUME", L"Mail to %s"},
    {L"EVENT_LOG_MGR_ACTION_MAIL_DESCRIPTION", L"Mail %s sent to %s"},
    {L"EVENT_LOG_MGR_ACTION_SMS_RESUME", L"SMS to %s"},
    {L"EVENT_LOG_MGR_ACTION_SMS_DESCRIPTION", L"SMS sent to %s"},
};

constexpr const wchar_t* kCallFailed = L"CEMAPI: FAILED(80004005)at MessageMgr:";
constexpr const wchar_t* kNotFound = L"CEMAPI: FAILED(8004010f)at MessageMgr:";

class MessageMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::DeviceDb::SetWatcherEnabled(false);
        plat::SimulatedPhone::Install(
            std::make_unique<plat::SimulatedPhone>(std::make_unique<plat::MemoryPhoneStorage>()));
        AppHooks hooks;
        hooks.getText = [](const std::wstring& key) {
            const auto found = kTexts.find(key);
            return found == kTexts.end() ? key : found->second;
        };
        hooks.addEvent = [this](int category, int severity, const std::wstring& resume,
                                const std::wstring& description) {
            EXPECT_EQ(category, 10);
            EXPECT_EQ(severity, kSeverityInfo);
            Record(L"event " + resume + L" | " + description);
        };
        hooks.trace = [this](int, const std::wstring& text) { Record(L"trace " + text); };
        // The GUI thread's queue: the box waits there, never shown on the sender's thread.
        hooks.postTextBox = [this](const std::wstring& text, const std::wstring& caption) {
            Record(L"box " + caption + L": " + text);
        };
        AppHooks::Install(std::move(hooks));
    }
    void TearDown() override {
        EXPECT_EQ(plat::LiveMessagingObjects(), 0u);
        AppHooks::Reset();
        plat::SimulatedPhone::Install(nullptr);
        plat::DeviceDb::SetWatcherEnabled(true);
    }

    void Record(const std::wstring& line) {
        std::lock_guard lock(m_lock);
        m_log.push_back(line);
    }
    std::vector<std::wstring> Log() {
        std::lock_guard lock(m_lock);
        return m_log;
    }
    // The log lines that begin with prefix.
    std::vector<std::wstring> Lines(const std::wstring& prefix) {
        std::vector<std::wstring> found;
        for (const std::wstring& line : Log())
            if (line.starts_with(prefix))
                found.push_back(line);
        return found;
    }
    static void SetPhone(const std::function<void(plat::PhoneState&)>& change) {
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update(change));
    }
    static std::vector<std::wstring> SentFrom() {
        std::vector<std::wstring> stores;
        for (const plat::SentMail& mail : plat::SentMails())
            stores.push_back(mail.store);
        return stores;
    }

    tvx_test::TempDevice m_device{"tvx-messages"};
    CMessageMgr m_manager;

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_log; // guarded by m_lock
};

struct SplitCase {
    const wchar_t* to;
    std::vector<std::wstring> addresses; // empty: nothing is sent
};

TEST_F(MessageMgrTest, RecipientsOfTheToTextBecomeOneMessage) {
    const std::vector<SplitCase> cases{
        {L"a@x.org;b@y.org", {L"a@x.org", L"b@y.org"}},
        {L"a@x.org b@y.org", {L"a@x.org", L"b@y.org"}},
        {L"a@x.org; b@y.org", {L"a@x.org", L"b@y.org"}},
        {L"  a@x.org", {L"a@x.org"}},
        {L"a@x.org;;", {L"a@x.org"}},
        {L"a@x.org ;\t b@y.org ", {L"a@x.org", L"b@y.org"}},
        {L";", {}},
        {L"   ", {}},
        {L"", {}},
    };
    for (const SplitCase& c : cases) {
        ASSERT_TRUE(plat::ClearOutboxes());
        const size_t refusedBefore = Lines(L"trace CMessageMgr: no recipient").size();
        m_manager.SendMail(c.to, L"Hi", L"Body", 0);
        EXPECT_EQ(CMessageMgr::SplitRecipients(c.to), c.addresses) << c.to;
        const std::vector<plat::SentMail> sent = plat::SentMails();
        if (c.addresses.empty()) {
            EXPECT_TRUE(sent.empty()) << c.to;
            EXPECT_EQ(Lines(L"trace CMessageMgr: no recipient").size(), refusedBefore + 1) << c.to;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.to;
        EXPECT_EQ(sent[0].recipients, c.addresses) << c.to;
    }
}

TEST_F(MessageMgrTest, TheOutboxesHoldWhatTheSendsMade) {
    m_manager.SendMail(L"boss@work.example; me@home.example", L"Arrived", L"At the office", 0);
    m_manager.SendSms(L"+34600111222", L"At work €");

    const std::vector<plat::SentMail> mails = plat::SentMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].store, L"Work");
    EXPECT_EQ(mails[0].flags, 40);
    EXPECT_EQ(mails[0].status, 0x20000);
    EXPECT_EQ(mails[0].subject, L"Arrived");
    EXPECT_EQ(mails[0].BodyText(), L"At the office");
    // UTF-16 with its terminating zero.
    ASSERT_EQ(mails[0].body.size(), 2 * (std::wstring(L"At the office").size() + 1));
    EXPECT_EQ(mails[0].body[mails[0].body.size() - 2], 0);
    EXPECT_EQ(mails[0].body.back(), 0);

    const std::vector<plat::SentSms> sms = plat::SentSmsMessages();
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].number, L"+34600111222");
    EXPECT_EQ(sms[0].Text(), L"At work €");
    EXPECT_EQ(sms[0].text.size(), 2 * std::wstring(L"At work €").size()); // bytes, no terminator
    EXPECT_EQ(sms[0].messageClass, 1u);
    EXPECT_GT(sms[0].sequence, mails[0].sequence);

    EXPECT_EQ(Log(), (std::vector<std::wstring>{
                         L"event Mail to boss@work.example; me@home.example | Mail Arrived sent to "
                         L"boss@work.example; me@home.example",
                         L"event SMS to +34600111222 | SMS sent to +34600111222"}));
}

TEST_F(MessageMgrTest, TheAccountPositionPicksTheStore) {
    m_manager.SendMail(L"a@x.org", L"first", L"", 0);
    m_manager.SendMail(L"a@x.org", L"second", L"", 1);
    EXPECT_EQ(SentFrom(), (std::vector<std::wstring>{L"Work", L"SMS"}));
    EXPECT_TRUE(Lines(L"box").empty());
}

TEST_F(MessageMgrTest, AMissingStoreIsPostedAsABoxAndNothingIsSent) {
    ASSERT_TRUE(plat::AddMailStore({0, L"Broken", false, true}));
    for (const int account : {2, 3, -1}) {
        m_manager.SendMail(L"a@x.org", L"Hi", L"", account);
        // SendMail came back with the box only queued: the caller never waits on it.
        EXPECT_EQ(Log().back(), L"box Error: Store missing PR_ENTRYID!") << account;
    }
    EXPECT_EQ(Lines(L"box").size(), 3u);
    EXPECT_TRUE(plat::SentMails().empty());
}

TEST_F(MessageMgrTest, AStoreWithoutItsFolderGivesTheDebugLineAndSendsNothing) {
    ASSERT_TRUE(plat::AddMailStore({0, L"NoFolder", true, false}));
    m_manager.SendMail(L"a@x.org", L"Hi", L"", 2);
    EXPECT_TRUE(plat::SentMails().empty());
    const std::vector<std::wstring> failures = Lines(L"trace CEMAPI");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with(std::wstring(L"trace ") + kNotFound)) << failures[0];
    EXPECT_TRUE(Lines(L"box").empty());
}

struct FailingCall {
    const char* name;
    std::function<void(plat::PhoneState&)> fault;
    bool mail;
};

TEST_F(MessageMgrTest, AFailingCallEndsTheAttemptAfterItsEntryWithItsDebugLine) {
    const std::vector<FailingCall> calls{
        {"logon", [](plat::PhoneState& s) { s.failMail = L"logon"; }, true},
        {"table", [](plat::PhoneState& s) { s.failMail = L"table"; }, true},
        {"store", [](plat::PhoneState& s) { s.failMail = L"store"; }, true},
        {"folder", [](plat::PhoneState& s) { s.failMail = L"folder"; }, true},
        {"create", [](plat::PhoneState& s) { s.failMail = L"create"; }, true},
        {"submit", [](plat::PhoneState& s) { s.failMail = L"submit"; }, true},
        {"sms_open", [](plat::PhoneState& s) { s.failSmsOpen = 1; }, false},
        {"sms_send", [](plat::PhoneState& s) { s.failSmsSend = 1; }, false},
    };
    std::vector<std::wstring> lines;
    for (const FailingCall& call : calls) {
        SetPhone([](plat::PhoneState& s) { s = plat::PhoneState(); });
        SetPhone(call.fault);
        const size_t before = Log().size();
        if (call.mail)
            m_manager.SendMail(L"a@x.org", L"Hi", L"Body", 0);
        else
            m_manager.SendSms(L"+34600111222", L"Hi");
        const std::vector<std::wstring> log = Log();
        ASSERT_EQ(log.size(), before + 2) << call.name;
        EXPECT_TRUE(log[before].starts_with(L"event ")) << call.name;
        EXPECT_TRUE(log[before + 1].starts_with(std::wstring(L"trace ") + kCallFailed)) << call.name;
        lines.push_back(log[before + 1]);
        EXPECT_TRUE(plat::SentMails().empty()) << call.name;
        EXPECT_TRUE(plat::SentSmsMessages().empty()) << call.name;
        EXPECT_EQ(plat::LiveMessagingObjects(), 0u) << call.name;
    }
    // Each call has its own line number.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end());
}

TEST_F(MessageMgrTest, ANumberTheFieldCannotHoldIsRefusedAndAnEmptyTextIsSent) {
    const std::wstring longest(CMessageMgr::kSmsNumberMaxChars, L'1');
    m_manager.SendSms(longest + L"2", L"cut");
    m_manager.SendSms(L"", L"nobody");
    EXPECT_EQ(Lines(L"event SMS").size(), 2u);
    EXPECT_EQ(Lines(L"trace CMessageMgr: the number").size(), 2u);
    EXPECT_TRUE(plat::SentSmsMessages().empty());

    m_manager.SendSms(longest, L"");
    const std::vector<plat::SentSms> sent = plat::SentSmsMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].number, longest);
    EXPECT_TRUE(sent[0].text.empty());
}

TEST_F(MessageMgrTest, MailAccountsAreEveryStoreInTableOrder) {
    std::vector<std::wstring> accounts;
    m_manager.GetMailAccounts(accounts);
    EXPECT_EQ(accounts, (std::vector<std::wstring>{L"Work", L"SMS"}));

    ASSERT_TRUE(plat::AddMailStore({0, L"Home", true, false}));
    ASSERT_TRUE(plat::AddMailStore({0, L"Broken", false, true}));
    ASSERT_TRUE(plat::AddMailStore({0, L"After", true, true}));
    accounts.clear();
    m_manager.GetMailAccounts(accounts);
    // A store without its folder is still an account; one without its entry id ends the listing.
    EXPECT_EQ(accounts, (std::vector<std::wstring>{L"Work", L"SMS", L"Home"}));
    EXPECT_EQ(Lines(L"box"), std::vector<std::wstring>{L"box Error: Store missing PR_ENTRYID!"});
}

TEST_F(MessageMgrTest, IsTheRegisteredManagerTenAndNeverReadsAStatus) {
    EXPECT_EQ(CMessageMgr::GetInstance(), &m_manager);
    EXPECT_EQ(CMgr::GetMgr(CMgr::kIdMessages), &m_manager);
    m_manager.RefreshStatus(true);
    EXPECT_EQ(m_manager.GetStatus(), CMgr::kStatusNotRead);
}

} // namespace

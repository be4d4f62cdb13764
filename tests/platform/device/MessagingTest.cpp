// The simulated phone's message stores, SMS and outboxes: a fresh device's stores, entry ids that stay
// with their store, what the interfaces refuse, the outboxes' order and bound, and the objects' count.
#include <gtest/gtest.h>

#include "platform/device/MessageStore.h"
#include "platform/device/MessagingState.h"
#include "platform/device/Sms.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

namespace plat::test {
namespace {

// Follows a mail from logon to outbox: the session's store table gives entry ids, an id opens a
// store, the store's outgoing-folder property opens a folder, and the folder creates the message
// that Submit records. An SMS takes a shorter path, from SmsOpen to Send, into an outbox of its
// own. The tests add and remove stores to vary the table, and read the results back through
// StoreNames, SentMails and SentSmsMessages.
class MessagingTest : public TempDeviceFolderFixture {
protected:
    void TearDown() override {
        // The objects a test holds in local pointers are destroyed before TearDown runs, so a
        // count above zero means one was not released.
        EXPECT_EQ(LiveMessagingObjects(), 0u);
        TempDeviceFolderFixture::TearDown();
    }

    static std::vector<std::wstring> StoreNames() {
        std::vector<std::wstring> names;
        const std::optional<std::vector<MailStoreInfo>> stores = MailStores();
        // Not an ASSERT, which cannot be used in a function that returns a value; value_or below
        // turns an unreadable table into an empty list.
        EXPECT_TRUE(stores);
        for (const MailStoreInfo& store : stores.value_or(std::vector<MailStoreInfo>()))
            names.push_back(store.name);
        return names;
    }

    // The entry id of the store-table row at position, empty when the row has none.
    static MsgEntryId EntryIdAt(MsgSession& session, size_t position) {
        std::unique_ptr<MsgStoreTable> table;
        EXPECT_EQ(session.OpenStoreTable(table), kMsgOk);
        std::optional<MsgPropertyRow> row;
        // Rows can only be read in sequence, so position 2 takes three reads and keeps the last.
        for (size_t i = 0; i <= position; ++i)
            EXPECT_EQ(table->QueryRow(row), kMsgOk);
        // Past the end there is no row, and a store set to lack an entry id has its display name
        // in front instead.
        if (!row || row->empty() || row->front().tag != kPropEntryId)
            return {};
        return *row->front().Bytes();
    }

    // The number must fit the address field, as the copy checks no bound.
    static SmsAddress Address(const std::wstring& number) {
        SmsAddress address;
        std::copy(number.begin(), number.end(), address.address.begin());
        return address;
    }
};

TEST_F(MessagingTest, AFreshDeviceHasWorkThenSmsAndKeepsWhatATesterChanges) {
    EXPECT_EQ(StoreNames(), (std::vector<std::wstring>{L"Work", L"SMS"}));
    std::string error;
    // Work is there from the start, so the name is taken.
    EXPECT_FALSE(AddMailStore({0, L"Work", true, true}, &error));
    EXPECT_NE(error.find("already"), std::string::npos);
    EXPECT_FALSE(AddMailStore({0, L"", true, true}));
    ASSERT_TRUE(AddMailStore({0, L"Home", false, true}));
    EXPECT_FALSE(RemoveMailStore(L"Nowhere", &error));
    EXPECT_NE(error.find("no store"), std::string::npos);
    ASSERT_TRUE(RemoveMailStore(L"Work"));
    ASSERT_TRUE(RemoveMailStore(L"SMS"));
    EXPECT_EQ(StoreNames(), std::vector<std::wstring>{L"Home"});
    ASSERT_TRUE(RemoveMailStore(L"Home"));
    // An emptied table is not filled again.
    EXPECT_TRUE(StoreNames().empty());
}

TEST_F(MessagingTest, TheStoreTableGivesEachRowItsEntryIdFirstUnlessSetToLackIt) {
    // The third field is whether the row carries an entry id; false leaves the display name alone
    // in it.
    ASSERT_TRUE(AddMailStore({0, L"Bare", false, true}));
    std::unique_ptr<MsgSession> session;
    ASSERT_EQ(MsgLogon(session), kMsgOk);
    std::unique_ptr<MsgStoreTable> table;
    ASSERT_EQ(session->OpenStoreTable(table), kMsgOk);
    std::vector<MsgPropertyRow> rows;
    // The end of the table is a successful read without a row. An error would also stop the loop,
    // and the count of three then shows it.
    for (std::optional<MsgPropertyRow> row; table->QueryRow(row) == kMsgOk && row;)
        rows.push_back(*row);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].front().tag, kPropEntryId);
    // The name stands last in a row, behind the entry id.
    EXPECT_EQ(*rows[1].back().Text(), L"SMS");
    ASSERT_EQ(rows[2].size(), 1u);
    EXPECT_EQ(rows[2].front().tag, kPropDisplayName);
}

TEST_F(MessagingTest, AnEntryIdOpensOnlyItsOwnStoreAndFolder) {
    // The fourth field is whether the store has an outgoing folder; false makes the property
    // missing further down.
    ASSERT_TRUE(AddMailStore({0, L"NoFolder", true, false}));
    std::unique_ptr<MsgSession> session;
    ASSERT_EQ(MsgLogon(session), kMsgOk);
    // Rows come in the order of adding: Work, SMS, then the store added above.
    const MsgEntryId work = EntryIdAt(*session, 0);
    const MsgEntryId sms = EntryIdAt(*session, 1);
    const MsgEntryId noFolder = EntryIdAt(*session, 2);

    std::unique_ptr<MsgStore> store;
    ASSERT_EQ(session->OpenStore(work, store), kMsgOk);
    MsgProperty name, workFolder;
    ASSERT_EQ(store->GetProperty(kPropDisplayName, name), kMsgOk);
    EXPECT_EQ(*name.Text(), L"Work");
    ASSERT_EQ(store->GetProperty(kPropOutgoingFolder, workFolder), kMsgOk);
    // A store's entry id is no folder, and another store's folder is not this one's.
    std::unique_ptr<MsgFolder> folder;
    // The codes tell two cases apart: a store's id is the wrong kind of id, while Work's folder id
    // is well formed but unknown to the SMS store.
    EXPECT_EQ(store->OpenFolder(work, folder), kMsgErrInvalidArgument);
    std::unique_ptr<MsgStore> other;
    ASSERT_EQ(session->OpenStore(sms, other), kMsgOk);
    EXPECT_EQ(other->OpenFolder(*workFolder.Bytes(), folder), kMsgErrNotFound);
    EXPECT_EQ(folder, nullptr);

    ASSERT_EQ(session->OpenStore(noFolder, other), kMsgOk);
    MsgProperty missing;
    EXPECT_EQ(other->GetProperty(kPropOutgoingFolder, missing), kMsgErrNotFound);

    // A removed store's id opens nothing, even once a store of the same name is back.
    ASSERT_TRUE(RemoveMailStore(L"Work"));
    ASSERT_TRUE(AddMailStore({0, L"Work", true, true}));
    EXPECT_EQ(session->OpenStore(work, other), kMsgErrNotFound);
    // Three bytes do not form an entry id, so this is a bad argument, unlike the well-formed but
    // stale id above.
    EXPECT_EQ(session->OpenStore(MsgEntryId{1, 2, 3}, other), kMsgErrInvalidArgument);
}

TEST_F(MessagingTest, AMessageTakesOnlyWhatAMailHasAndIsSubmittedOnce) {
    std::unique_ptr<MsgSession> session;
    ASSERT_EQ(MsgLogon(session), kMsgOk);
    std::unique_ptr<MsgStore> store;
    ASSERT_EQ(session->OpenStore(EntryIdAt(*session, 0), store), kMsgOk);
    MsgProperty folderId;
    ASSERT_EQ(store->GetProperty(kPropOutgoingFolder, folderId), kMsgOk);
    std::unique_ptr<MsgFolder> folder;
    ASSERT_EQ(store->OpenFolder(*folderId.Bytes(), folder), kMsgOk);
    std::unique_ptr<MsgMessage> message;
    ASSERT_EQ(folder->CreateMessage(message), kMsgOk);

    // Builds a list of one recipient row, so each call below can spoil a single property.
    auto recipient = [](int32_t type, const std::wstring& addressType, const std::wstring& address) {
        return std::vector<MsgPropertyRow>{
            {{kPropRecipientType, type}, {kPropAddressType, addressType}, {kPropEmailAddress, address}}};
    };
    // The accepted form is type 1, SMTP and one address. These four calls each break one part: the
    // type, the address type, an empty address, and a line break joining two addresses.
    EXPECT_EQ(message->SetRecipients(recipient(2, L"SMTP", L"a@x.org")), kMsgErrInvalidArgument);
    EXPECT_EQ(message->SetRecipients(recipient(1, L"FAX", L"a@x.org")), kMsgErrInvalidArgument);
    EXPECT_EQ(message->SetRecipients(recipient(1, L"SMTP", L"")), kMsgErrInvalidArgument);
    EXPECT_EQ(message->SetRecipients(recipient(1, L"SMTP", L"a@x.org\nb@y.org")), kMsgErrInvalidArgument);
    // A display name belongs to a store and is not a property a mail takes.
    EXPECT_EQ(message->SetProperties({{kPropDisplayName, std::wstring(L"x")}}), kMsgErrInvalidArgument);
    // The refused lists must have left nothing behind, so the message still has no recipient.
    EXPECT_EQ(message->Submit(), kMsgErrNoRecipients);

    ASSERT_EQ(message->SetRecipients(recipient(1, L"SMTP", L"a@x.org")), kMsgOk);
    std::unique_ptr<MsgStream> stream;
    EXPECT_EQ(message->OpenPropertyStream(kPropSubject, stream), kMsgErrNotFound);
    ASSERT_EQ(message->OpenPropertyStream(kPropBody, stream), kMsgOk);
    // "hi" in UTF-16LE with its two-byte terminator.
    const std::vector<uint8_t> body{'h', 0, 'i', 0, 0, 0};
    ASSERT_EQ(stream->Write(body), kMsgOk);
    // Written but not committed: not yet the body.
    ASSERT_EQ(message->Submit(), kMsgOk);
    // The second try is refused and must not add a second mail to the outbox.
    EXPECT_EQ(message->Submit(), kMsgErrInvalidArgument);
    ASSERT_EQ(SentMails().size(), 1u);
    EXPECT_TRUE(SentMails()[0].body.empty());
    EXPECT_EQ(SentMails()[0].recipients, std::vector<std::wstring>{L"a@x.org"});
    EXPECT_EQ(LiveMessagingObjects(), 5u); // session, store, folder, message, stream
}

TEST_F(MessagingTest, SmsGoesOnlyThroughTheTextProtocolToANumberInItsField) {
    std::unique_ptr<SmsConnection> sms;
    // The wrong protocol and the wrong mode are tried one at a time, each with the other argument
    // valid.
    EXPECT_EQ(SmsOpen(L"Other Protocol", SmsMode::Send, sms), kMsgErrNotFound);
    EXPECT_EQ(SmsOpen(kSmsTextProtocol, SmsMode::Receive, sms), kMsgErrNotFound);
    EXPECT_EQ(sms, nullptr);
    ASSERT_EQ(SmsOpen(kSmsTextProtocol, SmsMode::Send, sms), kMsgOk);

    SmsTextProviderData provider;
    provider.messageClass = kSmsMessageClass1;
    // "ok" in UTF-16LE without a terminator; the outbox must hold these same bytes.
    const std::vector<uint8_t> text{'o', 0, 'k', 0};
    uint32_t id = 0;
    EXPECT_EQ(sms->Send(Address(L""), text, provider, &id), kMsgErrInvalidArgument);
    SmsAddress unterminated;
    // Fills every place of the field, so the number has no terminator.
    unterminated.address.fill(L'1');
    EXPECT_EQ(sms->Send(unterminated, text, provider, &id), kMsgErrInvalidArgument);
    EXPECT_TRUE(SentSmsMessages().empty());

    ASSERT_EQ(sms->Send(Address(L"+34600111222"), text, provider, &id), kMsgOk);
    // The id began as 0, so another value shows that Send filled it in.
    EXPECT_NE(id, 0u);
    const std::vector<SentSms> sent = SentSmsMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].number, L"+34600111222");
    EXPECT_EQ(sent[0].text, text);
    EXPECT_EQ(sent[0].messageClass, 1u);
    // Releasing the connection is what closes it, and the count shows this at once.
    sms.reset();
    EXPECT_EQ(LiveMessagingObjects(), 0u);
}

TEST_F(MessagingTest, OutboxesKeepTheirNewestInTheOrderOfSending) {
    EXPECT_EQ(CountOutboxes().mails, 0u);
    SentSms sms;
    sms.number = L"1";
    // Sends two more than are kept, each with its index as two little-endian bytes. Numbers 0 and
    // 1 drop out, so the oldest left is {2, 0}.
    for (size_t i = 0; i < kOutboxKept + 2; ++i) {
        sms.text = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
        ASSERT_TRUE(RecordSentSms(sms));
    }
    SentMail mail;
    mail.store = L"Work";
    mail.recipients = {L"a@x.org", L"b@y.org"};
    ASSERT_TRUE(RecordSentMail(mail));

    const std::vector<SentSms> kept = SentSmsMessages();
    ASSERT_EQ(kept.size(), kOutboxKept);
    EXPECT_EQ(kept.front().text, (std::vector<uint8_t>{2, 0}));
    EXPECT_EQ(SentMails().at(0).recipients, mail.recipients);
    // The mail was recorded last, so its sequence must pass that of the newest SMS: the numbers
    // order entries across both outboxes.
    EXPECT_GT(SentMails().at(0).sequence, kept.back().sequence);
    // The bound counts for each outbox by itself: the added mail pushes out no SMS.
    EXPECT_EQ(CountOutboxes().sms, kOutboxKept);
    EXPECT_EQ(CountOutboxes().mails, 1u);
    ASSERT_TRUE(ClearOutboxes());
    EXPECT_EQ(CountOutboxes().sms + CountOutboxes().mails, 0u);
}

} // namespace
} // namespace plat::test

// The device tool's mail accounts and outboxes: listing, adding and removing stores, what was sent in
// the order it was sent, the show line, and bad command lines refused with their usage.
#include "tests/tools/device/DeviceToolTestSupport.h"

#include "platform/core/Text.h"
#include "platform/device/MessagingState.h"

namespace tvx_test {
namespace {

using MessagingCommandsTest = DeviceToolTest;

// Checks the mail and outbox commands on a fresh device. Sent messages are recorded through the
// platform's RecordSentMail and RecordSentSms, then read back from what the tool prints. Mail and
// Sms build messages in which only the subject or the text varies, so the expected lines can be
// written out in full. Exit code 1 stands for a well-formed request that is refused, 2 for a
// command line that is wrong in itself.
plat::SentMail Mail(const std::wstring& subject) {
    plat::SentMail mail;
    mail.store = L"Work";
    mail.recipients = {L"boss@work.example", L"me@home.example"};
    mail.subject = subject;
    // Six UTF-16 units make the 12 bytes that the outbox reports below, while its printed body
    // ends at the line break.
    mail.body = plat::WideToUtf16Le(std::wstring(L"Body\n", 6)); // with its terminating zero
    mail.flags = 40;
    mail.status = 0x20000;
    mail.time = "2027-01-04 09:00:00";
    return mail;
}

plat::SentSms Sms(const std::wstring& text) {
    plat::SentSms sms;
    sms.number = L"+34600111222";
    // No terminating zero is added: At "work" has nine characters, quotes included, which gives
    // the 18 bytes in the SMS listing.
    sms.text = plat::WideToUtf16Le(text);
    sms.messageClass = 1;
    sms.time = "2027-01-04 09:00:01";
    return sms;
}

TEST_F(MessagingCommandsTest, AccountsAreListedAddedAndRemovedByName) {
    auto listed = run({"mail", "accounts"});
    ASSERT_EQ(listed.code, 0) << listed.err;
    // A fresh device already has these two stores, so the rest of the test can count on "Work"
    // being there.
    EXPECT_EQ(listed.out, "0  Work\n1  SMS\n");

    EXPECT_EQ(run({"mail", "accounts", "add", "Home", "--no-folder"}).code, 0);
    EXPECT_EQ(run({"mail", "accounts", "add", "Bare", "--no-entry-id"}).code, 0);
    const auto taken = run({"mail", "accounts", "add", "Work"});
    EXPECT_EQ(taken.code, 1);
    EXPECT_NE(taken.err.find("already"), std::string::npos) << taken.err;
    EXPECT_EQ(run({"mail", "accounts", "remove", "Work"}).code, 0);
    // The name is gone after the first removal, so the same line now fails.
    EXPECT_EQ(run({"mail", "accounts", "remove", "Work"}).code, 1);

    listed = run({"mail", "accounts"});
    // The numbers are positions, not lasting ids: SMS moves from 1 to 0 once "Work" is removed,
    // and added stores follow in the order they were added.
    EXPECT_EQ(listed.out, "0  SMS\n1  Home  (no folder)\n2  Bare  (no entry id)\n");
}

TEST_F(MessagingCommandsTest, OutboxShowsWhatWasSentOldestFirst) {
    EXPECT_EQ(run({"outbox"}).out, "Nothing sent.\n");
    // Creates nothing on a fresh device.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "device.db"));

    // The kinds alternate so that a listing grouped by kind would fail. "Again" also carries an
    // earlier time than the SMS recorded before it, 09:00:00 against 09:00:01, so the expected
    // order is that of recording, not of the time field.
    ASSERT_TRUE(plat::RecordSentMail(Mail(L"Arrived")));
    ASSERT_TRUE(plat::RecordSentSms(Sms(L"At \"work\"")));
    ASSERT_TRUE(plat::RecordSentMail(Mail(L"Again")));

    const auto all = run({"outbox"});
    ASSERT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(all.out, "mail  Work  to boss@work.example, me@home.example  \"Arrived\"\n"
                       "sms   +34600111222  class 1  \"At \\\"work\\\"\"\n"
                       "mail  Work  to boss@work.example, me@home.example  \"Again\"\n");
    // Naming a kind filters the list and adds a second line of details to each message.
    const auto sms = run({"outbox", "sms"});
    EXPECT_EQ(sms.out, "sms   +34600111222  class 1  \"At \\\"work\\\"\"\n"
                       "      sent 2027-01-04 09:00:01  18 bytes\n");
    const auto mails = run({"outbox", "mail"});
    EXPECT_NE(mails.out.find(
                  "      sent 2027-01-04 09:00:00  flags 40  status 0x20000  body \"Body\\n\" (12 bytes)\n"),
              std::string::npos)
        << mails.out;

    const auto shown = run({"show"});
    EXPECT_NE(shown.out.find("Outbox:         2 mails, 1 SMS\n"), std::string::npos) << shown.out;

    EXPECT_EQ(run({"outbox", "clear"}).code, 0);
    EXPECT_EQ(run({"outbox"}).out, "Nothing sent.\n");
}

TEST_F(MessagingCommandsTest, TheOfficeExampleImportsWithItsMailAndSmsStartActions) {
    const auto example = std::filesystem::path(TVX_SOURCE_DIR) / "docs/examples/office-messages.xml";
    const auto imported = run({"places", "import", example.string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const auto listed = run({"places"});
    // Each text is looked for on its own, so neither their order nor further lines in the listing
    // matter.
    for (const char* expected :
         {"place 1 \"Office\"", "LACs: 20", "period \"All day\" 00:00-00:00",
          "start send mail: -1, every day, \"boss@work.example; me@home.example\", \"Arrived\"",
          "start send SMS: -1, every day, \"+34600111222\", \"At work\""})
        EXPECT_NE(listed.out.find(expected), std::string::npos) << expected << "\n" << listed.out;
}

TEST_F(MessagingCommandsTest, BadArgumentsExitTwoWithTheUsage) {
    // Besides missing and unknown words, this covers surplus ones, and the two --no options, which
    // are accepted singly but not together.
    const std::vector<std::vector<std::string>> lines{
        {"mail"},
        {"mail", "send"},
        {"mail", "accounts", "add"},
        {"mail", "accounts", "add", "A", "--no-folder", "--no-entry-id"},
        {"mail", "accounts", "add", "A", "--bogus"},
        {"mail", "accounts", "remove"},
        {"mail", "accounts", "rename", "A"},
        {"outbox", "fax"},
        {"outbox", "mail", "sms"},
        {"outbox", "clear", "now"},
    };
    for (const auto& line : lines) {
        const auto result = run(line);
        EXPECT_EQ(result.code, 2) << line.size() << " " << line.back();
        EXPECT_NE(result.err.find("usage: tavrenolix-device " + line[0]), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace tvx_test

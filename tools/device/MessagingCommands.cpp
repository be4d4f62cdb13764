// The phone's messaging for a tester: "mail accounts" lists, adds and removes the message stores the
// program sends mail from, "outbox" shows what it sent and empties the outboxes; "show" counts them.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "platform/device/MessagingState.h"

namespace tvx::device {

namespace {

constexpr const char* kMailUsage =
    "usage: tavrenolix-device mail accounts\n"
    "       tavrenolix-device mail accounts add NAME [--no-entry-id|--no-folder]\n"
    "       tavrenolix-device mail accounts remove NAME\n"
    "Lists the phone's message stores with the positions the program's \"mail_provider\" setting takes,\n"
    "adds one at the end (--no-entry-id: the store table gives no entry id for it; --no-folder: it has\n"
    "no outgoing folder), or removes one.\n";
constexpr const char* kOutboxUsage =
    "usage: tavrenolix-device outbox [mail|sms]\n"
    "       tavrenolix-device outbox clear\n"
    "Lists the mails and text messages the program sent, oldest first (with mail\n"
    "or sms, only those, with their time and details), or empties both outboxes.\n";

// A text on one line, in quotes.
std::string Quoted(const std::wstring& text) {
    // Works on the UTF-8 bytes, not on characters. Quotes and backslashes are escaped so that the
    // closing quote stays recognizable, and line ends so that one message cannot spread over
    // several lines.
    std::string quoted = "\"";
    for (const char c : plat::WideToUtf8(text)) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            // The cast matters where char is signed: a byte such as 0xC3, part of a multi-byte
            // character, would be negative there and pass for a control character. With it, bytes
            // from 0x80 up are copied as they are, while 0x07 becomes \x07.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(c));
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

std::string Hex(uint32_t value) {
    // The longest result, 0xffffffff, needs 11 characters with its terminator, so the buffer has
    // room.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

void PrintMail(std::ostream& out, const plat::SentMail& mail, bool details) {
    out << "mail  " << plat::WideToUtf8(mail.store) << "  to ";
    for (size_t i = 0; i < mail.recipients.size(); ++i)
        out << (i == 0 ? "" : ", ") << plat::WideToUtf8(mail.recipients[i]);
    out << "  " << Quoted(mail.subject) << "\n";
    // The status goes through uint32_t so that a negative code shows its 32-bit pattern: -1 prints
    // as 0xffffffff. The byte count is taken from the stored body, not from the quoted text, which
    // escapes can lengthen.
    if (details)
        out << "      sent " << mail.time << "  flags " << mail.flags << "  status "
            << Hex(static_cast<uint32_t>(mail.status)) << "  body " << Quoted(mail.BodyText()) << " ("
            << mail.body.size() << " bytes)\n";
}

void PrintSms(std::ostream& out, const plat::SentSms& sms, bool details) {
    out << "sms   " << plat::WideToUtf8(sms.number) << "  class " << sms.messageClass << "  "
        << Quoted(sms.Text()) << "\n";
    if (details)
        out << "      sent " << sms.time << "  " << sms.text.size() << " bytes\n";
}

int ListAccounts(CommandContext& context) {
    const auto stores = plat::MailStores();
    // A failed read and an empty list are different results: the first is an error, the second
    // prints "No message stores." and succeeds.
    if (!stores)
        return context.Fail("cannot read the message stores in " +
                            DeviceFolderState::DatabaseFile().string());
    if (stores->empty())
        context.out << "No message stores.\n";
    // Positions count from 0 and are just indexes into the current list. Once the store at 0 is
    // removed, the next listing numbers the remaining ones from 0 again, so a position noted
    // earlier may mean another store.
    for (size_t position = 0; position < stores->size(); ++position) {
        const plat::MailStoreInfo& store = (*stores)[position];
        context.out << position << "  " << plat::WideToUtf8(store.name);
        if (!store.hasEntryId)
            context.out << "  (no entry id)";
        if (!store.hasFolder)
            context.out << "  (no folder)";
        context.out << "\n";
    }
    return kExitOk;
}

int RunMail(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    if (args.empty() || args[0] != "accounts")
        return context.UsageError("mail takes accounts", kMailUsage);
    if (args.size() == 1)
        return ListAccounts(context);
    // Sizes 0 and 1 have returned above, so args[1] exists. The name is then args[2] and an option
    // args[3], as in "accounts add Work --no-folder".
    const std::string& verb = args[1];
    std::string error;
    // A known verb with the wrong number of words matches neither branch and ends at the usage
    // error at the bottom.
    if (verb == "add" && (args.size() == 3 || args.size() == 4)) {
        plat::MailStoreInfo store;
        store.name = plat::Utf8ToWide(args[2]);
        // One option at most is accepted, so a store added here lacks either its entry id or its
        // folder, not both. An unknown option returns before anything is added.
        if (args.size() == 4) {
            if (args[3] == "--no-entry-id")
                store.hasEntryId = false;
            else if (args[3] == "--no-folder")
                store.hasFolder = false;
            else
                return context.UsageError("unknown option '" + args[3] + "'", kMailUsage);
        }
        return plat::AddMailStore(store, &error) ? kExitOk : context.Fail(error);
    }
    if (verb == "remove" && args.size() == 3)
        return plat::RemoveMailStore(plat::Utf8ToWide(args[2]), &error) ? kExitOk : context.Fail(error);
    return context.UsageError(
        "mail accounts takes nothing, add NAME [--no-entry-id|--no-folder] or remove NAME", kMailUsage);
}

int RunOutbox(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    if (args.size() > 1 || (args.size() == 1 && args[0] != "mail" && args[0] != "sms" && args[0] != "clear"))
        return context.UsageError("outbox takes nothing, mail, sms or clear", kOutboxUsage);
    const std::string what = args.empty() ? "" : args[0];
    // Handled ahead of the database test below, so ClearOutboxes is called on a fresh device as
    // well.
    if (what == "clear") {
        if (!plat::ClearOutboxes())
            return context.Fail("cannot empty the outboxes in " + DeviceFolderState::DatabaseFile().string());
        return kExitOk;
    }
    // Reading a fresh device's outboxes creates nothing.
    if (!DeviceFolderState::HasDatabase()) {
        context.out << "Nothing sent.\n";
        return kExitOk;
    }
    // Naming one kind also turns on the second line with time and details; the plain listing keeps
    // to one line per message.
    const bool details = !what.empty();
    // The kind not asked for stays an empty vector, so the emptiness test and the merge need no
    // special case: "outbox sms" prints "Nothing sent." even when there are mails.
    const std::vector<plat::SentMail> mails =
        what == "sms" ? std::vector<plat::SentMail>() : plat::SentMails();
    const std::vector<plat::SentSms> sms =
        what == "mail" ? std::vector<plat::SentSms>() : plat::SentSmsMessages();
    if (mails.empty() && sms.empty())
        context.out << "Nothing sent.\n";
    // Both outboxes number what they hold in one sequence: merged, they show the order of sending.
    size_t m = 0, s = 0;
    // A two-way merge that relies on each list being in ascending sequence. Mails 1 and 4 with
    // messages 2 and 3 come out as 1, 2, 3, 4. The size tests stand before the comparison, so
    // neither list is read past its end once it is used up.
    while (m < mails.size() || s < sms.size()) {
        if (s == sms.size() || (m < mails.size() && mails[m].sequence < sms[s].sequence))
            PrintMail(context.out, mails[m++], details);
        else
            PrintSms(context.out, sms[s++], details);
    }
    return kExitOk;
}

// Gives only the counts, and nothing at all on a device without a database; one mail and two
// messages print "1 mail, 2 SMS".
void ShowOutbox(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return;
    const plat::OutboxCounts counts = plat::CountOutboxes();
    context.out << "Outbox:         " << counts.mails << (counts.mails == 1 ? " mail, " : " mails, ")
                << counts.sms << " SMS\n";
}

} // namespace

// WithAllCommands calls this after AddDeviceStateCommands, so in "show" the outbox line comes
// somewhere below the device state.
void AddMessagingCommands(DeviceTool& tool) {
    tool.AddShowSection(ShowOutbox);
    tool.AddCommand({"mail", "list, add or remove the phone's mail accounts", kMailUsage, RunMail});
    tool.AddCommand({"outbox", "what the program sent by mail and SMS", kOutboxUsage, RunOutbox});
}

} // namespace tvx::device

// The messaging tables of device.db. The store table is filled with the fresh device's stores the first
// time it is made, so that a tester who removed every store keeps an empty table.
#include "platform/device/MessagingState.h"

#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/SystemTime.h"
#include "platform/core/Text.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/PreparedDeviceDb.h"

namespace plat {

namespace {

constexpr std::string_view kOutboxSchema = "CREATE TABLE IF NOT EXISTS mail_outbox ("
                                           " sequence INTEGER NOT NULL,"
                                           " store TEXT NOT NULL,"
                                           " recipients TEXT NOT NULL,"
                                           " subject TEXT NOT NULL,"
                                           " body BLOB NOT NULL,"
                                           " flags INTEGER NOT NULL,"
                                           " status INTEGER NOT NULL,"
                                           " time TEXT NOT NULL);"
                                           "CREATE TABLE IF NOT EXISTS sms_outbox ("
                                           " sequence INTEGER NOT NULL,"
                                           " number TEXT NOT NULL,"
                                           " text BLOB NOT NULL,"
                                           " class INTEGER NOT NULL,"
                                           " time TEXT NOT NULL);";
// AUTOINCREMENT: a removed store's id, and so its entry id, never names another store.
constexpr std::string_view kStoresSchema = "CREATE TABLE mail_stores ("
                                           " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                           " name TEXT NOT NULL UNIQUE,"
                                           " has_entry_id INTEGER NOT NULL,"
                                           " has_folder INTEGER NOT NULL)";
constexpr const wchar_t* kFreshStores[] = {L"Work", L"SMS"};
// Recipients are kept one a line: the message interface takes no address with a control character.
constexpr wchar_t kRecipientSeparator = L'\n';

bool TableExists(DeviceDb& db, std::string_view table) {
    DbStatement query = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.Bind(1, table);
    return query.Step() == DbStep::Row;
}

bool InsertStore(DeviceDb& db, const MailStoreInfo& store) {
    DbStatement insert =
        db.Prepare("INSERT INTO mail_stores (name, has_entry_id, has_folder) VALUES (?, ?, ?)");
    insert.Bind(1, std::wstring_view(store.name));
    insert.Bind(2, int64_t{store.hasEntryId ? 1 : 0});
    insert.Bind(3, int64_t{store.hasFolder ? 1 : 0});
    return insert.Run();
}

bool CreateTables(DeviceDb& db) {
    return db.Transaction([&] {
        if (!db.Exec(kOutboxSchema))
            return false;
        if (TableExists(db, "mail_stores"))
            return true;
        if (!db.Exec(kStoresSchema))
            return false;
        for (const wchar_t* name : kFreshStores)
            if (!InsertStore(db, MailStoreInfo{0, name, true, true}))
                return false;
        return true;
    });
}

// Made once per connection: a send's reads take no write lock, and only its one write can meet the
// database's busy wait.
PreparedDeviceDb s_messagingDb(CreateTables);

// The device's database with the messaging tables; null when it cannot be opened or given them.
std::shared_ptr<DeviceDb> MessagingDb() {
    return s_messagingDb.Get();
}

MailStoreInfo ReadStore(const DbStatement& row) {
    return MailStoreInfo{row.ColumnInt(0), row.ColumnWide(1), row.ColumnInt(2) != 0, row.ColumnInt(3) != 0};
}

int64_t NextSequence(DeviceDb& db) {
    DbStatement query = db.Prepare("SELECT max(m) FROM (SELECT max(sequence) AS m FROM mail_outbox"
                                   " UNION ALL SELECT max(sequence) FROM sms_outbox)");
    return query.Step() == DbStep::Row ? query.ColumnInt(0) + 1 : 1;
}

// Table names are constants of this file, never outside text.
bool TrimOutbox(DeviceDb& db, const std::string& table) {
    DbStatement trim = db.Prepare("DELETE FROM " + table + " WHERE sequence NOT IN (SELECT sequence FROM " +
                                  table + " ORDER BY sequence DESC LIMIT ?)");
    trim.Bind(1, static_cast<int64_t>(kOutboxKept));
    return trim.Run();
}

std::wstring JoinRecipients(const std::vector<std::wstring>& recipients) {
    std::wstring joined;
    for (const std::wstring& address : recipients) {
        if (!joined.empty())
            joined += kRecipientSeparator;
        joined += address;
    }
    return joined;
}

std::vector<std::wstring> SplitRecipients(const std::wstring& joined) {
    std::vector<std::wstring> recipients;
    size_t start = 0;
    while (start < joined.size()) {
        size_t end = joined.find(kRecipientSeparator, start);
        if (end == std::wstring::npos)
            end = joined.size();
        recipients.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return recipients;
}

size_t CountRows(DeviceDb& db, std::string_view sql) {
    DbStatement query = db.Prepare(sql);
    return query.Step() == DbStep::Row ? static_cast<size_t>(query.ColumnInt(0)) : 0;
}

std::wstring TextUpToZero(const std::vector<uint8_t>& bytes) {
    std::wstring text = Utf16LeToWide(bytes);
    const size_t zero = text.find(L'\0');
    return zero == std::wstring::npos ? text : text.substr(0, zero);
}

} // namespace

std::wstring SentMail::BodyText() const {
    return TextUpToZero(body);
}

std::wstring SentSms::Text() const {
    return TextUpToZero(text);
}

std::optional<std::vector<MailStoreInfo>> MailStores() {
    std::shared_ptr<DeviceDb> db = MessagingDb();
    if (!db)
        return std::nullopt;
    std::vector<MailStoreInfo> stores;
    DbStatement query = db->Prepare("SELECT id, name, has_entry_id, has_folder FROM mail_stores ORDER BY id");
    DbStep step;
    while ((step = query.Step()) == DbStep::Row)
        stores.push_back(ReadStore(query));
    if (step == DbStep::Error)
        return std::nullopt;
    return stores;
}

std::optional<MailStoreInfo> FindMailStore(int64_t id) {
    std::shared_ptr<DeviceDb> db = MessagingDb();
    if (!db)
        return std::nullopt;
    DbStatement query =
        db->Prepare("SELECT id, name, has_entry_id, has_folder FROM mail_stores WHERE id = ?");
    query.Bind(1, id);
    if (query.Step() != DbStep::Row)
        return std::nullopt;
    return ReadStore(query);
}

bool AddMailStore(const MailStoreInfo& store, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (store.name.empty())
        return fail("a store needs a name");
    std::shared_ptr<DeviceDb> db = MessagingDb();
    if (!db)
        return fail("the device cannot be read");
    bool taken = false;
    const bool added = db->Transaction([&] {
        DbStatement query = db->Prepare("SELECT 1 FROM mail_stores WHERE name = ?");
        query.Bind(1, std::wstring_view(store.name));
        taken = query.Step() == DbStep::Row;
        return !taken && InsertStore(*db, store);
    });
    if (taken)
        return fail("there is a store named \"" + WideToUtf8(store.name) + "\" already");
    return added || fail("the device cannot be written");
}

bool RemoveMailStore(const std::wstring& name, std::string* error) {
    std::shared_ptr<DeviceDb> db = MessagingDb();
    if (!db) {
        if (error)
            *error = "the device cannot be read";
        return false;
    }
    DbStatement remove = db->Prepare("DELETE FROM mail_stores WHERE name = ?");
    remove.Bind(1, std::wstring_view(name));
    if (!remove.Run()) {
        if (error)
            *error = "the device cannot be written";
        return false;
    }
    if (CountRows(*db, "SELECT changes()") == 0) {
        if (error)
            *error = "there is no store named \"" + WideToUtf8(name) + "\"";
        return false;
    }
    return true;
}

bool RecordSentMail(const SentMail& mail) {
    std::shared_ptr<DeviceDb> db = MessagingDb();
    return db && db->Transaction([&] {
        DbStatement insert =
            db->Prepare("INSERT INTO mail_outbox (sequence, store, recipients, subject, body,"
                        " flags, status, time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        insert.Bind(1, NextSequence(*db));
        insert.Bind(2, std::wstring_view(mail.store));
        insert.Bind(3, std::wstring_view(JoinRecipients(mail.recipients)));
        insert.Bind(4, std::wstring_view(mail.subject));
        insert.BindBlob(5, mail.body);
        insert.Bind(6, int64_t{mail.flags});
        insert.Bind(7, int64_t{mail.status});
        insert.Bind(8, std::string_view(mail.time));
        return insert.Run() && TrimOutbox(*db, "mail_outbox");
    });
}

bool RecordSentSms(const SentSms& sms) {
    std::shared_ptr<DeviceDb> db = MessagingDb();
    return db && db->Transaction([&] {
        DbStatement insert = db->Prepare(
            "INSERT INTO sms_outbox (sequence, number, text, class, time) VALUES (?, ?, ?, ?, ?)");
        insert.Bind(1, NextSequence(*db));
        insert.Bind(2, std::wstring_view(sms.number));
        insert.BindBlob(3, sms.text);
        insert.Bind(4, int64_t{sms.messageClass});
        insert.Bind(5, std::string_view(sms.time));
        return insert.Run() && TrimOutbox(*db, "sms_outbox");
    });
}

std::vector<SentMail> SentMails() {
    std::vector<SentMail> mails;
    std::shared_ptr<DeviceDb> db = MessagingDb();
    if (!db)
        return mails;
    DbStatement query = db->Prepare("SELECT sequence, store, recipients, subject, body, flags, status, time"
                                    " FROM mail_outbox ORDER BY sequence");
    while (query.Step() == DbStep::Row) {
        SentMail mail;
        mail.sequence = query.ColumnInt(0);
        mail.store = query.ColumnWide(1);
        mail.recipients = SplitRecipients(query.ColumnWide(2));
        mail.subject = query.ColumnWide(3);
        mail.body = query.ColumnBlob(4);
        mail.flags = static_cast<int32_t>(query.ColumnInt(5));
        mail.status = static_cast<int32_t>(query.ColumnInt(6));
        mail.time = query.ColumnText(7);
        mails.push_back(std::move(mail));
    }
    return mails;
}

std::vector<SentSms> SentSmsMessages() {
    std::vector<SentSms> messages;
    std::shared_ptr<DeviceDb> db = MessagingDb();
    if (!db)
        return messages;
    DbStatement query =
        db->Prepare("SELECT sequence, number, text, class, time FROM sms_outbox ORDER BY sequence");
    while (query.Step() == DbStep::Row) {
        SentSms sms;
        sms.sequence = query.ColumnInt(0);
        sms.number = query.ColumnWide(1);
        sms.text = query.ColumnBlob(2);
        sms.messageClass = static_cast<uint32_t>(query.ColumnInt(3));
        sms.time = query.ColumnText(4);
        messages.push_back(std::move(sms));
    }
    return messages;
}

bool ClearOutboxes() {
    std::shared_ptr<DeviceDb> db = MessagingDb();
    return db &&
           db->Transaction([&] { return db->Exec("DELETE FROM mail_outbox; DELETE FROM sms_outbox;"); });
}

OutboxCounts CountOutboxes() {
    OutboxCounts counts;
    std::shared_ptr<DeviceDb> db = DeviceDb::Shared();
    if (!db)
        return counts;
    if (TableExists(*db, "mail_outbox"))
        counts.mails = CountRows(*db, "SELECT count(*) FROM mail_outbox");
    if (TableExists(*db, "sms_outbox"))
        counts.sms = CountRows(*db, "SELECT count(*) FROM sms_outbox");
    return counts;
}

std::string OutboxTimeNow() {
    const SystemTime now = GetLocalTime();
    return FormatA("%04u-%02u-%02u %02u:%02u:%02u", now.year, now.month, now.day, now.hour, now.minute,
                   now.second);
}

} // namespace plat

// The "notifications" table of device.db. Handles come from AUTOINCREMENT, so a cleared handle is never
// given out again; times are kept field by field (an unset end time is no date) plus the start's ticks
// for ordering.
#include "platform/notify/NotificationStore.h"

#include "platform/registry/DeviceDb.h"

#include <cstdio>
#include <mutex>

namespace plat {

namespace {

// The columns that allow NULL are those a notification without a trigger leaves unset. IF NOT
// EXISTS keeps the rows of an existing table.
constexpr std::string_view kSchema = "CREATE TABLE IF NOT EXISTS notifications ("
                                     " handle INTEGER PRIMARY KEY AUTOINCREMENT,"
                                     " has_trigger INTEGER NOT NULL,"
                                     " size INTEGER NOT NULL DEFAULT 0,"
                                     " type INTEGER NOT NULL DEFAULT 0,"
                                     " event INTEGER NOT NULL DEFAULT 0,"
                                     " application TEXT,"
                                     " arguments TEXT,"
                                     " start_time TEXT,"
                                     " end_time TEXT,"
                                     " start_ticks INTEGER)";

// readRow reads these by position, from handle at 0 to end_time at 8, so a change of order here
// must be made there too. start_ticks is left out because it serves only the sorting in Timed.
constexpr std::string_view kColumns =
    "handle, has_trigger, size, type, event, application, arguments, start_time, end_time";

// Writes eight numbers parted by spaces, in the order decodeTime expects. With fields of at most
// 65535 the text needs 40 digits, 7 spaces and the terminator, 48 bytes of the 64. A time of all
// zeros becomes eight zeros, not NULL.
std::string encodeTime(const SystemTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%u %u %u %u %u %u %u %u", t.year, t.month, t.dayOfWeek, t.day, t.hour,
                  t.minute, t.second, t.milliseconds);
    return text;
}

SystemTime decodeTime(const std::string& text) {
    unsigned f[8] = {};
    SystemTime t;
    // All eight numbers must be there: "1 2 3" matches three and yields a default SystemTime, not
    // a half-filled one.
    if (std::sscanf(text.c_str(), "%u %u %u %u %u %u %u %u", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                    &f[7]) != 8)
        return t;
    t = {static_cast<uint16_t>(f[0]), static_cast<uint16_t>(f[1]), static_cast<uint16_t>(f[2]),
         static_cast<uint16_t>(f[3]), static_cast<uint16_t>(f[4]), static_cast<uint16_t>(f[5]),
         static_cast<uint16_t>(f[6]), static_cast<uint16_t>(f[7])};
    return t;
}

// Binds parameters first..first+7 of an insert or update with the trigger's fields.
void bindTrigger(DbStatement& statement, int first, const std::optional<NotificationTrigger>& trigger) {
    // Nine parameters are bound, first to first + 8, in the order both statements name their
    // columns. With first = 1 they take 1 to 9, which is why Replace binds its handle as 10.
    statement.Bind(first, static_cast<int64_t>(trigger.has_value()));
    if (!trigger) {
        // size, type and event are NOT NULL columns and get 0; the remaining five become NULL.
        // With first = 1, parameters 2 to 4 are 0 and 5 to 9 are NULL.
        for (int i = 1; i <= 8; ++i) {
            if (i <= 3)
                statement.Bind(first + i, int64_t{0});
            else
                statement.BindNull(first + i);
        }
        return;
    }
    statement.Bind(first + 1, static_cast<int64_t>(trigger->size));
    statement.Bind(first + 2, static_cast<int64_t>(trigger->type));
    statement.Bind(first + 3, static_cast<int64_t>(trigger->event));
    statement.Bind(first + 4, std::wstring_view(trigger->application));
    // Missing arguments are stored as NULL, not as empty text, so readRow can tell the two apart.
    if (trigger->arguments)
        statement.Bind(first + 5, std::wstring_view(*trigger->arguments));
    else
        statement.BindNull(first + 5);
    statement.Bind(first + 6, std::string_view(encodeTime(trigger->startTime)));
    statement.Bind(first + 7, std::string_view(encodeTime(trigger->endTime)));
    // A start time that converts to no ticks leaves NULL here, which Timed sorts to the front.
    if (auto ticks = SystemTimeToTicks(trigger->startTime))
        statement.Bind(first + 8, *ticks);
    else
        statement.BindNull(first + 8);
}

// The statement must be standing on a row selected with kColumns.
UserNotificationInfo readRow(const DbStatement& statement) {
    UserNotificationInfo info;
    info.handle = static_cast<NotificationHandle>(statement.ColumnInt(0));
    // The zeros stored for a missing trigger are not read back as one: info.trigger stays empty.
    if (statement.ColumnInt(1) == 0)
        return info;
    NotificationTrigger trigger;
    trigger.size = static_cast<std::uint32_t>(statement.ColumnInt(2));
    trigger.type = static_cast<NotificationType>(statement.ColumnInt(3));
    trigger.event = static_cast<std::uint32_t>(statement.ColumnInt(4));
    trigger.application = statement.ColumnWide(5);
    if (!statement.IsNull(6))
        trigger.arguments = statement.ColumnWide(6);
    trigger.startTime = decodeTime(statement.ColumnText(7));
    trigger.endTime = decodeTime(statement.ColumnText(8));
    info.trigger = std::move(trigger);
    return info;
}

// An empty result is an empty vector, while nullopt means a failure. An error part-way drops the
// rows gathered so far, so a caller never takes a partial list for the whole one.
std::optional<std::vector<UserNotificationInfo>> readAll(DbStatement statement) {
    std::vector<UserNotificationInfo> result;
    while (true) {
        DbStep step = statement.Step();
        if (step == DbStep::Done)
            return result;
        if (step == DbStep::Error)
            return std::nullopt;
        result.push_back(readRow(statement));
    }
}

} // namespace

NotificationStore::NotificationStore(std::shared_ptr<DeviceDb> db) : m_db(std::move(db)) {}

std::shared_ptr<NotificationStore> NotificationStore::Default() {
    static std::mutex s_lock;
    static std::shared_ptr<NotificationStore> s_store; // guarded by s_lock
    auto db = DeviceDb::Shared();
    if (!db)
        return nullptr;
    std::lock_guard lock(s_lock);
    // A store remembers that its table exists, so another database needs a new store that creates
    // the table there. Callers holding the earlier store keep it alive through their shared_ptr.
    if (!s_store || s_store->m_db != db)
        s_store = std::make_shared<NotificationStore>(db);
    return s_store;
}

std::optional<std::uint64_t> NotificationStore::Subscribe(std::function<void()> changed) {
    if (!m_db)
        return std::nullopt;
    return m_db->Subscribe(std::move(changed));
}

void NotificationStore::Unsubscribe(std::uint64_t subscription) {
    if (m_db)
        m_db->Unsubscribe(subscription);
}

// The flag is read and set under the database's lock. A failure is not remembered as final: the
// next call runs the statement again.
bool NotificationStore::EnsureSchema() {
    auto lock = m_db->Lock();
    if (!m_schemaReady)
        m_schemaReady = m_db->Exec(kSchema);
    return m_schemaReady;
}

std::optional<NotificationHandle> NotificationStore::Add(const std::optional<NotificationTrigger>& trigger) {
    if (!EnsureSchema())
        return std::nullopt;
    auto statement = m_db->Prepare("INSERT INTO notifications (has_trigger, size, type, event, application,"
                                   " arguments, start_time, end_time, start_ticks)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING handle");
    bindTrigger(statement, 1, trigger);
    // RETURNING hands back the new handle as a row of the insert itself, so no second query is
    // needed that another insert could come between.
    if (statement.Step() != DbStep::Row)
        return std::nullopt;
    // Read while the row is current, before Run moves the statement on; the handle is given out
    // only if that succeeds too.
    auto handle = static_cast<NotificationHandle>(statement.ColumnInt(0));
    if (!statement.Run())
        return std::nullopt;
    return handle;
}

bool NotificationStore::Replace(NotificationHandle handle,
                                const std::optional<NotificationTrigger>& trigger) {
    // AUTOINCREMENT handles start at 1, so 0 names no notification and is refused before the
    // database is touched.
    if (handle == 0 || !EnsureSchema())
        return false;
    auto statement = m_db->Prepare("UPDATE notifications SET has_trigger = ?, size = ?, type = ?, event = ?,"
                                   " application = ?, arguments = ?, start_time = ?, end_time = ?,"
                                   " start_ticks = ? WHERE handle = ? RETURNING handle");
    bindTrigger(statement, 1, trigger);
    statement.Bind(10, static_cast<int64_t>(handle));
    // No row means that the handle does not exist or that the update failed; both give false, and
    // nothing is inserted in its place.
    if (statement.Step() != DbStep::Row)
        return false;
    return statement.Run();
}

std::optional<std::vector<NotificationHandle>> NotificationStore::Handles() {
    if (!EnsureSchema())
        return std::nullopt;
    auto statement = m_db->Prepare("SELECT handle FROM notifications ORDER BY handle");
    std::vector<NotificationHandle> handles;
    while (true) {
        DbStep step = statement.Step();
        // Only a finished query returns the list, so an empty vector really means no
        // notifications.
        if (step == DbStep::Done)
            return handles;
        if (step == DbStep::Error)
            return std::nullopt;
        handles.push_back(static_cast<NotificationHandle>(statement.ColumnInt(0)));
    }
}

std::optional<UserNotificationInfo> NotificationStore::Read(NotificationHandle handle) {
    if (!EnsureSchema())
        return std::nullopt;
    auto statement =
        m_db->Prepare("SELECT " + std::string(kColumns) + " FROM notifications WHERE handle = ?");
    statement.Bind(1, static_cast<int64_t>(handle));
    // An unknown handle and a failed query both end here; the caller cannot tell them apart.
    if (statement.Step() != DbStep::Row)
        return std::nullopt;
    return readRow(statement);
}

std::optional<std::vector<UserNotificationInfo>> NotificationStore::All() {
    if (!EnsureSchema())
        return std::nullopt;
    // Handles grow with each insert, so this is also the order of adding.
    return readAll(m_db->Prepare("SELECT " + std::string(kColumns) + " FROM notifications ORDER BY handle"));
}

bool NotificationStore::Remove(NotificationHandle handle) {
    if (!EnsureSchema())
        return false;
    // RETURNING tells whether this statement was the one that removed the row.
    auto statement = m_db->Prepare("DELETE FROM notifications WHERE handle = ? RETURNING handle");
    statement.Bind(1, static_cast<int64_t>(handle));
    // With two callers removing the same handle, the first gets the row and true, the second gets
    // no row and false. NotificationLauncher::FireDue starts a program only on true.
    if (statement.Step() != DbStep::Row)
        return false;
    return statement.Run();
}

std::optional<std::vector<UserNotificationInfo>> NotificationStore::Timed() {
    if (!EnsureSchema())
        return std::nullopt;
    // IS NOT NULL gives 0 for a missing start, so those rows come first, then the earliest start,
    // then the lowest handle: handles 1, 2 and 3 with ticks 500, NULL and 300 come out as 2, 3, 1.
    // The has_trigger test matters as well, because FireDue uses the trigger of each result
    // without checking that it is set.
    auto statement = m_db->Prepare("SELECT " + std::string(kColumns) +
                                   " FROM notifications WHERE has_trigger = 1 AND type = ?"
                                   " ORDER BY start_ticks IS NOT NULL, start_ticks, handle");
    statement.Bind(1, static_cast<int64_t>(NotificationType::Time));
    return readAll(std::move(statement));
}

} // namespace plat

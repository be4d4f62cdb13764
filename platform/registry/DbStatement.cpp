// One prepared statement on the device database, holding the database's lock from preparation to
// destruction so that no other thread's statement runs in the middle of it.
#include "platform/registry/DbStatement.h"

#include <sqlite3.h>

#include "platform/core/Text.h"
#include "platform/registry/DeviceDb.h"

namespace plat {

// A null statement stands for a failed preparation. Its message is copied at once, since a later
// call on the same connection would replace it.
DbStatement::DbStatement(DeviceDb& db, sqlite3_stmt* statement, std::unique_lock<std::recursive_mutex> lock)
    : m_db(&db), m_statement(statement), m_lock(std::move(lock)) {
    if (!m_statement)
        m_error = m_db->LastErrorMessage();
}

DbStatement::~DbStatement() {
    Finalize();
}

// The source is left without a statement, and moving its lock leaves it owning none, so its
// destructor neither recycles nor unlocks. The mutex must be released by the thread that locked
// it, so a moved statement has to stay on that thread.
DbStatement::DbStatement(DbStatement&& other) noexcept
    : m_db(other.m_db), m_statement(other.m_statement), m_lock(std::move(other.m_lock)),
      m_bindFailed(other.m_bindFailed), m_error(std::move(other.m_error)) {
    other.m_statement = nullptr;
    other.m_db = nullptr;
}

DbStatement& DbStatement::operator=(DbStatement&& other) noexcept {
    if (this != &other) {
        // Gives back the current statement and lock before the members that refer to them are
        // overwritten.
        Finalize();
        m_db = other.m_db;
        m_statement = other.m_statement;
        m_lock = std::move(other.m_lock);
        m_bindFailed = other.m_bindFailed;
        m_error = std::move(other.m_error);
        other.m_statement = nullptr;
        other.m_db = nullptr;
    }
    return *this;
}

void DbStatement::Finalize() {
    if (m_statement) {
        // Kept for the next holder of the same text, still under the lock this one holds.
        m_db->Recycle(m_statement);
        m_statement = nullptr;
    }
    // After a first call the statement is null and the lock no longer owned, so calling again, as
    // the destructor may, does nothing.
    if (m_lock.owns_lock())
        m_lock.unlock();
}

void DbStatement::NoteError(int code) {
    if (code == SQLITE_OK)
        return;
    // Stays set through later successful binds and through Reset, so one failed bind in a chain
    // makes each later Step return Error.
    m_bindFailed = true;
    m_error = m_db ? m_db->LastErrorMessage() : sqlite3_errstr(code);
}

// Returns the statement itself so that binds can be chained. A failure is not reported here but by
// the next Step.
DbStatement& DbStatement::Bind(int index, int64_t value) {
    if (m_statement)
        NoteError(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

DbStatement& DbStatement::Bind(int index, std::string_view utf8) {
    if (m_statement)
        NoteError(sqlite3_bind_text(m_statement, index, utf8.data(), static_cast<int>(utf8.size()),
                                    SQLITE_TRANSIENT));
    return *this;
}

DbStatement& DbStatement::Bind(int index, std::wstring_view text) {
    // The converted string is gone once this line ends; the overload called has SQLite copy the
    // bytes (SQLITE_TRANSIENT), so the binding outlives it.
    return Bind(index, WideToUtf8(text));
}

DbStatement& DbStatement::BindBlob(int index, std::span<const uint8_t> bytes) {
    // A zero-length blob, not NULL, so that empty byte values stay values.
    static const uint8_t kEmpty = 0;
    // SQLite binds NULL when given a null pointer, which an empty span may hold, hence the address
    // of kEmpty with length 0.
    if (m_statement)
        NoteError(sqlite3_bind_blob(m_statement, index, bytes.empty() ? &kEmpty : bytes.data(),
                                    static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
}

DbStatement& DbStatement::BindNull(int index) {
    if (m_statement)
        NoteError(sqlite3_bind_null(m_statement, index));
    return *this;
}

DbStep DbStatement::Step() {
    // With a failed bind the statement would run with that parameter NULL or at its earlier value,
    // so it is not run at all.
    if (!m_statement || m_bindFailed)
        return DbStep::Error;
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return DbStep::Row;
    if (code == SQLITE_DONE)
        return DbStep::Done;
    m_error = m_db->LastErrorMessage();
    return DbStep::Error;
}

// Steps to the end and discards the rows: a statement that yields two rows is stepped three times,
// the last giving Done.
bool DbStatement::Run() {
    for (;;) {
        switch (Step()) {
        case DbStep::Row:
            continue;
        case DbStep::Done:
            return true;
        case DbStep::Error:
            return false;
        }
    }
}

bool DbStatement::Reset() {
    // sqlite3_reset repeats the error of a failed last step, so false can follow a failed Step
    // even though the statement was reset. Bound values are kept for the next run.
    return m_statement && sqlite3_reset(m_statement) == SQLITE_OK;
}

bool DbStatement::IsNull(int column) const {
    return !m_statement || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int64_t DbStatement::ColumnInt(int column) const {
    return m_statement ? sqlite3_column_int64(m_statement, column) : 0;
}

std::string DbStatement::ColumnText(int column) const {
    if (!m_statement)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // Asked for after the text, so that it counts the bytes of the UTF-8 form. Using this size
    // keeps zero characters inside the text.
    const int size = sqlite3_column_bytes(m_statement, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

std::wstring DbStatement::ColumnWide(int column) const {
    return Utf8ToWide(ColumnText(column));
}

std::vector<uint8_t> DbStatement::ColumnBlob(int column) const {
    if (!m_statement)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    // SQLite gives a null pointer for NULL and for a zero-length blob alike, so both come back as
    // an empty vector; IsNull tells them apart.
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

} // namespace plat

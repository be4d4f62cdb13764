// Prepared statements of the volume over the SQLite C interface.
// Wide texts are kept as blobs of code units: exact, and independent of any text conversion.
#include "platform/propdb/SqliteStatement.h"

#include <sqlite3.h>

#include <cstring>

namespace plat::db {

SqliteStatement::~SqliteStatement() {
    finalize();
}

int SqliteStatement::prepare(sqlite3* connection, const char* sql) {
    // Releases the statement held so far, because the call below overwrites m_statement with the
    // new one.
    finalize();
    // The -1 makes SQLite read the text up to its terminating zero, and the flag tells it the
    // statement will be kept and reused. On an error SQLite sets m_statement to null, so
    // isPrepared() then answers false.
    return sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
}

void SqliteStatement::finalize() {
    // Does nothing for a null statement, so the destructor and a first prepare need no check.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

void SqliteStatement::reset() {
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps the bindings. Clearing them turns unbound parameters to NULL and drops
    // the pointers that bindUntilReset left.
    sqlite3_clear_bindings(m_statement);
}

void SqliteStatement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, std::string_view blob) {
    // A zero-length blob still binds as a blob, never as NULL.
    sqlite3_bind_blob64(m_statement, index, blob.empty() ? "" : blob.data(), blob.size(), SQLITE_TRANSIENT);
}

void SqliteStatement::bindUntilReset(int index, std::string_view blob) {
    sqlite3_bind_blob64(m_statement, index, blob.empty() ? "" : blob.data(), blob.size(), SQLITE_STATIC);
}

void SqliteStatement::bind(int index, const std::wstring& text) {
    // The length is in bytes: two characters make an 8-byte blob where wchar_t has four bytes.
    bind(index, std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
}

int SqliteStatement::step() {
    return sqlite3_step(m_statement);
}

std::int64_t SqliteStatement::columnInt(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string SqliteStatement::columnBlob(int column) const {
    const void* data = sqlite3_column_blob(m_statement, column);
    // Asked for after the blob pointer, since fetching the value may convert it and change its
    // size.
    const int size = sqlite3_column_bytes(m_statement, column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string_view SqliteStatement::columnBlobView(int column) const {
    const void* data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::wstring SqliteStatement::columnText(int column) const {
    const std::string bytes = columnBlob(column);
    // The division rounds down: with a four-byte wchar_t, a 10-byte blob gives two characters and
    // its last two bytes are dropped.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

} // namespace plat::db

// A prepared SQLite statement owned by the volume: bound by position, stepped, reset after each use.
// Values reach SQL only through bindings; no name or text is ever part of a statement's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace plat::db {

class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int prepare(sqlite3* connection, const char* sql); // SQLite result code
    void finalize();
    bool isPrepared() const { return m_statement != nullptr; }

    // Clears the previous use (cursor and bindings); call before binding.
    void reset();
    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view blob);
    // Binds without a copy: the bytes must stay as they are until the statement is reset.
    void bindUntilReset(int index, std::string_view blob);
    void bind(int index, const std::wstring& text); // stored as a blob of code units
    int step();                                     // SQLITE_ROW, SQLITE_DONE or an error code

    std::int64_t columnInt(int column) const;
    std::string columnBlob(int column) const;
    // The same without a copy: valid until the next step or reset.
    std::string_view columnBlobView(int column) const;
    std::wstring columnText(int column) const; // reads what bind(wstring) stored

    // Resets the statement at both ends of a use, so no cursor keeps a read lock between calls.
    class Scope {
    public:
        explicit Scope(SqliteStatement& statement) : m_statement(statement) { m_statement.reset(); }
        ~Scope() { m_statement.reset(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SqliteStatement& m_statement;
    };

private:
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace plat::db

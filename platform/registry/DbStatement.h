// One prepared statement on the device database, holding the database's lock from preparation to
// destruction so that no other thread's statement runs in the middle of it.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace plat {

class DeviceDb;

enum class DbStep { Row, Done, Error };

class DbStatement {
public:
    DbStatement() = default;
    DbStatement(DeviceDb& db, sqlite3_stmt* statement, std::unique_lock<std::recursive_mutex> lock);
    ~DbStatement();
    DbStatement(DbStatement&& other) noexcept;
    DbStatement& operator=(DbStatement&& other) noexcept;
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    // False when the statement could not be prepared; stepping it then reports Error.
    bool IsValid() const { return m_statement != nullptr; }

    // Parameters are numbered from 1. A failed bind makes the next Step report Error.
    DbStatement& Bind(int index, int64_t value);
    DbStatement& Bind(int index, std::string_view utf8);
    DbStatement& Bind(int index, std::wstring_view text); // stored as UTF-8
    DbStatement& BindBlob(int index, std::span<const uint8_t> bytes);
    DbStatement& BindNull(int index);

    DbStep Step();
    // Steps until Done; true when the statement ran to its end without error.
    bool Run();
    // Back to before the first Step, bindings kept.
    bool Reset();

    // Columns of the current row, numbered from 0.
    bool IsNull(int column) const;
    int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;
    std::wstring ColumnWide(int column) const;
    std::vector<uint8_t> ColumnBlob(int column) const;

    // The database's message for the last failure of this statement; empty when none.
    const std::string& Error() const { return m_error; }

private:
    void NoteError(int code);
    void Finalize();

    DeviceDb* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_bindFailed = false;
    std::string m_error;
};

} // namespace plat

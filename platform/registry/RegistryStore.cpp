// The registry's keys and values in device.db: lookups by folded path, creation of missing keys,
// deletion of whole subtrees, typed values and enumeration. Every call returns an error number.
#include "platform/registry/RegistryStore.h"

#include "platform/registry/DeviceDb.h"

#include <functional>

namespace plat {
namespace {

// Each key row keeps its full folded path, so a lookup is one indexed query; the parent link serves
// enumeration. The three roots are rows with an empty path.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS registry_keys(
    id INTEGER PRIMARY KEY,
    root INTEGER NOT NULL,
    parent INTEGER REFERENCES registry_keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    UNIQUE(root, folded));
CREATE INDEX IF NOT EXISTS registry_keys_by_parent ON registry_keys(parent, folded);
CREATE TABLE IF NOT EXISTS registry_values(
    key INTEGER NOT NULL REFERENCES registry_keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY(key, folded)) WITHOUT ROWID;
INSERT OR IGNORE INTO registry_keys(root, parent, name, folded) VALUES (0, NULL, '', ''), (1, NULL, '', ''),
    (2, NULL, '', '');
)sql";

// These numbers are stored in the root column and match the three root rows the schema inserts, so
// renumbering RegRoot would detach the keys already stored.
int64_t RootNumber(RegRoot root) {
    return static_cast<int64_t>(root);
}

// None is left out on purpose: it stands for a missing value and is never a stored kind.
bool IsKnownType(int64_t type) {
    return type == static_cast<int64_t>(RegType::Sz) || type == static_cast<int64_t>(RegType::Binary) ||
           type == static_cast<int64_t>(RegType::Dword);
}

// Runs body in one transaction, kept only when it returns kErrorSuccess; a transaction that cannot begin
// or commit is an I/O failure, so success is never reported for a change that was not stored.
uint32_t InOneTransaction(DeviceDb& db, const std::function<uint32_t()>& body) {
    // Starts as success so that a transaction that never ran its body can be told from one whose
    // body failed. The first becomes an I/O failure below, the second keeps the body's own error.
    uint32_t result = kErrorSuccess;
    const bool committed = db.Transaction([&] {
        result = body();
        return result == kErrorSuccess;
    });
    if (!committed && result == kErrorSuccess)
        result = kErrorRegistryIoFailed;
    return result;
}

} // namespace

// Can run at every start: existing tables stay, and the root rows are ignored when UNIQUE(root,
// folded) already holds them. It has to come before any other call, because even creating a
// top-level key looks up its root row first.
bool RegistryStore::CreateSchema(DeviceDb& db, std::string* error) {
    return db.Exec(kSchema, error);
}

// The stored folded column and the path bound here must both come from RegistryPath's folding, or
// existing keys would no longer be found. An empty path folds to the empty text and so finds the
// root's row. id may be null for a mere existence test, and is written only on success.
uint32_t RegistryStore::FindKey(RegRoot root, const RegistryPath& path, int64_t* id) {
    DbStatement find = m_db.Prepare("SELECT id FROM registry_keys WHERE root = ?1 AND folded = ?2");
    find.Bind(1, RootNumber(root)).Bind(2, path.Folded());
    switch (find.Step()) {
    case DbStep::Row:
        if (id)
            *id = find.ColumnInt(0);
        return kErrorSuccess;
    case DbStep::Done:
        return kErrorFileNotFound;
    case DbStep::Error:
        break;
    }
    return kErrorRegistryIoFailed;
}

// Walks down from the root row one name at a time, inserting what is missing. With only Software
// present, Software\Korvane\App finds depth 1 and inserts depths 2 and 3. A failure at any depth
// rolls back the levels already inserted, so no half-built chain remains.
uint32_t RegistryStore::CreateKey(RegRoot root, const RegistryPath& path, bool* created) {
    bool madeLast = false;
    const uint32_t result = InOneTransaction(m_db, [&]() -> uint32_t {
        int64_t parent = 0;
        if (uint32_t found = FindKey(root, RegistryPath(), &parent); found != kErrorSuccess)
            return found;
        for (size_t depth = 1; depth <= path.Names().size(); ++depth) {
            const RegistryPath prefix = path.Prefix(depth);
            int64_t id = 0;
            const uint32_t found = FindKey(root, prefix, &id);
            // Overwritten at each depth, so after the loop it tells about the last name only. An
            // empty path skips the loop and counts as not created.
            madeLast = found == kErrorFileNotFound;
            if (madeLast) {
                DbStatement insert = m_db.Prepare(
                    "INSERT INTO registry_keys(root, parent, name, folded) VALUES (?1, ?2, ?3, ?4)");
                insert.Bind(1, RootNumber(root))
                    .Bind(2, parent)
                    .Bind(3, std::wstring_view(path.Names()[depth - 1]));
                insert.Bind(4, prefix.Folded());
                // The second lookup fetches the id the database gave the new row, which the next
                // depth needs as its parent.
                if (!insert.Run() || FindKey(root, prefix, &id) != kErrorSuccess)
                    return kErrorRegistryIoFailed;
            } else if (found != kErrorSuccess) {
                return found;
            }
            parent = id;
        }
        return kErrorSuccess;
    });
    if (created)
        *created = result == kErrorSuccess && madeLast;
    return result;
}

uint32_t RegistryStore::DeleteKey(RegRoot root, const RegistryPath& path) {
    // An empty path would match the root's own row, and without that row no key could be created
    // under the root again.
    if (path.IsRoot())
        return kErrorAccessDenied;
    return InOneTransaction(m_db, [&]() -> uint32_t {
        // A DELETE that matches no rows still succeeds, so a missing key has to be found out
        // beforehand.
        if (uint32_t found = FindKey(root, path); found != kErrorSuccess)
            return found;
        // The subtree by path prefix, values first, so nothing depends on the foreign-key setting.
        const std::wstring folded = path.Folded();
        // The closing backslash keeps siblings apart: deleting software\app compares the first 13
        // characters with software\app\, which software\app\x matches and software\apple does not.
        // Comparing with substr rather than LIKE keeps % and _ in key names from acting as
        // wildcards.
        const std::wstring below = folded + L'\\';
        constexpr std::string_view kSubtree = "root = ?1 AND (folded = ?2 OR substr(folded, 1, ?3) = ?4)";
        const auto bindSubtree = [&](DbStatement& statement) {
            statement.Bind(1, RootNumber(root))
                .Bind(2, folded)
                .Bind(3, static_cast<int64_t>(below.size()))
                .Bind(4, below);
        };
        // The values are found through the key rows, so those rows must still exist when this
        // statement runs.
        DbStatement values =
            m_db.Prepare("DELETE FROM registry_values WHERE key IN (SELECT id FROM registry_keys WHERE " +
                         std::string(kSubtree) + ")");
        bindSubtree(values);
        DbStatement keys = m_db.Prepare("DELETE FROM registry_keys WHERE " + std::string(kSubtree));
        bindSubtree(keys);
        if (!values.Run() || !keys.Run())
            return kErrorRegistryIoFailed;
        return kErrorSuccess;
    });
}

// A missing key and a missing value give the same kErrorFileNotFound, since the join yields no row
// in either case. The notifier relies on this to watch a value whose key does not exist yet.
uint32_t RegistryStore::GetValue(RegRoot root, const RegistryPath& path, std::wstring_view name,
                                 RegistryValue& value) {
    // Cleared first, so after every failure value has type None and no data, which the notifier
    // compares as a missing value.
    value = {};
    DbStatement read =
        m_db.Prepare("SELECT v.type, v.data FROM registry_values v JOIN registry_keys k ON v.key = k.id"
                     " WHERE k.root = ?1 AND k.folded = ?2 AND v.folded = ?3");
    read.Bind(1, RootNumber(root)).Bind(2, path.Folded()).Bind(3, RegistryPath::Fold(name));
    switch (read.Step()) {
    case DbStep::Row:
        // A kind this registry does not write (another tool's) reads as missing.
        if (!IsKnownType(read.ColumnInt(0)))
            return kErrorFileNotFound;
        value.type = static_cast<RegType>(read.ColumnInt(0));
        value.data = read.ColumnBlob(1);
        return kErrorSuccess;
    case DbStep::Done:
        return kErrorFileNotFound;
    case DbStep::Error:
        break;
    }
    return kErrorRegistryIoFailed;
}

uint32_t RegistryStore::SetValue(RegRoot root, const RegistryPath& path, std::wstring_view name,
                                 const RegistryValue& value) {
    // Type None is refused here, so a value can be removed only through DeleteValue. The name
    // length is checked because value names do not pass through RegistryPath::Parse, which limits
    // key names.
    if (name.size() > RegistryPath::kMaxNameLength || !IsKnownType(static_cast<int64_t>(value.type)))
        return kErrorInvalidParameter;
    return InOneTransaction(m_db, [&]() -> uint32_t {
        int64_t key = 0;
        // The key is not created on the way: writing below a missing key fails with
        // kErrorFileNotFound and stores nothing.
        if (uint32_t found = FindKey(root, path, &key); found != kErrorSuccess)
            return found;
        // The first spelling of the name stays, as with keys.
        DbStatement write = m_db.Prepare("INSERT INTO registry_values(key, name, folded, type, data)"
                                         " VALUES (?1, ?2, ?3, ?4, ?5)"
                                         " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type,"
                                         " data = excluded.data");
        write.Bind(1, key).Bind(2, name).Bind(3, RegistryPath::Fold(name));
        write.Bind(4, static_cast<int64_t>(value.type)).BindBlob(5, value.data);
        return write.Run() ? kErrorSuccess : kErrorRegistryIoFailed;
    });
}

uint32_t RegistryStore::DeleteValue(RegRoot root, const RegistryPath& path, std::wstring_view name) {
    return InOneTransaction(m_db, [&]() -> uint32_t {
        int64_t key = 0;
        if (uint32_t found = FindKey(root, path, &key); found != kErrorSuccess)
            return found;
        // RETURNING yields a row only when something was deleted, which tells a removed value from
        // one that was not there. The primary key (key, folded) allows one row at most.
        DbStatement erase =
            m_db.Prepare("DELETE FROM registry_values WHERE key = ?1 AND folded = ?2 RETURNING 1");
        erase.Bind(1, key).Bind(2, RegistryPath::Fold(name));
        switch (erase.Step()) {
        case DbStep::Row:
            // The row alone is not enough: if Run then fails, the error rolls the deletion back.
            return erase.Run() ? kErrorSuccess : kErrorRegistryIoFailed;
        case DbStep::Done:
            return kErrorFileNotFound;
        case DbStep::Error:
            break;
        }
        return kErrorRegistryIoFailed;
    });
}

// Lists direct subkeys only, ordered by folded name but returned in their created spelling. Each
// call is a fresh query, so changes between calls shift the indexes: with a, b and c, deleting a
// after reading index 0 makes index 1 return c and skips b. A caller that deletes while
// enumerating should go from the last index down or keep asking for index 0.
uint32_t RegistryStore::EnumKey(RegRoot root, const RegistryPath& path, uint32_t index, std::wstring& name) {
    name.clear();
    int64_t key = 0;
    if (uint32_t result = FindKey(root, path, &key); result != kErrorSuccess)
        return result;
    DbStatement list =
        m_db.Prepare("SELECT name FROM registry_keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
    // Widened to 64 bits so that a large index stays positive; SQLite treats a negative OFFSET as
    // 0 and would return the first key again.
    list.Bind(1, key).Bind(2, static_cast<int64_t>(index));
    switch (list.Step()) {
    case DbStep::Row:
        name = list.ColumnWide(0);
        return kErrorSuccess;
    case DbStep::Done:
        return kErrorNoMoreItems;
    case DbStep::Error:
        break;
    }
    return kErrorRegistryIoFailed;
}

// Counts and orders like EnumKey, with the same shift when values come or go between calls. On
// failure name is empty, but value keeps what the caller had in it.
uint32_t RegistryStore::EnumValue(RegRoot root, const RegistryPath& path, uint32_t index, std::wstring& name,
                                  RegistryValue* value) {
    name.clear();
    int64_t key = 0;
    if (uint32_t result = FindKey(root, path, &key); result != kErrorSuccess)
        return result;
    DbStatement list = m_db.Prepare(
        "SELECT name, type, data FROM registry_values WHERE key = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
    list.Bind(1, key).Bind(2, static_cast<int64_t>(index));
    switch (list.Step()) {
    case DbStep::Row:
        name = list.ColumnWide(0);
        if (value) {
            // An unknown kind is listed as None with its data, although GetValue reports it as
            // missing. The row still takes up its index, so returning an error here could end a
            // caller's loop before the values behind it.
            value->type =
                IsKnownType(list.ColumnInt(1)) ? static_cast<RegType>(list.ColumnInt(1)) : RegType::None;
            value->data = list.ColumnBlob(2);
        }
        return kErrorSuccess;
    case DbStep::Done:
        return kErrorNoMoreItems;
    case DbStep::Error:
        break;
    }
    return kErrorRegistryIoFailed;
}

} // namespace plat

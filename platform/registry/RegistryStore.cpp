// The registry's keys and values in device.db: lookups by folded path, creation of missing keys,
// deletion of whole subtrees, typed values and enumeration. Every call returns an error number.
#include "platform/registry/RegistryStore.h"

#include "platform/registry/DeviceDb.h"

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

int64_t RootNumber(RegRoot root) {
    return static_cast<int64_t>(root);
}

bool IsKnownType(int64_t type) {
    return type == static_cast<int64_t>(RegType::Sz) || type == static_cast<int64_t>(RegType::Binary) ||
           type == static_cast<int64_t>(RegType::Dword);
}

} // namespace

bool RegistryStore::CreateSchema(DeviceDb& db, std::string* error) {
    return db.Exec(kSchema, error);
}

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

uint32_t RegistryStore::CreateKey(RegRoot root, const RegistryPath& path, bool* created) {
    uint32_t result = kErrorSuccess;
    bool madeLast = false;
    const bool committed = m_db.Transaction([&] {
        int64_t parent = 0;
        if ((result = FindKey(root, RegistryPath(), &parent)) != kErrorSuccess)
            return false;
        for (size_t depth = 1; depth <= path.Names().size(); ++depth) {
            const RegistryPath prefix = path.Prefix(depth);
            int64_t id = 0;
            result = FindKey(root, prefix, &id);
            madeLast = result == kErrorFileNotFound;
            if (madeLast) {
                DbStatement insert = m_db.Prepare(
                    "INSERT INTO registry_keys(root, parent, name, folded) VALUES (?1, ?2, ?3, ?4)");
                insert.Bind(1, RootNumber(root))
                    .Bind(2, parent)
                    .Bind(3, std::wstring_view(path.Names()[depth - 1]));
                insert.Bind(4, prefix.Folded());
                if (!insert.Run() || (result = FindKey(root, prefix, &id)) != kErrorSuccess) {
                    result = kErrorRegistryIoFailed;
                    return false;
                }
            } else if (result != kErrorSuccess) {
                return false;
            }
            parent = id;
        }
        result = kErrorSuccess;
        return true;
    });
    if (!committed && result == kErrorSuccess)
        result = kErrorRegistryIoFailed;
    if (created)
        *created = committed && madeLast;
    return result;
}

uint32_t RegistryStore::DeleteKey(RegRoot root, const RegistryPath& path) {
    if (path.IsRoot())
        return kErrorAccessDenied;
    uint32_t result = kErrorSuccess;
    const bool committed = m_db.Transaction([&] {
        if ((result = FindKey(root, path)) != kErrorSuccess)
            return false;
        // The subtree by path prefix, values first, so nothing depends on the foreign-key setting.
        const std::wstring folded = path.Folded();
        const std::wstring below = folded + L'\\';
        constexpr std::string_view kSubtree = "root = ?1 AND (folded = ?2 OR substr(folded, 1, ?3) = ?4)";
        DbStatement values =
            m_db.Prepare("DELETE FROM registry_values WHERE key IN (SELECT id FROM registry_keys WHERE " +
                         std::string(kSubtree) + ")");
        values.Bind(1, RootNumber(root))
            .Bind(2, folded)
            .Bind(3, static_cast<int64_t>(below.size()))
            .Bind(4, below);
        DbStatement keys = m_db.Prepare("DELETE FROM registry_keys WHERE " + std::string(kSubtree));
        keys.Bind(1, RootNumber(root))
            .Bind(2, folded)
            .Bind(3, static_cast<int64_t>(below.size()))
            .Bind(4, below);
        if (!values.Run() || !keys.Run()) {
            result = kErrorRegistryIoFailed;
            return false;
        }
        return true;
    });
    if (!committed && result == kErrorSuccess)
        result = kErrorRegistryIoFailed;
    return result;
}

uint32_t RegistryStore::GetValue(RegRoot root, const RegistryPath& path, std::wstring_view name,
                                 RegistryValue& value) {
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
    if (name.size() > RegistryPath::kMaxNameLength || !IsKnownType(static_cast<int64_t>(value.type)))
        return kErrorInvalidParameter;
    uint32_t result = kErrorSuccess;
    const bool committed = m_db.Transaction([&] {
        int64_t key = 0;
        if ((result = FindKey(root, path, &key)) != kErrorSuccess)
            return false;
        // The first spelling of the name stays, as with keys.
        DbStatement write = m_db.Prepare("INSERT INTO registry_values(key, name, folded, type, data)"
                                         " VALUES (?1, ?2, ?3, ?4, ?5)"
                                         " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type,"
                                         " data = excluded.data");
        write.Bind(1, key).Bind(2, name).Bind(3, RegistryPath::Fold(name));
        write.Bind(4, static_cast<int64_t>(value.type)).BindBlob(5, value.data);
        if (!write.Run()) {
            result = kErrorRegistryIoFailed;
            return false;
        }
        return true;
    });
    if (!committed && result == kErrorSuccess)
        result = kErrorRegistryIoFailed;
    return result;
}

uint32_t RegistryStore::DeleteValue(RegRoot root, const RegistryPath& path, std::wstring_view name) {
    uint32_t result = kErrorSuccess;
    const bool committed = m_db.Transaction([&] {
        int64_t key = 0;
        if ((result = FindKey(root, path, &key)) != kErrorSuccess)
            return false;
        DbStatement erase =
            m_db.Prepare("DELETE FROM registry_values WHERE key = ?1 AND folded = ?2 RETURNING 1");
        erase.Bind(1, key).Bind(2, RegistryPath::Fold(name));
        switch (erase.Step()) {
        case DbStep::Row:
            if (!erase.Run())
                break;
            return true;
        case DbStep::Done:
            result = kErrorFileNotFound;
            return false;
        case DbStep::Error:
            break;
        }
        result = kErrorRegistryIoFailed;
        return false;
    });
    if (!committed && result == kErrorSuccess)
        result = kErrorRegistryIoFailed;
    return result;
}

uint32_t RegistryStore::EnumKey(RegRoot root, const RegistryPath& path, uint32_t index, std::wstring& name) {
    name.clear();
    int64_t key = 0;
    if (uint32_t result = FindKey(root, path, &key); result != kErrorSuccess)
        return result;
    DbStatement list =
        m_db.Prepare("SELECT name FROM registry_keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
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

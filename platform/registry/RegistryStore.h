// The registry's keys and values in device.db: lookups by folded path, creation of missing keys,
// deletion of whole subtrees, typed values and enumeration. Every call returns an error number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPath.h"
#include "platform/registry/RegistryValue.h"

namespace plat {

class DeviceDb;

class RegistryStore {
public:
    explicit RegistryStore(DeviceDb& db) : m_db(db) {}

    // Creates the registry's tables and the three roots when they are missing.
    static bool CreateSchema(DeviceDb& db, std::string* error);

    uint32_t FindKey(RegRoot root, const RegistryPath& path, int64_t* id = nullptr);
    uint32_t CreateKey(RegRoot root, const RegistryPath& path, bool* created = nullptr);
    uint32_t DeleteKey(RegRoot root, const RegistryPath& path);

    uint32_t GetValue(RegRoot root, const RegistryPath& path, std::wstring_view name, RegistryValue& value);
    // The key must exist.
    uint32_t SetValue(RegRoot root, const RegistryPath& path, std::wstring_view name,
                      const RegistryValue& value);
    uint32_t DeleteValue(RegRoot root, const RegistryPath& path, std::wstring_view name);

    uint32_t EnumKey(RegRoot root, const RegistryPath& path, uint32_t index, std::wstring& name);
    uint32_t EnumValue(RegRoot root, const RegistryPath& path, uint32_t index, std::wstring& name,
                       RegistryValue* value);

private:
    DeviceDb& m_db;
};

} // namespace plat

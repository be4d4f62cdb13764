// The process's open registry keys: each handle names a root and a path, looked up again on every use,
// so a key deleted meanwhile is noticed and a handle never points at freed storage.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPath.h"

namespace plat {

class RegistryHandles {
public:
    struct OpenKey {
        RegRoot root = RegRoot::HKLM;
        RegistryPath path;
    };

    static RegistryHandles& Instance();

    RegKey Add(OpenKey key);
    // A root handle or an open one; nullopt for anything else.
    std::optional<OpenKey> Find(RegKey key) const;
    bool Remove(RegKey key);

private:
    mutable std::mutex m_mutex;
    std::map<uint32_t, OpenKey> m_open; // guarded by m_mutex
    uint32_t m_last = 0;                // guarded by m_mutex
};

} // namespace plat

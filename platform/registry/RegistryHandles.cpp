// The process's open registry keys: each handle names a root and a path, looked up again on every use,
// so a key deleted meanwhile is noticed and a handle never points at freed storage.
#include "platform/registry/RegistryHandles.h"

namespace plat {
namespace {

constexpr uint32_t kRootCount = 3;

} // namespace

RegistryHandles& RegistryHandles::Instance() {
    static RegistryHandles* handles = new RegistryHandles; // never destroyed, like the process's handles
    return *handles;
}

RegKey RegistryHandles::Add(OpenKey key) {
    std::lock_guard lock(m_mutex);
    // Open handles stay below the roots' numbers and skip those still in use after a wrap.
    do {
        m_last = m_last + 1 >= RegKey::kRootBase ? 1 : m_last + 1;
    } while (m_open.contains(m_last));
    m_open.emplace(m_last, std::move(key));
    return RegKey(m_last);
}

std::optional<RegistryHandles::OpenKey> RegistryHandles::Find(RegKey key) const {
    if (key.value >= RegKey::kRootBase && key.value < RegKey::kRootBase + kRootCount)
        return OpenKey{static_cast<RegRoot>(key.value - RegKey::kRootBase), RegistryPath()};
    std::lock_guard lock(m_mutex);
    auto found = m_open.find(key.value);
    if (found == m_open.end())
        return std::nullopt;
    return found->second;
}

bool RegistryHandles::Remove(RegKey key) {
    std::lock_guard lock(m_mutex);
    return m_open.erase(key.value) == 1;
}

} // namespace plat

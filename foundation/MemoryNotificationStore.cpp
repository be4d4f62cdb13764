// MemoryNotificationStore: a map of handle to notification under one lock, handles given out in
// increasing order so that "oldest first" is the map's order.
#include "foundation/MemoryNotificationStore.h"

namespace {

// Keeps notifications in a map from handle to content, with one lock around the map, the next
// handle and the broken flag. Add gives out the handle that Read and Clear take, and GetHandles
// lists them in map order. Read measures an entry with BytesNeeded before copying it out.
std::uint32_t TextBytes(const std::wstring& text) {
    // UTF-16: characters beyond the basic plane take two units.
    std::uint32_t units = 1;
    for (wchar_t c : text)
        units += static_cast<std::uint32_t>(c) > 0xFFFF ? 2 : 1;
    return 2 * units;
}

} // namespace

// A ten-character path adds 2 * (10 + 1) = 22 bytes to the header and trigger sizes. Absent
// arguments add nothing, while empty ones still add 2 for their terminator.
std::uint32_t MemoryNotificationStore::BytesNeeded(const plat::UserNotificationInfo& info) {
    std::uint32_t bytes = kHeaderBytes;
    if (!info.trigger)
        return bytes;
    bytes += plat::kNotificationTriggerSize + TextBytes(info.trigger->application);
    if (info.trigger->arguments)
        bytes += TextBytes(*info.trigger->arguments);
    return bytes;
}

plat::NotificationHandle
MemoryNotificationStore::Add(const std::optional<plat::NotificationTrigger>& trigger) {
    std::lock_guard lock(m_lock);
    if (m_broken)
        return 0;
    // Numbering starts at 1, which leaves 0 free to mean failure; clearing an entry does not free
    // its number.
    const plat::NotificationHandle handle = m_nextHandle++;
    m_notifications[handle] = plat::UserNotificationInfo{handle, trigger};
    return handle;
}

bool MemoryNotificationStore::GetHandles(std::vector<plat::NotificationHandle>& handles,
                                         std::uint32_t maxHandles) {
    std::lock_guard lock(m_lock);
    // Emptied before the broken check, so a failed call leaves no old handles behind.
    handles.clear();
    if (m_broken)
        return false;
    for (const auto& [handle, info] : m_notifications) {
        if (handles.size() >= maxHandles)
            break;
        handles.push_back(handle);
    }
    return true;
}

bool MemoryNotificationStore::Read(plat::NotificationHandle handle, std::uint32_t bufferBytes,
                                   plat::UserNotificationInfo& info) {
    std::lock_guard lock(m_lock);
    const auto found = m_notifications.find(handle);
    // The end test must precede BytesNeeded, which dereferences the iterator. On failure info is
    // left untouched.
    if (m_broken || found == m_notifications.end() || BytesNeeded(found->second) > bufferBytes)
        return false;
    info = found->second;
    return true;
}

bool MemoryNotificationStore::Clear(plat::NotificationHandle handle) {
    std::lock_guard lock(m_lock);
    return !m_broken && m_notifications.erase(handle) == 1;
}

std::vector<plat::UserNotificationInfo> MemoryNotificationStore::All() const {
    std::lock_guard lock(m_lock);
    std::vector<plat::UserNotificationInfo> all;
    for (const auto& [handle, info] : m_notifications)
        all.push_back(info);
    return all;
}

size_t MemoryNotificationStore::Count() const {
    std::lock_guard lock(m_lock);
    return m_notifications.size();
}

// The stored entries survive, so resetting the flag makes them readable again. All and Count do
// not look at it.
void MemoryNotificationStore::SetBroken(bool broken) {
    std::lock_guard lock(m_lock);
    m_broken = broken;
}

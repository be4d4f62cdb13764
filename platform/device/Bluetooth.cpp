// Bluetooth of the simulated phone: the mode is a field of the phone's state; the stack's events are
// written by an observer of the phone, so changes from another process arrive like the program's own.
#include "platform/device/Bluetooth.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/device/SimulatedPhone.h"
#include "platform/msgqueue/SystemErrors.h"

namespace plat {

namespace {

struct Registration {
    BtNotifyHandle handle;
    MsgQueueHandle writer;
};

std::mutex s_lock;
std::vector<Registration> s_registrations; // guarded by s_lock
BtNotifyHandle s_lastHandle = 0;           // guarded by s_lock
// The phone whose changes are watched (tests replace the phone; a new one is watched at the next request).
uint64_t s_watchedPhone = 0; // guarded by s_lock

bool ValidMode(int mode) {
    return mode == kBthModeOff || mode == kBthModeConnectable || mode == kBthModeDiscoverable;
}

// On the phone's delivery thread, outside every lock of the phone.
void OnPhoneChanged(const PhoneState& before, const PhoneState& after) {
    if (before.btMode == after.btMode)
        return;
    std::vector<MsgQueueHandle> writers;
    {
        std::lock_guard lock(s_lock);
        for (const Registration& registration : s_registrations)
            writers.push_back(registration.writer);
    }
    BtEvent event;
    event.mode = after.btMode;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&event);
    // The queues take any number of messages: a write never waits.
    for (const MsgQueueHandle writer : writers)
        WriteMsgQueue(writer, std::span(bytes, sizeof event), 0);
}

} // namespace

uint32_t BthGetMode(int& mode) {
    SimulatedPhone& phone = SimulatedPhone::Get();
    bool failed = false;
    phone.Update([&](PhoneState& state) {
        if (state.failBtRead > 0) {
            --state.failBtRead;
            failed = true;
        }
    });
    if (failed)
        return kBthErrorNotReady;
    mode = phone.State().btMode;
    return kErrorSuccess;
}

uint32_t BthSetMode(int mode) {
    if (!ValidMode(mode))
        return kErrorInvalidParameter;
    if (!SimulatedPhone::Get().Update([mode](PhoneState& state) { state.btMode = mode; }))
        return kBthErrorNotReady;
    return kErrorSuccess;
}

BtNotifyHandle RequestBluetoothNotifications(uint32_t classes, MsgQueueHandle queue) {
    SimulatedPhone& phone = SimulatedPhone::Get();
    if (classes != kBtNotifyStackEvents || phone.State().failBtNotify != 0)
        return 0;
    MsgQueueHandle writer;
    if (OpenMsgQueue(queue, false, writer) != kErrorSuccess)
        return 0;
    std::lock_guard lock(s_lock);
    if (s_watchedPhone != phone.Serial()) {
        phone.AddObserver(OnPhoneChanged);
        s_watchedPhone = phone.Serial();
    }
    do {
        ++s_lastHandle;
    } while (s_lastHandle == 0);
    s_registrations.push_back({s_lastHandle, writer});
    return s_lastHandle;
}

bool StopBluetoothNotifications(BtNotifyHandle handle) {
    MsgQueueHandle writer;
    {
        std::lock_guard lock(s_lock);
        const auto found =
            std::find_if(s_registrations.begin(), s_registrations.end(),
                         [handle](const Registration& entry) { return entry.handle == handle; });
        if (found == s_registrations.end())
            return false;
        writer = found->writer;
        s_registrations.erase(found);
    }
    CloseMsgQueue(writer);
    return true;
}

size_t BluetoothNotificationCount() {
    std::lock_guard lock(s_lock);
    return s_registrations.size();
}

} // namespace plat

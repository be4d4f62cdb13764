// Named events over a table of open handles; the drivers the device has are found by the event's name.
#include "platform/device/NamedEvent.h"

#include <functional>
#include <map>
#include <mutex>

#include "platform/device/BacklightDriver.h"

namespace plat {

namespace {

struct Events {
    std::mutex lock;
    std::map<NamedEventHandle, std::wstring> open; // guarded by lock
    NamedEventHandle next = 1;                     // guarded by lock
};

Events& TheEvents() {
    static Events* const events = new Events;
    return *events;
}

std::function<void()> DriverFor(const std::wstring& name) {
    if (name == kBacklightChangeEvent)
        return [] { BacklightDriver::ApplySettings(); };
    return {};
}

} // namespace

NamedEventHandle CreateNamedEvent(bool /*manualReset*/, bool /*initialState*/, const std::wstring& name) {
    if (name.empty())
        return 0;
    Events& events = TheEvents();
    std::lock_guard lock(events.lock);
    const NamedEventHandle handle = events.next++;
    events.open[handle] = name;
    return handle;
}

bool SetNamedEvent(NamedEventHandle event) {
    std::wstring name;
    {
        Events& events = TheEvents();
        std::lock_guard lock(events.lock);
        auto found = events.open.find(event);
        if (found == events.open.end())
            return false;
        name = found->second;
    }
    if (auto driver = DriverFor(name))
        driver();
    return true;
}

bool CloseNamedEvent(NamedEventHandle event) {
    Events& events = TheEvents();
    std::lock_guard lock(events.lock);
    return events.open.erase(event) != 0;
}

int OpenNamedEvents() {
    Events& events = TheEvents();
    std::lock_guard lock(events.lock);
    return static_cast<int>(events.open.size());
}

} // namespace plat

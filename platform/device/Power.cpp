// Power, LEDs and system identity over the simulated phone.
#include "platform/device/Power.h"

#include <algorithm>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/msgqueue/SystemErrors.h"

namespace plat {

namespace {

// Queries copy the simulated phone's current state and translate it into the system's formats,
// while requests are written to an in-memory event log. Switching the vibrator does both: it logs
// an event and updates the phone. The log is shared by the whole process and guarded by one mutex.
constexpr size_t kMaxPowerEvents = 1000;

std::mutex s_eventsLock;
std::vector<PowerEvent> s_events; // guarded by s_eventsLock

void Record(std::wstring what) {
    std::lock_guard lock(s_eventsLock);
    // Drops the oldest event before adding, so the 1001st event pushes out the first.
    if (s_events.size() >= kMaxPowerEvents)
        s_events.erase(s_events.begin());
    s_events.push_back({std::move(what), GetTickCount()});
}

} // namespace

bool GetSystemPowerStatusEx2(SystemPowerStatus* status, bool /*refresh*/) {
    if (status == nullptr)
        return false;
    PhoneState state = SimulatedPhone::Get().State();
    *status = SystemPowerStatus{};
    status->acLineStatus = state.acOnline ? kAcLineOnline : kAcLineOffline;
    // Clamped before narrowing: 300 becomes 255, where a bare cast would give 44, and -5 becomes
    // 0.
    status->batteryLifePercent = static_cast<uint8_t>(std::clamp(state.batteryPercent, 0, 255));
    return true;
}

uint32_t SetSystemPowerState(const wchar_t* name, uint32_t state, uint32_t options) {
    Record(Format(L"power state %s 0x%X 0x%X", name ? name : L"", state, options));
    // The simulated phone never sleeps nor resets: the request is only kept for the device tool.
    const bool kept = SimulatedPhone::Get().Update(
        [state](PhoneState& phone) { phone.powerState = static_cast<int>(state); });
    return kept ? kErrorSuccess : kErrorRegistryIoFailed;
}

bool NLedSetDevice(int led, int state) {
    if (led != kLedVibrator)
        return false;
    // Any state other than 0 switches the vibrator on. The event is logged before the update, so
    // it stays in the log even when Update returns false.
    bool on = state != kLedOff;
    Record(on ? L"vibrator on" : L"vibrator off");
    return SimulatedPhone::Get().Update([on](PhoneState& phone) { phone.vibratorOn = on ? 1 : 0; });
}

std::vector<PowerEvent> PowerEvents() {
    // The lock covers the copy being returned, so callers can walk the result while new events
    // arrive.
    std::lock_guard lock(s_eventsLock);
    return s_events;
}

void ClearPowerEvents() {
    std::lock_guard lock(s_eventsLock);
    s_events.clear();
}

bool SystemParametersInfoOemInfo(std::wstring* text) {
    if (text == nullptr)
        return false;
    *text = SimulatedPhone::Get().State().oemInfo;
    return !text->empty();
}

bool GetVersionEx(uint32_t* major, uint32_t* minor) {
    PhoneState state = SimulatedPhone::Get().State();
    // A major version of 0 or less makes the call fail with both outputs untouched. On success
    // either pointer may be null.
    if (state.osMajor <= 0)
        return false;
    if (major)
        *major = static_cast<uint32_t>(state.osMajor);
    if (minor)
        *minor = static_cast<uint32_t>(state.osMinor);
    return true;
}

} // namespace plat

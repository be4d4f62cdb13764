// The wireless-service library over the radios of device.db. Its failures are the phone's fault switches:
// the library missing, one entry point missing, the list or the state change failing.
#include "platform/device/WirelessService.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/device/SimulatedPhone.h"
#include "platform/device/WirelessRadios.h"
#include "platform/msgqueue/SystemErrors.h"

namespace plat {

namespace {

// Stands in for a library loaded at run time: a load gives a handle, the handle and an ordinal
// give a function pointer, and the functions work on the stored radios. Listing builds a linked
// list that the caller must hand back to the free function, and a live count follows its records.
// Fault switches in the phone's state are read at each call, so they act on libraries already
// loaded.
constexpr uint32_t kErrorGenFailure = 31;

// Atomic because lists are made and freed without the modules' lock.
std::atomic<size_t> s_liveDevices{0};

std::mutex s_modulesLock;
std::set<HModule> s_modules; // guarded by s_modulesLock
HModule s_nextModule = 1;    // guarded by s_modulesLock

bool IsLoaded(HModule module) {
    std::lock_guard lock(s_modulesLock);
    return s_modules.contains(module);
}

uint32_t FreeDeviceList(WirelessDevice* first) {
    while (first != nullptr) {
        // Read before the delete, as the record is gone afterwards. A null list frees nothing.
        WirelessDevice* next = first->next;
        delete first;
        --s_liveDevices;
        first = next;
    }
    return 0;
}

uint32_t GetWirelessDevices(WirelessDevice** first, uint32_t /*flags*/) {
    if (first == nullptr)
        return kErrorInvalidParameter;
    *first = nullptr;
    if (SimulatedPhone::Get().State().failWifiList)
        return kErrorGenFailure;
    const std::optional<std::vector<RadioInfo>> radios = ListRadios();
    if (!radios)
        return kErrorGenFailure;
    // Points at the pointer to fill next, first the caller's and then each record's own, so the
    // list keeps the radios' order and the first record needs no special case.
    WirelessDevice** link = first;
    for (const RadioInfo& radio : *radios) {
        *link = new WirelessDevice{radio.name, radio.state, radio.type, nullptr};
        ++s_liveDevices;
        link = &(*link)->next;
    }
    return 0;
}

uint32_t ChangeRadioState(WirelessDevice* device, uint32_t state, uint32_t /*save*/) {
    if (device == nullptr || state > 1)
        return kErrorInvalidParameter;
    if (SimulatedPhone::Get().State().failWifiSet)
        return kErrorGenFailure;
    if (!SetRadioState(device->name, state))
        return kErrorGenFailure;
    // Only once the change is stored, so a failed call leaves the caller's record as it was.
    device->state = state;
    return 0;
}

} // namespace

HModule LoadLibrary(std::wstring_view name) {
    if (name != kWirelessServiceLibrary || SimulatedPhone::Get().State().failWifiLibrary)
        return 0;
    // The radios are made on a fresh device when the library first looks at them.
    ListRadios();
    std::lock_guard lock(s_modulesLock);
    // Loading twice gives two handles, and each has to be freed.
    const HModule module = s_nextModule++;
    s_modules.insert(module);
    return module;
}

bool FreeLibrary(HModule module) {
    std::lock_guard lock(s_modulesLock);
    return s_modules.erase(module) != 0;
}

ProcAddress GetProcAddress(HModule module, uint32_t ordinal) {
    // The fault hides a single ordinal; the other entry points can still be found.
    if (!IsLoaded(module) || ordinal == static_cast<uint32_t>(SimulatedPhone::Get().State().failWifiOrdinal))
        return nullptr;
    switch (ordinal) {
    case kOrdinalGetWirelessDevices:
        // The cast loses the signature, so the caller must cast back to GetWirelessDevicesFn
        // before calling; a call through another type is undefined.
        return reinterpret_cast<ProcAddress>(&GetWirelessDevices);
    case kOrdinalChangeRadioState:
        return reinterpret_cast<ProcAddress>(&ChangeRadioState);
    case kOrdinalFreeDeviceList:
        return reinterpret_cast<ProcAddress>(&FreeDeviceList);
    default:
        return nullptr;
    }
}

size_t LiveWirelessDevices() {
    return s_liveDevices.load();
}

size_t LoadedLibraries() {
    std::lock_guard lock(s_modulesLock);
    return s_modules.size();
}

} // namespace plat

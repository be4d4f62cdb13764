// The system's wireless-service library "ossvcs.dll", loaded by name at run time, and its three entry
// points taken by ordinal: list the wireless devices, change one device's radio state, free a list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

using HModule = uint32_t;
// An entry point as the loader hands it out; the caller casts it to the entry point's own type.
using ProcAddress = void (*)();

constexpr const wchar_t* kWirelessServiceLibrary = L"ossvcs.dll";
constexpr uint32_t kOrdinalChangeRadioState = 273;
constexpr uint32_t kOrdinalGetWirelessDevices = 276;
constexpr uint32_t kOrdinalFreeDeviceList = 280;

// One record of a device list: made by the list call, freed (with the rest of its list) by the free call.
struct WirelessDevice {
    std::wstring name;
    uint32_t state = 0; // 1 on
    uint32_t type = 0;  // kRadioTypeWifi, kRadioTypePhone, kRadioTypeBluetooth
    WirelessDevice* next = nullptr;
};

// 0 on success; *first is the first record, null for an empty list (and on failure).
using GetWirelessDevicesFn = uint32_t (*)(WirelessDevice** first, uint32_t flags);
// state 1 on, 0 off; save is how the phone keeps the state over a restart (unused here).
using ChangeRadioStateFn = uint32_t (*)(WirelessDevice* device, uint32_t state, uint32_t save);
using FreeDeviceListFn = uint32_t (*)(WirelessDevice* first);

// 0 when no library of that name can be loaded. Every load gives a handle of its own.
HModule LoadLibrary(std::wstring_view name);
bool FreeLibrary(HModule module);
// The entry point of that ordinal, or null (an unknown handle or ordinal).
ProcAddress GetProcAddress(HModule module, uint32_t ordinal);

// Tests: records handed out by the list call and not freed yet; libraries loaded and not freed.
size_t LiveWirelessDevices();
size_t LoadedLibraries();

} // namespace plat

// The radio interface of the simulated phone: the serving cell and the signal quality, asked for with
// requests that answer later on the phone's thread, and notices when the cell or the signal changes.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

using HRil = uint32_t;

// Notice classes and codes, kept equal to the phone's numbers.
constexpr uint32_t kRilNotifyClassNetwork = 0x40000;
constexpr uint32_t kRilNotifyClassRadioState = 0x400000;
constexpr uint32_t kRilNotifyRegistrationStatus = 0x40005;
constexpr uint32_t kRilNotifyLocationUpdate = 0x40008;
constexpr uint32_t kRilNotifySignalQuality = 0x400005;

constexpr uint32_t kRilResultOk = 0x10001;
constexpr uint32_t kRilResultError = 0x10002;
constexpr uint32_t kRilResultNoCoverage = 0x10003;

constexpr int32_t kRilErrInvalidHandle = static_cast<int32_t>(0x80070006);

// The records, laid out as the phone lays them out (readers take fields at these byte offsets).
struct RilCellTowerInfo {
    uint32_t size = sizeof(RilCellTowerInfo); // 0
    uint32_t params = 0;                      // 4
    uint32_t mobileCountryCode = 0;           // 8
    uint32_t mobileNetworkCode = 0;           // 12
    uint32_t locationAreaCode = 0;            // 16
    uint32_t cellId = 0;                      // 20
    uint32_t baseStationId = 0;               // 24
    uint32_t broadcastControlChannel = 0;     // 28
    uint32_t rxLevel = 0;                     // 32
};
static_assert(sizeof(RilCellTowerInfo) == 36);

constexpr uint32_t kRilSignalHasStrength = 0x1;
constexpr uint32_t kRilSignalHasRange = 0x2;
struct RilSignalQuality {
    uint32_t size = sizeof(RilSignalQuality); // 0
    uint32_t params = 0;                      // 4
    int32_t signalStrength = 0;               // 8
    int32_t minSignalStrength = 0;            // 12
    int32_t maxSignalStrength = 0;            // 16
    uint32_t bitErrorRate = 0;                // 20
};
static_assert(sizeof(RilSignalQuality) == 24);

struct RilLocationUpdate {
    uint32_t params = 0;           // 0
    uint32_t locationAreaCode = 0; // 4
    uint32_t cellId = 0;           // 8
};
static_assert(sizeof(RilLocationUpdate) == 12);

// Result: (result code, command id, data or nullptr, data size, parameter given at initialisation).
using RilResultCallback = std::function<void(uint32_t, int32_t, const void*, uint32_t, uintptr_t)>;
// Notice: (notice code, data or nullptr, data size, parameter).
using RilNotifyCallback = std::function<void(uint32_t, const void*, uint32_t, uintptr_t)>;

// 0 on success (the handle is set) or a negative error.
int32_t RIL_Initialize(uint32_t port, RilResultCallback onResult, RilNotifyCallback onNotify,
                       uint32_t notificationClasses, uintptr_t param, HRil* ril);
int32_t RIL_Deinitialize(HRil ril);
// A positive command id that the reply will carry, or a negative error.
int32_t RIL_GetCellTowerInfo(HRil ril);
int32_t RIL_GetSignalQuality(HRil ril);

// The signal record of a state, as requests and notices report it; the minimum strength without coverage.
struct PhoneState;
RilSignalQuality SignalQualityOf(const PhoneState& state);

} // namespace plat

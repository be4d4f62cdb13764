// The SIM manager of the simulated phone: its locked state and unlocking with a PIN or the PUK.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

using HSim = uint32_t;

constexpr uint32_t kSimLockedStateReady = 1;
constexpr uint32_t kSimLockedStatePin = 2;
constexpr uint32_t kSimLockedStatePuk = 3;

constexpr uint32_t kSimErrNoSim = 0x88000101;
constexpr uint32_t kSimErrNotInitialized = 0x88000102;
constexpr uint32_t kSimErrIncorrectPassword = 0x88000125;

// 0 on success or an error above (negative when read as int32_t).
int32_t SimInitialize(HSim* sim);
int32_t SimDeinitialize(HSim sim);
int32_t SimGetPhoneLockedState(HSim sim, uint32_t* state);
// With the SIM waiting for its PIN the password is the PIN (three wrong ones block it); blocked, it is
// the PUK and newPin becomes the PIN. A SIM that waits for nothing accepts any call.
int32_t SimUnlockPhone(HSim sim, const std::wstring& password, const std::wstring& newPin);

} // namespace plat

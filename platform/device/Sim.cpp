// SIM sessions over the simulated phone.
#include "platform/device/Sim.h"

#include <mutex>
#include <set>

#include "platform/device/SimulatedPhone.h"

namespace plat {

namespace {

// Sessions are numbers in a process-wide set, and a call is accepted only while its number is in
// that set. The SIM itself is part of the simulated phone's state, so all sessions see the same
// lock, PIN and attempt count. SimInitialize must succeed before the state can be read or the SIM
// unlocked, and SimDeinitialize ends the session.
struct Sessions {
    std::mutex lock;
    std::set<HSim> open; // guarded by lock
    HSim next = 1;       // guarded by lock
};

Sessions& TheSessions() {
    static Sessions sessions;
    return sessions;
}

bool IsOpen(HSim sim) {
    Sessions& sessions = TheSessions();
    std::lock_guard lock(sessions.lock);
    return sessions.open.contains(sim);
}

int32_t Error(uint32_t code) {
    return static_cast<int32_t>(code);
}

} // namespace

int32_t SimInitialize(HSim* sim) {
    if (sim == nullptr)
        return Error(kSimErrNotInitialized);
    *sim = 0;
    PhoneState state = SimulatedPhone::Get().State();
    // A simulated fault and a missing SIM give the same error, and the caller's handle stays 0,
    // while numbering starts at 1.
    if (state.failSim || !state.simPresent)
        return Error(kSimErrNoSim);
    Sessions& sessions = TheSessions();
    std::lock_guard lock(sessions.lock);
    *sim = sessions.next++;
    sessions.open.insert(*sim);
    return 0;
}

int32_t SimDeinitialize(HSim sim) {
    Sessions& sessions = TheSessions();
    std::lock_guard lock(sessions.lock);
    // Closing a handle twice fails the second time, because erase then removes nothing.
    return sessions.open.erase(sim) ? 0 : Error(kSimErrNotInitialized);
}

int32_t SimGetPhoneLockedState(HSim sim, uint32_t* state) {
    if (!IsOpen(sim) || state == nullptr)
        return Error(kSimErrNotInitialized);
    *state = static_cast<uint32_t>(SimulatedPhone::Get().State().simLock);
    return 0;
}

int32_t SimUnlockPhone(HSim sim, const std::wstring& password, const std::wstring& newPin) {
    if (!IsOpen(sim))
        return Error(kSimErrNotInitialized);
    uint32_t result = 0;
    // The callback returns nothing, so the outcome comes out through result, while stored tells
    // only whether Update succeeded. A SIM that is already ready matches neither case and leaves
    // result at 0.
    bool stored = SimulatedPhone::Get().Update([&](PhoneState& state) {
        if (!state.simPresent) {
            result = kSimErrNoSim;
            return;
        }
        if (state.simLock == static_cast<int>(SimLock::Pin)) {
            // An empty password fails even if the stored PIN is empty. newPin is ignored in this
            // case.
            if (!password.empty() && password == state.simPin) {
                state.simLock = static_cast<int>(SimLock::Ready);
                state.simAttempts = kSimPinAttempts;
                return;
            }
            result = kSimErrIncorrectPassword;
            // From 3 attempts, wrong PINs leave 2, then 1, then 0, and the third switches the lock
            // to the PUK. That third call still reports an incorrect password.
            if (--state.simAttempts <= 0) {
                state.simAttempts = 0;
                state.simLock = static_cast<int>(SimLock::Puk);
            }
            return;
        }
        if (state.simLock == static_cast<int>(SimLock::Puk)) {
            // A wrong PUK or an empty new PIN changes nothing, so PUK tries are not counted.
            if (password.empty() || password != state.simPuk || newPin.empty()) {
                result = kSimErrIncorrectPassword;
                return;
            }
            state.simPin = newPin;
            state.simLock = static_cast<int>(SimLock::Ready);
            state.simAttempts = kSimPinAttempts;
        }
    });
    // A failed update takes precedence over the password result.
    if (!stored)
        return Error(kSimErrNotInitialized);
    return result ? Error(result) : 0;
}

} // namespace plat

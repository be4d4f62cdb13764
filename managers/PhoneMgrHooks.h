// CPhoneMgrHooks: what the phone manager asks of managers built later (the band manager's manual-band
// flag, the location manager's key) and of the system's PIN window and sounds; do-nothing defaults.
#pragma once

#include <functional>
#include <memory>

struct CPhoneMgrHooks {
    // The band manager's manual-band flag goes back to 0 (the radio is being switched off). Default: the
    // flag of the band manager that exists.
    std::function<void()> clearManualBand;
    // The location manager forgets the current location and fires a location change.
    std::function<void()> clearLocationKey;
    // Closes the system's PIN window when it is open. Default: WM_CLOSE to the window of its class.
    std::function<void()> closePinWindow;
    // The exclamation beep that tells the user no stored SIM code was accepted.
    std::function<void()> exclamationBeep;

    // Replaces the installed hooks; empty members keep their default.
    static void Install(CPhoneMgrHooks hooks);
    static void Reset();

    // Callers use these; each reads the installed hooks once.
    static void ClearManualBand();
    static void ClearLocationKey();
    static void ClosePinWindow();
    static void ExclamationBeep();

private:
    static std::shared_ptr<const CPhoneMgrHooks> Current();
};

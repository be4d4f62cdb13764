// CMainWindowHooks: what the main window's device pop-ups need of a manager's own class (the band's
// manual flag, the ringer's volume), so that the pop-ups are built against any manager registered under
// the device's id. Each has a default that reaches the real manager when it is the registered one.
#pragma once

#include <functional>
#include <memory>

struct CMainWindowHooks {
    // The band manager's manual flag: set while the user's forced band holds off location changes.
    std::function<void(int flag)> setBandManualFlag;
    // The ringer's volume, 1 to 5, chosen after "ON".
    std::function<void(int level)> setRingerVolume;

    // Replaces the installed hooks; empty members keep their default.
    static void Install(CMainWindowHooks hooks);
    static void Reset();

    // Callers use these; each reads the installed hooks once. Without a receiver the call is traced.
    static void SetBandManualFlag(int flag);
    static void SetRingerVolume(int level);

private:
    static std::shared_ptr<const CMainWindowHooks> Current();
};

// CPeriodActions: what a period does when it is entered or left: its event-log entries, the device
// changes through the managers in a fixed order with their delays, and the actions the engine runs itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/StrAction.h"
#include "schedule/DeferredChain.h"

class CDB;
class CMgr;
class CStrPeriod;
class CStrPlace;

namespace plat {
class Thread;
}

class CPeriodActions {
public:
    // Power-state value of a reset; it runs last, this long after the other changes have run.
    static constexpr int kPowerReset = 0x800000;
    static constexpr int kResetDelayMs = 10'000;
    // Call forwarding waits this long after the radio came on, so the network knows the phone again.
    static constexpr int kCallForwardAfterRadioMs = 120'000;
    static constexpr int kVibrateMs = 3000;
    // The running threads (file, theme, ring tone, deferred chain) are waited for this long at the end.
    static constexpr uint32_t kThreadStopWaitMs = 5000;

    // What lives above the schedule or in managers with calls of their own. An empty function means
    // the part is absent: its action is skipped with an event-log entry.
    struct Hooks {
        // The main window: the place of the current location and the period text; then its refresh.
        std::function<void(const std::wstring& placeName, const std::wstring& periodText)> setCurrentPlace;
        std::function<void()> refreshPlace;
        // The ringer manager's volume, set before its switch.
        std::function<void(int level)> setRingerVolume;
        // The call-forward change carries its own number: ForceStatus(value, 0, 0, delayMs) with it.
        std::function<void(int value, const std::wstring& number, int delayMs)> forwardCalls;
        // The message manager.
        std::function<void(const std::wstring& to, const std::wstring& subject, const std::wstring& body,
                           int account)>
            sendMail;
        std::function<void(const std::wstring& number, const std::wstring& text)> sendSms;
    };

    // db may be null: the process-wide database is used.
    explicit CPeriodActions(Hooks hooks = {}, CDB* db = nullptr);
    // Asks the running threads to stop and waits for them, each for at most kThreadStopWaitMs.
    ~CPeriodActions();
    CPeriodActions(const CPeriodActions&) = delete;
    CPeriodActions& operator=(const CPeriodActions&) = delete;

    // Entering period periodId (the engine's current period): its start actions.
    void RunStartActions(int periodId);
    // Leaving period periodId: its end actions.
    void RunEndActions(int periodId);
    // Both of the above, by moment.
    void StartPeriod(bool end, int periodId);

    // Sets the Today theme on a thread of its own (the main window's theme test).
    void StartTodayThemeThread(const std::wstring& theme);

    // Tests: waits until every thread started so far has ended; false when one is still running.
    bool WaitForThreads(uint32_t timeoutMs);
    // No deferred change is waiting and no action thread runs.
    bool IsIdle();

private:
    struct Deferred {
        bool present = false;
        int value = 0;
        std::wstring number;
    };
    struct DeferredSet {
        Deferred phone;
        Deferred power;
        Deferred callForward;
    };

    void LogPeriod(bool end, const CStrPlace& place, const CStrPeriod& period);
    void RequestFullPower();
    void RunAction(const CStrAction& action, int periodId, DeferredSet& deferred);
    void RunManagerAction(const CStrAction& action);
    void ForceBacklight(CMgr& manager, int value);
    void LogSkipped(const CStrAction& action);
    void RunDeferred(const DeferredSet& deferred, bool end, int periodId);
    void StartThread(std::function<void()> body);

    void OpenFileThread(const std::wstring& path);
    void RingToneThread(const CStrAction& action);
    void TodayThemeThread(const std::wstring& theme);

    CDB* Db() const;

    Hooks m_hooks;
    CDB* m_db;
    CDeferredChain m_chain;
    std::mutex m_threadsLock;
    std::vector<std::unique_ptr<plat::Thread>> m_threads; // guarded by m_threadsLock
};

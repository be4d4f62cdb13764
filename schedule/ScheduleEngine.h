// CScheduleEngine: turns the location and the clock into the current place and period: it hears the
// location and phone managers, evaluates each change on its worker, arms its one timed notification
// (receiver 7), keeps the place lock (receiver 8 ends a timed one) and stores periods without overlaps.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "foundation/INotify.h"
#include "foundation/IStatusListener.h"
#include "foundation/WorkerThread.h"
#include "platform/core/Thread.h"
#include "platform/notify/UserNotificationInfo.h"

class CPeriodActions;

class CScheduleEngine : public IStatusListener, public INotify, public WorkerThread {
public:
    // Worker commands; 0 and 1 carry the period's Id, 2 a CStatusChangeMsg.
    static constexpr int kCommandStart = 0;
    static constexpr int kCommandEnd = 1;
    static constexpr int kCommandStatusChanged = 2;
    // Carries the locked place's Id: the lock's period change runs on the worker, after any evaluation
    // already under way, so that evaluation cannot undo it.
    static constexpr int kCommandLock = 3;
    // Values of the receiver-7 notification.
    static constexpr int kNotifyEnd = 0;
    static constexpr int kNotifyStart = 1;
    // The value the place lock's time limit carries (receiver 8).
    static constexpr int kLockLimitValue = 999;
    // When a known key becomes unknown the radio may only be between two cells: wait, ask again, wait.
    static constexpr uint32_t kUnknownKeyWaitMs = 5000;
    static constexpr uint32_t kRecheckWaitMs = 2000;
    // Stored key: nothing evaluated since start / set while a place lock is made.
    static constexpr int kKeyNone = -1;
    static constexpr int kKeyLocked = 0;
    static constexpr const wchar_t* kTextNoPeriodWithoutCoverage = L"NO PERIOD FOUND WITHOUT COVERAGE";

    // Becomes the instance, listens to the location and phone managers and starts the worker.
    CScheduleEngine();
    // Stops hearing the managers, then the worker (finishing its current command).
    ~CScheduleEngine() override;
    CScheduleEngine(const CScheduleEngine&) = delete;
    CScheduleEngine& operator=(const CScheduleEngine&) = delete;

    // The instance, made on the first call when none was built; it then lives until the process ends.
    static CScheduleEngine* GetInstance();
    // The instance when one exists, null otherwise; never makes one (windows that show the engine's
    // state before the application has started it, or after it has stopped it).
    static CScheduleEngine* Existing();

    // Any thread: posts the change to the worker.
    void StatusChanged(int status, int managerId, int reason) override;
    const std::wstring& GetName() override { return m_name; }
    // GUI thread: store a period only when it overlaps no other of its place.
    virtual bool AddPeriod(CStrPeriod& period);
    virtual bool UpdatePeriod(CStrPeriod& period);
    // Worker: one evaluation.
    virtual void StatusChangedAsync(int status, int managerId, int reason);
    // GUI thread: receiver 7 (the period's end or the next start) and 8 (the lock's time limit).
    void Notify(int receiverId, int value) override;

    // Places, locations or periods changed: forget the location and the period (no end actions run) and
    // evaluate again. When the evaluation finds the same period again it is current once more without
    // running its start actions again.
    void ChangeInDB();
    // What runs the periods' actions; the main window's theme test starts its theme thread here.
    CPeriodActions& GetPeriodActions() { return *m_actions; }
    // A copy of the period entered last; Id -1 when none is current (none entered, or it ended).
    CStrPeriod GetCurrentPeriod() const;
    CStrPlace GetLockedPlace() const;
    int IsLocked() const;
    // Unlocking ends the current period.
    void SetLocked(int locked);
    // Locks at once; the period change follows on the worker.
    void LockToPlace(const CStrPlace& place);
    // Arms the lock's time limit (receiver 8) minutes from now; no other receiver's timers are touched.
    void SetLockTimeLimit(int minutes);
    // The user's unlock: unlock, drop the time limit, ask the radio again and evaluate afresh.
    void Unlock();

    void ClearNotifications(int receiver);
    void SetPeriodNotification(int kind, int hour, int minute);

    // The Id of the place's first period (in the table's order) whose range holds hour:minute, or -1.
    int FindPeriodAt(int hour, int minute, int placeId, bool inclusiveStart);
    // Reads the period's actions on a thread of its own, once per engine: called when the first period
    // command is posted, so that the command, which runs after the worker's pause, finds them read.
    void ReadActionsAhead(int periodId);
    bool GetPeriodForNow(CStrPeriod& out, int placeId);
    bool FindNextPeriod(CStrPeriod& out, int placeId);
    // The period in effect for the stored key's place; false when no place claims the key.
    bool GetCurrentFrame(CStrPeriod& out);

    // The key last evaluated (kKeyNone before any).
    int GetStoredKey() const;

protected:
    void HandleCommand(int command, const Param& parameter) override;

private:
    // The first step of an evaluation that applies decides; each returns true when it decided.
    bool HandleStartPending();
    bool HandleEndPending();
    void HandleNoCoverage();
    void LearnCell();
    void HandleKeyChange(int newKey);

    // Posts the current period's end and makes it no longer current; nothing when none is current.
    void EndCurrentPeriod();
    void EnterPeriod(const CStrPeriod& period, bool byLock);
    // The worker's part of a lock to placeId; nothing when the lock has changed since.
    void ApplyLock(int placeId);
    // A whole-day period in effect starts again at midnight, without an end in between; false when the
    // current period is not a whole-day one.
    bool RestartWholeDayPeriod();
    void ArmMidnightRestart();
    void ArmTimer(int kind, const plat::SystemTime& due);
    void ArmNextStart(int placeId);
    // The place of the stored key for the pending flags ("last_place" when there is no key).
    int PendingPlace();
    // The place that claims key: its id, or 0 (the default place) when none does; a binding whose place
    // is gone is deleted.
    int PlaceOfKey(int key, bool& known);
    bool IsKeyKnown(int key);
    int CurrentPeriodId() const;
    void PostPeriodCommand(int command, int periodId);
    static bool IsManualMode();
    static int LocationKey();

    const std::wstring m_name = L"CScheduleEngine";

    // Guards the fields below; never held while sleeping, posting, calling a manager or showing a box.
    mutable std::mutex m_stateLock;
    bool m_startPending = false;               // guarded by m_stateLock
    bool m_endPending = false;                 // guarded by m_stateLock
    plat::NotificationHandle m_lastHandle = 0; // guarded by m_stateLock; kept, never read
    int m_key = kKeyNone;                      // guarded by m_stateLock
    // The next evaluation treats the key as new and the old one as unknown (a flag: any number may be a
    // real cell id).
    bool m_keyForgotten = false; // guarded by m_stateLock
    CStrPeriod m_currentPeriod;  // guarded by m_stateLock
    // The period that was current when the data changed: found again, it is not started again.
    int m_forgottenPeriodId = CStrPeriod::kNoId; // guarded by m_stateLock
    int m_locked = 0;                            // guarded by m_stateLock
    CStrPlace m_lockedPlace;                     // guarded by m_stateLock
    // Runs the periods' actions on the worker unless a runner is installed through the hooks.
    std::unique_ptr<CPeriodActions> m_actions;
    bool m_listeningLocation = false;
    bool m_listeningPhone = false;
    std::atomic<bool> m_warmStarted{false};
    plat::Thread m_warmThread; // joined by the destructor
};

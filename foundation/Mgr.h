// CMgr: the base of every device manager: id, status, status listeners, requested changes applied on the
// manager's worker, time limits carried by timed notifications, and the process-wide registry by id.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/INotify.h"
#include "foundation/IStatusListener.h"
#include "foundation/WorkerThread.h"
#include "platform/core/Thread.h"
#include "platform/core/TimedMutex.h"

class CMgr : public INotify, public WorkerThread {
public:
    // Manager ids: also the receiver ids of their timer notifications and their event-log categories.
    static constexpr int kIdWifi = 0;
    static constexpr int kIdBluetooth = 1;
    static constexpr int kIdRinger = 2;
    static constexpr int kIdPhone = 3;
    static constexpr int kIdConnections = 4;
    static constexpr int kIdBand = 5;
    static constexpr int kIdLocation = 6;
    static constexpr int kIdPower = 9;
    static constexpr int kIdMessages = 10;
    static constexpr int kIdBeam = 50;
    static constexpr int kIdCallForward = 51;
    static constexpr int kIdBacklight = 52;
    // Receivers and categories that are not managers.
    static constexpr int kReceiverSchedule = 7;
    static constexpr int kReceiverPlaceLock = 8;
    static constexpr int kCategoryStart = 300;
    static constexpr int kCategorySchedule = 301;

    // Change reasons.
    static constexpr int kReasonOther = 0;
    static constexpr int kReasonLocation = 1;
    static constexpr int kReasonBattery = 2;
    static constexpr int kReasonRefresh = 10;

    static constexpr int kStatusNotRead = -2;
    static constexpr int kStatusUnreadable = -1;
    // In a change request: nothing is to change.
    static constexpr int kStatusNoChange = 10;

    // The status change of ForceStatus; other command numbers are the manager's own.
    static constexpr int kCommandForceStatus = 0;
    static constexpr uint32_t kMutexWaitMs = 2000;
    static constexpr size_t kShortTextMaxChars = 99;
    static constexpr size_t kLongTextMaxChars = 299;

    // What every command to a manager's worker carries. The time limit and the status to restore travel
    // with the request, so that a later request cannot change what an earlier one applies.
    struct CommandBlock {
        int value = 0;
        int delayMs = 0;
        int timeLimitMin = 0;
        int restoreStatus = 0;
    };

    // Registers the manager and starts its worker, which waits for commands until one is posted.
    explicit CMgr(int id);
    // Stops the worker (mode 1, bounded) and leaves the registry. A derived manager whose commands use its
    // own members calls Stop() first in its own destructor, before those members go.
    ~CMgr() override;

    void Notify(int receiverId, int value) override;
    virtual void Initialize() = 0;
    virtual int GetId() const = 0;
    virtual void RefreshStatus(bool force);
    virtual void RefreshStatusChild() = 0;
    virtual void ForceStatus(int newStatus, int timeLimitMin, int restoreStatus, int delayMs);
    virtual void ForceStatusChild(int newStatus, int timeLimitMin) = 0;
    virtual void SwitchOn() = 0;
    virtual int GetEventCounter();
    virtual void SetTimeLimitNotification(int receiverId, int minutes, int value);
    virtual void EnsureTimeLimitNotification(int receiverId, int minutes, int value);
    virtual void ClearTimeLimitNotification();
    virtual void ProcessTimerNotification(int value);
    // The manager's own worker commands (every number but 0), on its worker.
    virtual void HandleCommand(int command, int value) = 0;
    virtual std::wstring GetName();
    virtual std::wstring GetStatusName(int status);

    int GetStatus() const { return m_status.load(); }
    // Sets the field; no notification.
    void SetStatusValue(int status) { m_status = status; }
    // The limit and status to restore of the last change request.
    std::pair<int, int> GetPendingTimeLimit() const;
    // A listener added twice is called twice. False when the listener mutex timed out.
    bool AddStatusListener(IStatusListener* listener);
    // Removes the first equal pointer, then waits until no other thread is still calling it, so the
    // listener may be destroyed as soon as this returns. False when the listener mutex timed out.
    bool RemoveStatusListener(IStatusListener* listener);
    void FireStatusChanged(int reason);
    bool HasStatusListener(IStatusListener* listener);

    // Queues one of the manager's own commands with its value, after an optional delay on the worker.
    void PostMgrCommand(int command, int value, int delayMs = 0, uint32_t timeoutMs = plat::kInfinite);

    static bool AddMgr(CMgr* manager);
    // The first registered manager with this id (its stored id: it may still be under construction).
    static CMgr* GetMgr(int id);
    static std::vector<CMgr*> GetAll();
    static void RefreshAll();
    static void SendStatusToPlugin();

protected:
    std::atomic<int> m_eventCounter{0};

private:
    void HandleCommand(int command, const Param& parameter) final;
    void PostStatusOrLocation();
    enum class Delivery { Started, Removed, TimedOut };
    // Marks a delivery to listener as running when it is still registered.
    Delivery BeginDelivery(IStatusListener* listener);
    void EndDelivery(IStatusListener* listener);
    static void RemoveMgr(CMgr* manager);

    mutable std::mutex m_requestLock;
    int m_pendingTimeLimit = 0; // guarded by m_requestLock
    int m_restoreStatus = 0;    // guarded by m_requestLock
    plat::TimedMutex m_listenersLock;
    std::vector<IStatusListener*> m_listeners; // guarded by m_listenersLock
    // Deliveries now running, by listener and calling thread. Guarded by m_listenersLock.
    std::vector<std::pair<IStatusListener*, plat::ThreadId>> m_deliveries;
    std::condition_variable_any m_deliveryEnded;
    std::atomic<int> m_status{kStatusNotRead};
    const int m_id;
};

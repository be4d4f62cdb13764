// CConnectionsMgr: the data-connections manager (id 4): the phonebook entries that have a provider key,
// enabled, connected and hung up as a whole or one by one, and the period's connection actions re-applied
// when the phone radio changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/INotify.h"
#include "foundation/IStatusListener.h"
#include "foundation/Mgr.h"
#include "platform/core/SystemTime.h"
#include "schedule/RasConnection.h"

class CConnectionsMgr : public CMgr {
public:
    static constexpr int kStatusDisabled = 0;
    static constexpr int kStatusOff = 1;
    static constexpr int kStatusOn = 2;
    // Worker commands (0 is the base's status change).
    static constexpr int kCommandEnableAll = 0;
    static constexpr int kCommandConnectAll = 1;
    static constexpr int kCommandConnectPreferred = 2;
    // Values of the time-limit notification.
    static constexpr int kTimeLimitDisableAll = 0;
    static constexpr int kTimeLimitHangUpAll = 1;
    static constexpr int kTimeLimitConnectAll = 2;
    // Provider key names longer than this are not looked at.
    static constexpr size_t kKeyNameMaxChars = 260;
    // The arguments of the idle notification, as the program started by it receives them.
    static constexpr std::wstring_view kIdleNotificationArguments = L"iddle_notification";
    // The shortest idle time: the page offers no less, and a shorter one would re-arm in a loop.
    static constexpr int kMinIdleSeconds = 20;

    // A copy of one entry's fields, as the page and the main window read them.
    struct EntryInfo {
        std::wstring name;
        std::wstring providerKeyPath;
        bool connected = false;
        bool enabled = false;
        bool alwaysOn = false;
        bool preferred = false;
        uint32_t currentTraffic = 0;
        std::optional<uint32_t> previousTraffic;
        bool hadTraffic = false;
    };

    CConnectionsMgr();
    // Stops the worker first, then leaves the managers it listens to and frees the entries.
    ~CConnectionsMgr() override;

    static CConnectionsMgr* GetInstance();

    void Initialize() override;
    int GetId() const override { return kIdConnections; }
    void RefreshStatusChild() override;
    void ForceStatusChild(int newStatus, int timeLimitMin) override;
    void SwitchOn() override;
    void ProcessTimerNotification(int value) override;
    void HandleCommand(int command, int value) override;
    std::wstring GetName() override;
    std::wstring GetStatusName(int status) override;

    // The connection manager's status notice, on the GUI thread.
    virtual void NewEvent();
    virtual std::vector<EntryInfo> GetEntries() const;
    virtual void EnumEntries();
    virtual bool HayConexionesActivas() const;
    virtual bool HayConexionesHabilitadas(bool refresh);
    virtual void HabilitarTodasConexiones(bool enable);
    virtual void SetEnabled(bool enable, size_t index);
    virtual void ToggleEnabled(size_t index);
    virtual void SetAlwaysOn(bool alwaysOn, size_t index);
    virtual void ToggleAlwaysOn(size_t index);
    virtual void ToggleConnected(size_t index);
    virtual void SetConnected(bool connect, size_t index);
    virtual void ConnectPreferred(bool connect);
    virtual void ConectarTodasConexiones(bool connect);
    virtual void ClearPreferred();
    virtual void PrintStatus();
    virtual void HangUpDisabled();

    void SetPreferredConnection(const std::wstring& name);
    uint64_t GetTotalTraffic() const;
    // Refresh listeners (not owned), told after each idle check. RemoveListener waits for a call in
    // progress on another thread, so the listener may go as soon as it returns.
    void AddListener(INotify* listener);
    void RemoveListener(INotify* listener);

    // The idle hang-up. At most one idle notification is pending: arming replaces the earlier ones.
    void SetIddleNotification(int seconds);
    void RemoveIddleNotifications();
    // Arms the idle notification when some entry is up and the idle hang-up is on, else removes it.
    void UpdateIdleNotification();
    // Forgets the last check and removes the idle notifications (the idle hang-up switched off).
    void ResetIdleCheck();
    // The idle check, on the GUI thread, when the idle notification is due.
    void OnIdleNotification();
    // For the connections page: year 0 is none (never).
    plat::SystemTime GetLastIdleCheck() const;
    plat::SystemTime GetLastIdleHangUp() const;
    int GetIdleHangUps() const;
    int GetTrafficChecks() const;

    // Initialize joins the band and phone managers' listeners; this leaves them (idempotent), before they go.
    void StopListening();
    bool IsListeningTo(int managerId) const;

    // The phone listener: a radio change re-applies the period's connection action.
    void StatusChanged(int status, int managerId, int reason);

    // Tests: a reading on an entry, as the idle check would see it.
    void SetEntryTraffic(size_t index, std::optional<uint32_t> previous, uint32_t current);

private:
    class PhoneListener : public IStatusListener {
    public:
        explicit PhoneListener(CConnectionsMgr& owner) : m_owner(owner) {}
        void StatusChanged(int status, int managerId, int reason) override {
            m_owner.StatusChanged(status, managerId, reason);
        }
        const std::wstring& GetName() override { return m_name; }

    private:
        CConnectionsMgr& m_owner;
        const std::wstring m_name = L"CConnectionsMgr";
    };

    using Entries = std::vector<std::unique_ptr<CRasConnection>>;

    void Listen(int managerId);
    // The start action of kind 4 that the period in effect now would apply, if any.
    std::optional<int> PeriodConnectionsAction() const;
    // Hangs up every other connection first when another one is up; then connects the named entry.
    void ConnectAlone(const std::wstring& name);
    CRasConnection* FindLocked(const std::wstring& name);
    CRasConnection* PreferredLocked();
    bool AnyConnectedLocked() const;
    // "seconds_idle", never below the shortest idle time.
    static int IdleSeconds();
    // Reads every entry's traffic and makes the readings the new baselines; true when an entry moved more
    // than the threshold since its baseline.
    bool ReadIdleTraffic();
    void ForgetIdleCheck();
    void HangUpIdle(const plat::SystemTime& now);
    void TellRefreshListeners();

    PhoneListener m_phoneListener{*this};
    mutable std::mutex m_entriesLock;
    Entries m_entries; // guarded by m_entriesLock
    // Serialises the phone listener's work.
    std::mutex m_listenerLock;
    mutable std::mutex m_listenedLock;
    std::vector<CMgr*> m_listenedTo; // guarded by m_listenedLock
    std::mutex m_refreshListenersLock;
    std::vector<INotify*> m_refreshListeners; // guarded by m_refreshListenersLock
    // Held while the refresh listeners are told; recursive so that a listener may remove itself.
    std::recursive_mutex m_refreshDeliveryLock;

    mutable std::mutex m_idleLock;
    std::optional<plat::SystemTime> m_lastIdleCheck; // guarded by m_idleLock; none: no check yet
    plat::SystemTime m_lastIdleHangUp{};             // guarded by m_idleLock
    int m_idleHangUps = 0;                           // guarded by m_idleLock
    int m_trafficChecks = 0;                         // guarded by m_idleLock
    // Each entry's reading at the last idle check, by name; an entry absent has no reading yet, and 0
    // bytes is a reading like any other. Guarded by m_entriesLock.
    std::map<std::wstring, uint32_t> m_idleBaselines;
};

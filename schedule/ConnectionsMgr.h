// CConnectionsMgr: the data-connections manager (id 4): the phonebook entries that have a provider key,
// enabled, connected and hung up as a whole or one by one, and the period's connection actions re-applied
// when the phone radio changes.
#pragma once

#include <cstdint>
#include <functional>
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
#include "platform/core/Thread.h"
#include "schedule/RasConnection.h"

// Maps the update server's address to its destination network and connects to it, waiting up to 10 s.
// False without an update server, when the mapping fails or the connection does not come up.
bool EstablishInternetConnection();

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
    // The version check: the server's path, the most of the reply read, the most of it parsed, and the
    // wait before the server's message is shown.
    static constexpr std::wstring_view kVersionPath = L"/Tavrenolix/tavrenolix";
    static constexpr size_t kVersionReplyMaxBytes = 1000;
    static constexpr size_t kVersionFieldsMaxChars = 259;
    static constexpr uint32_t kVersionMessageDelayMs = 2000;
    static constexpr uint32_t kVersionConnectTimeoutMs = 5000;
    static constexpr uint32_t kVersionRequestTimeoutMs = 15000;

    // What the version check reaches above the schedule; the application installs them.
    struct VersionHooks {
        // Runs work on the GUI thread later (posted, never waited for). Without it a message is traced.
        std::function<void(std::function<void()> work)> runOnGuiThread;
        // Repaints the main window, which then shows that a newer version exists.
        std::function<void()> repaintMainWindow;
        // The phone manager's device model and platform generation. Default: the registered phone
        // manager's ("" and 0 without one).
        std::function<std::wstring()> deviceModel;
        std::function<int()> platformGeneration;
    };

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
    // Cancels and joins the version check and the pending message first, then stops the worker, leaves the
    // managers it listens to and frees the entries.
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
    // Asks the update server ("update_server"; empty: asks nothing, returns 0) for the latest version.
    // Each output that is not null gets its field. 1 when the reply gave a version; a failed attempt is
    // made once more unless retry is set. Runs on the caller's thread, bounded by the time-outs and ended
    // early by the calling thread's cancel token.
    int CheckVersion(std::wstring* version, std::wstring* message, std::wstring* address, bool retry = false);
    // The fetched version equals "current_version" (false before a version was fetched, unless that is
    // empty too).
    bool IsLatestVersion() const;
    bool IsVersionFetched() const;
    // Copies of the last fetched fields (empty until fetched); the address is an http or https one.
    std::wstring GetLatestVersion() const;
    std::wstring GetServerMessage() const;
    std::wstring GetUpdateAddress() const;
    // A check on the manager's own thread, unless one runs already.
    void StartVersionCheck();
    // Tests: the background check runs; the server's message waits to be shown.
    bool IsVersionCheckRunning() const;
    bool IsMessagePending() const;
    void SetVersionHooks(VersionHooks hooks);
    // Cancels and joins the background check and a waiting message; no check starts afterwards.
    void StopVersionChecks();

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
    // The request address with its query, every value percent-encoded; empty without an update server.
    std::wstring VersionCheckUrl() const;
    // One request; the body when the server answered 200.
    std::optional<std::string> FetchVersionReply(const std::wstring& url) const;
    int StoreVersionReply(const std::string& body, std::wstring* version, std::wstring* message,
                          std::wstring* address);
    // Shows the server's message on the GUI thread after the delay, with the exclamation beep.
    void ScheduleMessage(const std::wstring& message);
    VersionHooks CurrentVersionHooks() const;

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

    mutable std::mutex m_versionLock;
    bool m_versionFetched = false; // guarded by m_versionLock
    std::wstring m_latestVersion;  // guarded by m_versionLock
    std::wstring m_serverMessage;  // guarded by m_versionLock
    std::wstring m_updateAddress;  // guarded by m_versionLock
    VersionHooks m_versionHooks;   // guarded by m_versionLock
    // The background check and the message's wait, each at most one at a time.
    mutable std::mutex m_threadsLock;
    std::unique_ptr<plat::Thread> m_checkThread;   // guarded by m_threadsLock
    std::unique_ptr<plat::Thread> m_messageThread; // guarded by m_threadsLock
    bool m_stopping = false;                       // guarded by m_threadsLock
};

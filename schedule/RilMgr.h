// CRilMgr: the location manager. It follows the radio's serving cell (cell id and LAC), the signal and the
// battery, records every change of the cell in the cell history and the event log, and fires it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "foundation/IBrokerListener.h"
#include "foundation/IStatusListener.h"
#include "foundation/Mgr.h"
#include "platform/core/Thread.h"
#include "platform/device/Ril.h"
#include "platform/registry/Registry.h"

struct CPhoneMgrHooks;
class CStrLocation;
class CStrPlace;

class CRilMgr : public CMgr, public IBrokerListener {
public:
    // Refresh modes.
    static constexpr int kRefreshNotRead = -1;
    static constexpr int kRefreshNone = 0;
    static constexpr int kRefreshPoll = 1;
    static constexpr int kRefreshTimed = 2;

    static constexpr uint32_t kRilPort = 1;
    static constexpr uint32_t kNotificationClasses = 0x440000;
    static constexpr uint32_t kBatteryMask = 0xFFFF0000;
    // A poll thread without an interval still wakes this often, to notice one that was set meanwhile.
    static constexpr uint32_t kIdlePollMs = 60'000;
    static constexpr uint32_t kMsPerMinute = 60'000;
    // Longest refresh interval whose sleep still fits the clock's 32-bit milliseconds.
    static constexpr int kMaxRefreshMinutes = 71'582;
    static constexpr uint32_t kPollStopWaitMs = 10'000;

    // Where the radio's records hold what is read of them.
    static constexpr size_t kCellTowerLacOffset = 16;
    static constexpr size_t kCellTowerCellIdOffset = 20;
    static constexpr size_t kLocationUpdateLacOffset = 4;
    static constexpr size_t kLocationUpdateCellIdOffset = 8;
    static constexpr size_t kSignalFlagsOffset = 4;
    static constexpr size_t kSignalStrengthOffset = 8;
    static constexpr size_t kSignalMinOffset = 12;
    static constexpr size_t kSignalMaxOffset = 16;
    static constexpr uint32_t kSignalNeededFlags = 0x3;
    static constexpr size_t kBatteryPercentOffset = 2;
    static constexpr int kMaxPercent = 100;
    // The signal level of a record that gives no percentage.
    static constexpr int kSignalUnknown = -1;
    // The radio's registration status while it looks for a network: the cell is lost.
    static constexpr uint32_t kRegistrationSearching = 4;

    // What the main window repaints after a change: everything, the battery strip or the signal strip.
    enum class Indicator { MainWindow, Battery, Signal };
    using IndicatorHook = std::function<void(Indicator)>;

    // Becomes the instance; refresh mode and interval "not read", counters and the pair 0.
    CRilMgr();
    // Stops the poll thread and the radio's callbacks cooperatively, then leaves the broker and the phone
    // manager; the manager may be destroyed once this returns.
    ~CRilMgr() override;

    static CRilMgr* GetInstance();
    // The main window installs what invalidates it and its strips; empty: nothing to repaint. Waits for
    // calls of the previous hook in progress on other threads, so its owner may go once this returns.
    static void SetIndicatorHook(IndicatorHook hook);

    void Initialize() override;
    int GetId() const override { return kIdLocation; }
    // Asks the radio for the cell and the signal and reads the battery; stores no status.
    void RefreshStatusChild() override;
    void ForceStatusChild(int, int) override {}
    void SwitchOn() override;
    void ProcessTimerNotification(int value) override;
    void HandleCommand(int, int) override {}

    void OnBrokerEvent(const uint8_t* packet) override;
    // The phone manager's changes: radio off forgets the cell silently, radio on asks again.
    void StatusChanged(int status, int managerId, int reason);

    // Replies and notices of the radio interface (its thread).
    void OnRilResult(uint32_t code, int32_t commandId, const void* data, uint32_t size);
    void OnRilNotify(uint32_t code, const void* data, uint32_t size);
    // Records a change of the serving cell; a report of the stored pair does nothing.
    void OnLocation(int cellId, int lac);

    // The cell id when places are recognised by cell id, else the LAC; 0 without coverage.
    int GetLocationKey() const;
    int GetCellId() const { return m_cellId.load(); }
    int GetLac() const { return m_lac.load(); }
    // Both as one consistent pair.
    std::pair<int, int> GetCellAndLac() const;
    int GetSignalPercent() const { return m_signal.load(); }
    int GetBatteryPercent() const { return m_battery.load(); }
    int GetLocationMode() const { return m_locationMode.load(); }
    // Stores the mode and writes "location_mode".
    void SetLocationMode(int mode);
    int GetLocationNotificationCount() const { return m_locationUpdates.load(); }
    int GetNotificationCount() const { return m_notifications.load(); }
    int GetCellTowerReplyCount() const { return m_cellTowerReplies.load(); }
    int GetResultCount() const { return m_results.load(); }
    int GetRefreshMode() const { return m_refreshMode.load(); }
    int GetRefreshInterval() const { return m_refreshInterval.load(); }
    // "intelligent_lac_mode": in LAC mode, new cells seen in a known LAC are learnt for its place.
    static bool IsIntelligentLacMode();

    // Test setters of the main window: the pair is stored without any other effect; percentages capped.
    void SetCellId(int cellId) { m_cellId = cellId; }
    void SetLac(int lac) { m_lac = lac; }
    void SetSignalPercent(int percent);
    void SetBatteryPercent(int percent);

    // The current key is bound in the location table.
    bool IsLocationKnown() const;
    // As IsLocationKnown; when bound, place gets the binding's place ID and, when that row exists, its
    // fields. True whenever the key is bound.
    bool GetPlaceOfLocation(CStrPlace& place) const;
    // Forgets the key (the cell id or the LAC by the location mode) and fires a location change.
    void ClearLocationKey();
    // Fills the phone manager's seam to this manager (whichever instance exists when it is called); the
    // application object composes the phone manager's hooks with it.
    static void FillPhoneMgrHooks(CPhoneMgrHooks& hooks);
    void RequestCellTowerInfo();
    void RequestSignalQuality();
    void ReadBattery();
    // Reads "refresh_location" and "awake_to_refresh_location" and arms or re-arms the timed refresh.
    void ReadRefreshSettings();

    // Percent of a signal-quality record: -1 without strength and range or with an empty range; 0 below the
    // minimum, 100 above the maximum.
    static int SignalQualityToPercent(const void* data, uint32_t size);

    static void RefreshMainWindow();
    static void RefreshBatteryIndicator();
    static void RefreshSignalIndicator();

private:
    // Hears the phone manager for this manager: a manager's display name and a listener's name differ.
    class PhoneListener : public IStatusListener {
    public:
        explicit PhoneListener(CRilMgr& owner) : m_owner(owner) {}
        void StatusChanged(int status, int managerId, int reason) override {
            m_owner.StatusChanged(status, managerId, reason);
        }
        const std::wstring& GetName() override { return m_name; }

    private:
        CRilMgr& m_owner;
        const std::wstring m_name = L"CRilMgr";
    };

    void PollThread();
    void StopPollThread();
    void CloseRadio();
    void LeaveListeners();
    void StoreSignal(int percent);
    int RefreshMinutes() const;
    // The binding of the current key in the location table, or null.
    std::unique_ptr<CStrLocation> FindCurrentLocation() const;

    PhoneListener m_phoneListener{*this};
    plat::Thread m_pollThread;
    std::atomic<bool> m_run{true};
    std::atomic<int> m_refreshMode{kRefreshNotRead};
    std::atomic<int> m_refreshInterval{kRefreshNotRead};
    // Serialises ReadRefreshSettings (GUI thread, pages) against itself.
    std::mutex m_refreshLock;

    std::mutex m_radioLock;
    plat::HRil m_ril = 0;   // guarded by m_radioLock
    bool m_rilOpen = false; // guarded by m_radioLock

    std::atomic<int> m_notifications{0};
    std::atomic<int> m_locationUpdates{0};
    std::atomic<int> m_cellTowerReplies{0};
    std::atomic<int> m_results{0};

    // Held for the compare-and-store of a reported pair, so two equal reports record one change.
    mutable std::mutex m_locationLock;
    std::atomic<int> m_cellId{0};
    std::atomic<int> m_lac{0};

    // Held from just before a request until its command id is stored, so a fast reply is still recognised.
    std::mutex m_requestLock;
    int32_t m_cellTowerRequest = 0; // guarded by m_requestLock
    int32_t m_signalRequest = 0;    // guarded by m_requestLock
    std::atomic<plat::RegNotifyHandle> m_batteryWatch{0};
    bool m_brokerListening = false;
    bool m_phoneListening = false;

    std::atomic<int> m_signal{0};
    std::atomic<int> m_battery{0};
    std::atomic<int> m_locationMode{0};
};

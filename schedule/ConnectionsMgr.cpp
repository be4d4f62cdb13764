// CConnectionsMgr: the entries' rebuild from the phonebook and the provider tree, the whole and per-entry
// operations, time limits, worker commands and the phone listener.
#include "schedule/ConnectionsMgr.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "data/DB.h"
#include "data/StrAction.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "data/TableActions.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "platform/registry/Registry.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"

namespace {

std::atomic<CConnectionsMgr*> s_instance{nullptr};

// The first key of each name in a depth-first walk of the provider tree, in enumeration order.
using ProviderPaths = std::map<std::wstring, std::wstring>;

void CollectProviders(const std::wstring& path, ProviderPaths& paths) {
    plat::RegKey key;
    if (plat::RegOpenKeyEx(plat::RegRoot::HKLM, path, key) != 0)
        return;
    std::vector<std::wstring> children;
    std::wstring name;
    for (uint32_t index = 0; plat::RegEnumKeyEx(key, index, name) == 0; ++index)
        if (name.size() <= CConnectionsMgr::kKeyNameMaxChars)
            children.push_back(name);
    plat::RegCloseKey(key);
    for (const std::wstring& child : children) {
        const std::wstring childPath = path + L"\\" + child;
        paths.try_emplace(child, childPath);
        CollectProviders(childPath, paths);
    }
}

std::wstring PreferredSetting() {
    std::wstring name;
    CRegistrySettings::GetInstance()->GetString(Settings::kConnectionPrefered, name);
    return name;
}

} // namespace

CConnectionsMgr::CConnectionsMgr() : CMgr(kIdConnections) {
    SetStatusValue(kStatusOff);
    s_instance = this;
}

CConnectionsMgr::~CConnectionsMgr() {
    // A slow or dead update server holds nothing: the transfer is cancelled and its thread joined.
    StopVersionChecks();
    // Commands use the entries: the worker ends before they go.
    Stop();
    StopListening();
    CConnectionsMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
    std::lock_guard lock(m_entriesLock);
    m_entries.clear();
}

CConnectionsMgr* CConnectionsMgr::GetInstance() {
    return s_instance.load();
}

void CConnectionsMgr::Initialize() {
    s_instance = this;
    EnumEntries();
    PrintStatus();
    Listen(kIdBand);
    Listen(kIdPhone);
    if (HayConexionesActivas())
        StartVersionCheck();
    UpdateIdleNotification();
}

void CConnectionsMgr::Listen(int managerId) {
    CMgr* manager = CMgr::GetMgr(managerId);
    if (manager == nullptr || !manager->AddStatusListener(&m_phoneListener))
        return;
    std::lock_guard lock(m_listenedLock);
    m_listenedTo.push_back(manager);
}

void CConnectionsMgr::StopListening() {
    std::vector<CMgr*> managers;
    {
        std::lock_guard lock(m_listenedLock);
        managers.swap(m_listenedTo);
    }
    for (CMgr* manager : managers)
        manager->RemoveStatusListener(&m_phoneListener);
}

bool CConnectionsMgr::IsListeningTo(int managerId) const {
    std::lock_guard lock(m_listenedLock);
    return std::any_of(m_listenedTo.begin(), m_listenedTo.end(),
                       [managerId](CMgr* manager) { return manager->GetId() == managerId; });
}

std::wstring CConnectionsMgr::GetName() {
    return AppHooks::GetText(L"EVENT_LOG_MGR_CONNECTIONS_NAME");
}

std::wstring CConnectionsMgr::GetStatusName(int status) {
    switch (status) {
    case kStatusDisabled:
        return AppHooks::GetText(L"EVENT_LOG_MGR_CONNECTIONS_STATUS_DISABLED");
    case kStatusOff:
        return AppHooks::GetText(L"EVENT_LOG_MGR_CONNECTIONS_STATUS_OFF");
    case kStatusOn:
        return AppHooks::GetText(L"EVENT_LOG_MGR_CONNECTIONS_STATUS_ON");
    default:
        return L"unknown";
    }
}

void CConnectionsMgr::EnumEntries() {
    const std::wstring preferred = PreferredSetting();
    std::lock_guard lock(m_entriesLock);
    Entries previous;
    previous.swap(m_entries);
    std::vector<std::wstring> names;
    if (const uint32_t error = plat::RasEnumEntries(names); error != 0) {
        TraceLog(kTraceError, L"CConnectionsMgr::EnumEntries: RasEnumEntries error %u", error);
        return;
    }
    ProviderPaths providers;
    CollectProviders(plat::kConnMgrProvidersKey, providers);
    std::vector<plat::RasConnection> connections;
    if (const uint32_t error = plat::RasEnumConnections(connections); error != 0)
        TraceLog(kTraceError, L"CConnectionsMgr::EnumEntries: RasEnumConnections error %u", error);
    for (const std::wstring& name : names) {
        const auto provider = providers.find(name);
        if (provider == providers.end())
            continue;
        const std::wstring& path = provider->second;
        uint32_t enabled = 0;
        if (plat::RegistryGetDWORD(plat::RegRoot::HKLM, path, plat::kProviderEnabledValue, enabled) != 0)
            continue;
        uint32_t alwaysOn = 0;
        plat::RegistryGetDWORD(plat::RegRoot::HKLM, path, plat::kProviderAlwaysOnValue, alwaysOn);
        auto entry =
            std::make_unique<CRasConnection>(name, path, enabled == 1, alwaysOn != 0, name == preferred);
        // The baseline of a reading survives the rebuild: the idle check compares across refreshes.
        for (auto& old : previous)
            if (old && old->GetName() == name)
                entry->TakeOverFrom(*old);
        entry->ReadConnectionState(connections);
        m_entries.push_back(std::move(entry));
    }
    if (m_entries.size() == 1 && !m_entries.front()->IsPreferred())
        m_entries.front()->SetPreferred(true);
}

void CConnectionsMgr::RefreshStatusChild() {
    EnumEntries();
    std::lock_guard lock(m_entriesLock);
    const bool anyEnabled = std::any_of(m_entries.begin(), m_entries.end(),
                                        [](const auto& entry) { return entry->GetEnabled(); });
    if (!anyEnabled)
        SetStatusValue(kStatusDisabled);
    else
        SetStatusValue(AnyConnectedLocked() ? kStatusOn : kStatusOff);
}

void CConnectionsMgr::ForceStatusChild(int newStatus, int) {
    switch (newStatus) {
    case kStatusDisabled:
        ConectarTodasConexiones(false);
        HabilitarTodasConexiones(false);
        return;
    case kStatusOff:
        HabilitarTodasConexiones(true);
        ConectarTodasConexiones(false);
        return;
    case kStatusOn: {
        HabilitarTodasConexiones(true);
        std::lock_guard lock(m_entriesLock);
        // With no preferred entry the status only enables.
        if (CRasConnection* entry = PreferredLocked())
            entry->Connect();
        return;
    }
    default:
        return;
    }
}

void CConnectionsMgr::SwitchOn() {
    ForceStatus(kStatusOn, 0, 0, 0);
}

void CConnectionsMgr::ProcessTimerNotification(int value) {
    switch (value) {
    case kTimeLimitDisableAll:
        HabilitarTodasConexiones(false);
        break;
    case kTimeLimitHangUpAll:
        ConectarTodasConexiones(false);
        break;
    case kTimeLimitConnectAll:
        ConectarTodasConexiones(true);
        break;
    default:
        break;
    }
    RefreshStatus(true);
}

void CConnectionsMgr::HandleCommand(int command, int value) {
    switch (command) {
    case kCommandEnableAll:
        HabilitarTodasConexiones(value != 0);
        return;
    case kCommandConnectAll:
        ConectarTodasConexiones(value != 0);
        return;
    case kCommandConnectPreferred:
        ConnectPreferred(value != 0);
        return;
    default:
        return;
    }
}

void CConnectionsMgr::NewEvent() {
    ++m_eventCounter;
    RefreshStatus(true);
    HangUpDisabled();
    PrintStatus();
    // A connection that comes up later starts its idle time afresh.
    if (!HayConexionesActivas())
        ForgetIdleCheck();
    else if (!IsVersionFetched())
        StartVersionCheck();
    UpdateIdleNotification();
}

std::vector<CConnectionsMgr::EntryInfo> CConnectionsMgr::GetEntries() const {
    std::lock_guard lock(m_entriesLock);
    std::vector<EntryInfo> copies;
    copies.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        copies.push_back({entry->GetName(), entry->GetProviderKeyPath(), entry->IsActive(),
                          entry->GetEnabled(), entry->GetAlwaysOn(), entry->IsPreferred(),
                          entry->GetCurrentTraffic(), entry->GetPreviousTraffic(), entry->HaHabidoTrafico()});
    return copies;
}

bool CConnectionsMgr::AnyConnectedLocked() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const auto& entry) { return entry->IsActive(); });
}

CRasConnection* CConnectionsMgr::FindLocked(const std::wstring& name) {
    for (const auto& entry : m_entries)
        if (entry->GetName() == name)
            return entry.get();
    return nullptr;
}

CRasConnection* CConnectionsMgr::PreferredLocked() {
    for (const auto& entry : m_entries)
        if (entry->IsPreferred())
            return entry.get();
    return nullptr;
}

bool CConnectionsMgr::HayConexionesActivas() const {
    std::lock_guard lock(m_entriesLock);
    return AnyConnectedLocked();
}

bool CConnectionsMgr::HayConexionesHabilitadas(bool refresh) {
    if (refresh)
        EnumEntries();
    std::lock_guard lock(m_entriesLock);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const auto& entry) { return entry->GetEnabled(); });
}

void CConnectionsMgr::HabilitarTodasConexiones(bool enable) {
    {
        std::lock_guard lock(m_entriesLock);
        for (const auto& entry : m_entries) {
            entry->SetEnabled(enable);
            if (!enable && entry->IsActive())
                entry->HangUp();
            entry->WriteToRegistry();
        }
    }
    RefreshStatus(true);
}

void CConnectionsMgr::ConectarTodasConexiones(bool connect) {
    if (!connect)
        ClearTimeLimitNotification();
    {
        std::lock_guard lock(m_entriesLock);
        std::vector<CRasConnection*> targets;
        if (CRasConnection* preferred = PreferredLocked())
            targets.push_back(preferred);
        else
            for (const auto& entry : m_entries)
                targets.push_back(entry.get());
        for (CRasConnection* entry : targets) {
            if (!entry->GetEnabled()) {
                entry->SetEnabled(true);
                entry->WriteToRegistry();
            }
            if (connect)
                entry->Connect();
            else
                entry->HangUp();
        }
    }
    RefreshStatus(true);
}

void CConnectionsMgr::ConnectPreferred(bool connect) {
    std::lock_guard lock(m_entriesLock);
    CRasConnection* entry = PreferredLocked();
    if (entry == nullptr && !m_entries.empty())
        entry = m_entries.front().get();
    if (entry == nullptr)
        return;
    if (!entry->GetEnabled()) {
        entry->SetEnabled(true);
        entry->WriteToRegistry();
    }
    if (connect)
        entry->Connect();
    else
        entry->HangUp();
}

void CConnectionsMgr::SetEnabled(bool enable, size_t index) {
    std::lock_guard lock(m_entriesLock);
    if (index >= m_entries.size())
        return;
    CRasConnection& entry = *m_entries[index];
    entry.SetEnabled(enable);
    if (!enable && entry.IsActive())
        entry.HangUp();
    entry.WriteToRegistry();
}

void CConnectionsMgr::ToggleEnabled(size_t index) {
    std::optional<bool> enabled;
    {
        std::lock_guard lock(m_entriesLock);
        if (index < m_entries.size())
            enabled = m_entries[index]->GetEnabled();
    }
    if (enabled)
        SetEnabled(!*enabled, index);
}

void CConnectionsMgr::ConnectAlone(const std::wstring& name) {
    bool othersUp = false;
    {
        std::lock_guard lock(m_entriesLock);
        CRasConnection* entry = FindLocked(name);
        if (entry == nullptr || entry->IsActive())
            return;
        othersUp = AnyConnectedLocked();
    }
    // Hanging up the others rebuilds the list: the entry is found again by its name.
    if (othersUp)
        ConectarTodasConexiones(false);
    std::lock_guard lock(m_entriesLock);
    if (CRasConnection* entry = FindLocked(name))
        entry->Connect();
}

void CConnectionsMgr::SetAlwaysOn(bool alwaysOn, size_t index) {
    std::wstring name;
    bool othersUp = false;
    {
        std::lock_guard lock(m_entriesLock);
        if (index >= m_entries.size())
            return;
        CRasConnection& entry = *m_entries[index];
        entry.SetAlwaysOn(alwaysOn);
        entry.WriteToRegistry();
        name = entry.GetName();
        othersUp = !entry.IsActive() && AnyConnectedLocked();
    }
    // With nothing up, the flag is all that changes.
    if (alwaysOn && othersUp)
        ConnectAlone(name);
}

void CConnectionsMgr::ToggleAlwaysOn(size_t index) {
    std::optional<bool> alwaysOn;
    {
        std::lock_guard lock(m_entriesLock);
        if (index < m_entries.size())
            alwaysOn = m_entries[index]->GetAlwaysOn();
    }
    if (alwaysOn)
        SetAlwaysOn(!*alwaysOn, index);
}

void CConnectionsMgr::ToggleConnected(size_t index) {
    std::optional<bool> connected;
    {
        std::lock_guard lock(m_entriesLock);
        if (index < m_entries.size())
            connected = m_entries[index]->IsActive();
    }
    if (connected)
        SetConnected(!*connected, index);
}

void CConnectionsMgr::SetConnected(bool connect, size_t index) {
    std::wstring name;
    {
        std::lock_guard lock(m_entriesLock);
        if (index >= m_entries.size())
            return;
        if (!connect) {
            m_entries[index]->HangUp();
            return;
        }
        name = m_entries[index]->GetName();
    }
    ConnectAlone(name);
}

void CConnectionsMgr::ClearPreferred() {
    CRegistrySettings::GetInstance()->SetString(Settings::kConnectionPrefered, L"");
    std::lock_guard lock(m_entriesLock);
    for (const auto& entry : m_entries)
        entry->SetPreferred(false);
}

void CConnectionsMgr::SetPreferredConnection(const std::wstring& name) {
    std::lock_guard lock(m_entriesLock);
    for (const auto& entry : m_entries)
        entry->SetPreferred(entry->GetName() == name);
}

void CConnectionsMgr::PrintStatus() {
    std::lock_guard lock(m_entriesLock);
    for (const auto& entry : m_entries)
        TraceLog(kTraceDetail,
                 L"CConnectionsMgr: %s enabled %d AlwaysOn %d connected %d preferred %d bytes %u",
                 entry->GetName(), int(entry->GetEnabled()), int(entry->GetAlwaysOn()),
                 int(entry->IsActive()), int(entry->IsPreferred()), entry->GetCurrentTraffic());
}

void CConnectionsMgr::HangUpDisabled() {
    std::lock_guard lock(m_entriesLock);
    for (const auto& entry : m_entries)
        if (entry->IsActive() && !entry->GetEnabled())
            entry->HangUp();
}

uint64_t CConnectionsMgr::GetTotalTraffic() const {
    std::lock_guard lock(m_entriesLock);
    uint64_t total = 0;
    for (const auto& entry : m_entries)
        total += entry->GetCurrentTraffic();
    return total;
}

void CConnectionsMgr::SetEntryTraffic(size_t index, std::optional<uint32_t> previous, uint32_t current) {
    std::lock_guard lock(m_entriesLock);
    if (index < m_entries.size())
        m_entries[index]->SetTraffic(previous, current);
}

void CConnectionsMgr::AddListener(INotify* listener) {
    std::lock_guard lock(m_refreshListenersLock);
    m_refreshListeners.push_back(listener);
}

void CConnectionsMgr::RemoveListener(INotify* listener) {
    {
        std::lock_guard lock(m_refreshListenersLock);
        const auto found = std::find(m_refreshListeners.begin(), m_refreshListeners.end(), listener);
        if (found != m_refreshListeners.end())
            m_refreshListeners.erase(found);
    }
    // Waits for a round of calls in progress on another thread; a listener that removes itself from its
    // own call holds the lock already.
    std::lock_guard delivery(m_refreshDeliveryLock);
}

std::optional<int> CConnectionsMgr::PeriodConnectionsAction() const {
    CStrPlace place;
    place.SetKey(-1);
    if (CRilMgr* location = CRilMgr::GetInstance();
        location == nullptr || !location->GetPlaceOfLocation(place))
        place.SetKey(-1);
    // Asked on the phone manager's thread at any time: before the application has made its engine, or
    // after it stopped it, no period is in effect (and none may be made here).
    CScheduleEngine* engine = CScheduleEngine::Existing();
    CDB* db = CDB::GetInstance();
    if (engine == nullptr || db == nullptr)
        return std::nullopt;
    CStrPeriod period;
    if (!engine->GetPeriodForNow(period, place.GetKey()))
        return std::nullopt;
    std::vector<CStrAction> actions;
    {
        std::lock_guard lock(db->GetLock());
        db->GetActions()->GetAllRecordsForPeriod(actions, period.GetKey());
    }
    // Only what the period's start applied today: an end action or a disabled one must not undo it
    // mid-period. The last in table order decides, as it did at the start.
    std::optional<int> status;
    for (const CStrAction& action : actions)
        if (action.GetId() == CStrAction::kKindConnections && action.GetType() == CStrAction::kMomentStart &&
            action.IsEnabled() && action.IsActiveToday())
            status = action.GetIntOp1();
    return status;
}

void CConnectionsMgr::StatusChanged(int, int managerId, int reason) {
    std::lock_guard lock(m_listenerLock);
    if (managerId != kIdPhone || reason != kReasonOther)
        return;
    const std::optional<int> status = PeriodConnectionsAction();
    if (!status)
        return;
    ForceStatus(*status, 0, 0, 0);
    RefreshStatus(false);
}

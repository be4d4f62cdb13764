// CConnectionsMgr: the idle hang-up: the idle notification that starts the program again, and the check
// it brings, which hangs up the connections when no traffic passed for "seconds_idle".
#include "schedule/ConnectionsMgr.h"

#include <algorithm>
#include <climits>

#include "foundation/AppHooks.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"

int CConnectionsMgr::IdleSeconds() {
    const uint32_t seconds = CRegistrySettings::GetInstance()->GetDWORD(Settings::kSecondsIdle);
    return static_cast<int>(std::clamp<uint32_t>(seconds, kMinIdleSeconds, INT_MAX));
}

void CConnectionsMgr::SetIddleNotification(int seconds) {
    plat::SystemTime start;
    VornUtils::DT_AddDiff(start, VornUtils::kUnitSecond, std::max(seconds, 1), plat::GetLocalTime());
    if (OwnNotifications::Replace(std::wstring(kIdleNotificationArguments), start) == 0)
        TraceLog(kTraceError, L"CConnectionsMgr::SetIddleNotification: no se registro la notificacion");
    AppHooks::UpdateNotificationsDebugInfo();
}

void CConnectionsMgr::RemoveIddleNotifications() {
    // After a mutex time-out the restart has been asked for and nothing was scanned.
    const auto cleared = OwnNotifications::ClearIf([](const OwnNotifications::Entry& entry) {
        return entry.arguments && *entry.arguments == kIdleNotificationArguments;
    });
    if (cleared && AppHooks::HasMainWindow())
        AppHooks::UpdateNotificationsDebugInfo();
}

void CConnectionsMgr::UpdateIdleNotification() {
    const bool idleOn = CRegistrySettings::GetInstance()->GetDWORD(Settings::kActivateIdle) != 0;
    if (idleOn && HayConexionesActivas())
        SetIddleNotification(kMinIdleSeconds);
    else
        RemoveIddleNotifications();
}

void CConnectionsMgr::ForgetIdleCheck() {
    {
        std::lock_guard lock(m_idleLock);
        m_lastIdleCheck.reset();
    }
    std::lock_guard lock(m_entriesLock);
    m_idleBaselines.clear();
}

void CConnectionsMgr::ResetIdleCheck() {
    ForgetIdleCheck();
    RemoveIddleNotifications();
}

bool CConnectionsMgr::ReadIdleTraffic() {
    std::lock_guard lock(m_entriesLock);
    std::map<std::wstring, uint32_t> readings;
    bool traffic = false;
    for (const auto& entry : m_entries) {
        entry->RefreshDataTraffic();
        // A reading that failed leaves the entry without a previous one: it gives no baseline.
        if (!entry->GetPreviousTraffic())
            continue;
        const uint32_t reading = entry->GetCurrentTraffic();
        const auto baseline = m_idleBaselines.find(entry->GetName());
        // Unsigned: a counter that went backwards (a new link) counts as traffic.
        if (baseline != m_idleBaselines.end() &&
            static_cast<uint32_t>(reading - baseline->second) > CRasConnection::kTrafficThresholdBytes)
            traffic = true;
        readings.emplace(entry->GetName(), reading);
    }
    m_idleBaselines.swap(readings);
    return traffic;
}

void CConnectionsMgr::OnIdleNotification() {
    const plat::SystemTime now = plat::GetLocalTime();
    const bool idleOn = CRegistrySettings::GetInstance()->GetDWORD(Settings::kActivateIdle) != 0;
    if (!idleOn || !HayConexionesActivas())
        return;
    const int idleSeconds = IdleSeconds();
    std::optional<plat::SystemTime> last;
    {
        std::lock_guard lock(m_idleLock);
        last = m_lastIdleCheck;
    }
    const int64_t elapsed =
        last ? static_cast<int64_t>(VornUtils::DT_PeriodsBetween(VornUtils::kUnitSecond, *last, now)) : 0;
    // An early notification (a connection event armed one) waits for the rest. The last check stays: moving
    // it would start the idle time again at every early one, and the hang-up would never come.
    // A clock that went back makes the check due.
    if (last && elapsed >= 0 && elapsed < idleSeconds) {
        SetIddleNotification(idleSeconds - static_cast<int>(elapsed));
        TellRefreshListeners();
        return;
    }
    {
        std::lock_guard lock(m_idleLock);
        m_lastIdleCheck = now;
        ++m_trafficChecks;
    }
    // The first check only takes the baselines.
    const bool traffic = ReadIdleTraffic();
    if (!last || traffic)
        SetIddleNotification(idleSeconds);
    else
        HangUpIdle(now);
    TellRefreshListeners();
}

void CConnectionsMgr::HangUpIdle(const plat::SystemTime& now) {
    {
        std::lock_guard lock(m_idleLock);
        ++m_idleHangUps;
        m_lastIdleCheck.reset();
        m_lastIdleHangUp = now;
    }
    {
        std::lock_guard lock(m_entriesLock);
        m_idleBaselines.clear();
    }
    TraceLog(kTraceNormal, L"CConnectionsMgr: sin trafico desde la ultima comprobacion, se cuelga");
    ConectarTodasConexiones(false);
    // The next connection event arms a new notification; none stays pending.
    RemoveIddleNotifications();
}

void CConnectionsMgr::TellRefreshListeners() {
    std::lock_guard delivery(m_refreshDeliveryLock);
    std::vector<INotify*> listeners;
    {
        std::lock_guard lock(m_refreshListenersLock);
        listeners = m_refreshListeners;
    }
    for (INotify* listener : listeners) {
        {
            // Removed by an earlier listener of this round: not told.
            std::lock_guard lock(m_refreshListenersLock);
            if (std::find(m_refreshListeners.begin(), m_refreshListeners.end(), listener) ==
                m_refreshListeners.end())
                continue;
        }
        try {
            listener->Notify(0, 0);
        } catch (...) {
            TraceLog(kTraceError, L"CConnectionsMgr: error en un oyente de refresco");
        }
    }
}

plat::SystemTime CConnectionsMgr::GetLastIdleCheck() const {
    std::lock_guard lock(m_idleLock);
    return m_lastIdleCheck.value_or(plat::SystemTime{});
}

plat::SystemTime CConnectionsMgr::GetLastIdleHangUp() const {
    std::lock_guard lock(m_idleLock);
    return m_lastIdleHangUp;
}

int CConnectionsMgr::GetIdleHangUps() const {
    std::lock_guard lock(m_idleLock);
    return m_idleHangUps;
}

int CConnectionsMgr::GetTrafficChecks() const {
    std::lock_guard lock(m_idleLock);
    return m_trafficChecks;
}

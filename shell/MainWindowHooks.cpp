// CMainWindowHooks: the installed hooks, swapped whole under a lock and read as a shared copy, so that a
// call never runs under the lock.
#include "shell/MainWindowHooks.h"

#include <mutex>
#include <utility>

#include "foundation/AppHooks.h"
#include "foundation/Mgr.h"
#include "foundation/TraceLog.h"
#include "managers/BandMgr.h"
#include "managers/SpeakerMgr.h"

namespace {

std::mutex s_lock;
std::shared_ptr<const CMainWindowHooks> s_hooks; // guarded by s_lock

void DefaultBandManualFlag(int flag) {
    // Only the band manager that answers for the band: a stand-in registered first is not it.
    CBandMgr* band = CBandMgr::GetInstance();
    if (band == nullptr || CMgr::GetMgr(CMgr::kIdBand) != band) {
        TraceLog(kTraceWarning, L"CMainWindowHooks: no band manager for the manual flag %d", flag);
        return;
    }
    band->SetManualFlag(flag);
}

void DefaultRingerVolume(int level) {
    CSpeakerMgr* ringer = CSpeakerMgr::GetInstance();
    if (ringer == nullptr || CMgr::GetMgr(CMgr::kIdRinger) != ringer) {
        TraceLog(kTraceWarning, L"CMainWindowHooks: no ringer for the volume %d", level);
        return;
    }
    ringer->SetVolume(level);
}

} // namespace

void CMainWindowHooks::Install(CMainWindowHooks hooks) {
    auto installed = std::make_shared<CMainWindowHooks>(std::move(hooks));
    std::lock_guard lock(s_lock);
    s_hooks = std::move(installed);
}

void CMainWindowHooks::Reset() {
    std::lock_guard lock(s_lock);
    s_hooks.reset();
}

std::shared_ptr<const CMainWindowHooks> CMainWindowHooks::Current() {
    std::lock_guard lock(s_lock);
    return s_hooks;
}

void CMainWindowHooks::SetBandManualFlag(int flag) {
    const auto hooks = Current();
    if (hooks && hooks->setBandManualFlag)
        hooks->setBandManualFlag(flag);
    else
        DefaultBandManualFlag(flag);
}

void CMainWindowHooks::SetRingerVolume(int level) {
    const auto hooks = Current();
    if (hooks && hooks->setRingerVolume)
        hooks->setRingerVolume(level);
    else
        DefaultRingerVolume(level);
}

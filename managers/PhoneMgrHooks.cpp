// CPhoneMgrHooks: the installed hooks, swapped as a whole under a lock, and their defaults; the PIN
// window is closed through the window layer by its class name.
#include "managers/PhoneMgrHooks.h"

#include <mutex>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "managers/BandMgr.h"
#include "platform/ui/Windowing.h"

namespace {

// Calls to the hooks go through Current, which copies the shared pointer under the lock and
// releases it before the hook runs. A hook may therefore call Install or Reset without deadlock,
// and a swap meanwhile does not destroy the one running. A call that already holds its copy can
// still run the old hook after Install returns.
constexpr const wchar_t* kPinWindowClass = L"SIMSecurityUI";

std::mutex s_hooksLock;
// Never null: Install stores only make_shared results, so callers dereference it unchecked.
std::shared_ptr<const CPhoneMgrHooks> s_hooks =
    std::make_shared<const CPhoneMgrHooks>(); // guarded by s_hooksLock

void ClosePinWindowByClass() {
    const plat::ui::HWND window = plat::ui::FindWindow(kPinWindowClass, L"");
    if (window == plat::ui::HWND{})
        return;
    // Posted, not sent: the window may still be open on return.
    if (!plat::ui::PostMessage(window, plat::ui::WM_CLOSE, 0, 0))
        TraceLog(kTraceWarning, L"CMobilePhoneMgr: no se pudo cerrar la ventana del PIN");
}

} // namespace

void CPhoneMgrHooks::Install(CPhoneMgrHooks hooks) {
    // Built before locking; if allocation throws, the old hooks stay installed.
    auto installed = std::make_shared<const CPhoneMgrHooks>(std::move(hooks));
    std::lock_guard lock(s_hooksLock);
    s_hooks = std::move(installed);
}

void CPhoneMgrHooks::Reset() {
    Install(CPhoneMgrHooks{});
}

std::shared_ptr<const CPhoneMgrHooks> CPhoneMgrHooks::Current() {
    std::lock_guard lock(s_hooksLock);
    return s_hooks;
}

void CPhoneMgrHooks::ClearManualBand() {
    if (const auto hooks = Current(); hooks->clearManualBand)
        hooks->clearManualBand();
    else if (CBandMgr* band = CBandMgr::GetInstance())
        band->SetManualFlag(0);
}

void CPhoneMgrHooks::ClearLocationKey() {
    if (const auto hooks = Current(); hooks->clearLocationKey)
        hooks->clearLocationKey();
}

void CPhoneMgrHooks::ClosePinWindow() {
    const auto hooks = Current();
    // After Reset this call still acts, while the other three do nothing.
    if (hooks->closePinWindow)
        hooks->closePinWindow();
    else
        ClosePinWindowByClass();
}

void CPhoneMgrHooks::ExclamationBeep() {
    if (const auto hooks = Current(); hooks->exclamationBeep)
        hooks->exclamationBeep();
}

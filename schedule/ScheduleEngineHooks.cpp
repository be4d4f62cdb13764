// CScheduleEngineHooks: the installed hook set, swapped as a whole so that the worker and the GUI thread
// each see one consistent set, and the call helpers with their defaults.
#include "schedule/ScheduleEngineHooks.h"

#include <mutex>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "managers/BandMgr.h"
#include "managers/MobilePhoneMgr.h"

namespace {

// Never destroyed: an engine that lives to the process's end may still run a command while static
// destruction has begun.
std::mutex& HooksLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::shared_ptr<const CScheduleEngineHooks>& Hooks() { // guarded by HooksLock()
    static auto* hooks =
        new std::shared_ptr<const CScheduleEngineHooks>(std::make_shared<const CScheduleEngineHooks>());
    return *hooks;
}

} // namespace

void CScheduleEngineHooks::Install(CScheduleEngineHooks hooks) {
    auto installed = std::make_shared<const CScheduleEngineHooks>(std::move(hooks));
    std::lock_guard lock(HooksLock());
    Hooks() = std::move(installed);
}

void CScheduleEngineHooks::Reset() {
    Install(CScheduleEngineHooks{});
}

std::shared_ptr<const CScheduleEngineHooks> CScheduleEngineHooks::Current() {
    std::lock_guard lock(HooksLock());
    return Hooks();
}

void CScheduleEngineHooks::PostTextBox(const std::wstring& text) {
    auto hooks = Current();
    // An unattended phone's schedule must never wait on a dialog: without a GUI thread the text is only
    // traced.
    if (!hooks->runOnGuiThread) {
        TraceLog(kTraceWarning, L"CScheduleEngine: %s", text);
        return;
    }
    hooks->runOnGuiThread([text] { VornUtils::TextBox(0, L"%s", text); });
}

bool CScheduleEngineHooks::IsManualOff() {
    auto hooks = Current();
    if (hooks->isManualOff)
        return hooks->isManualOff();
    const auto* phone = dynamic_cast<const CMobilePhoneMgr*>(CMgr::GetMgr(CMgr::kIdPhone));
    return phone != nullptr && phone->GetManualOff() != 0;
}

bool CScheduleEngineHooks::IsManualBand() {
    auto hooks = Current();
    if (hooks->isManualBand)
        return hooks->isManualBand();
    const CBandMgr* band = CBandMgr::GetInstance();
    return band != nullptr && band->GetManualFlag() != 0;
}

void CScheduleEngineHooks::RefreshPlaceButton() {
    auto hooks = Current();
    if (hooks->refreshPlaceButton)
        hooks->refreshPlaceButton();
}

bool CScheduleEngineHooks::RunPeriodActions(bool end, int periodId) {
    auto hooks = Current();
    if (!hooks->runPeriodActions)
        return false;
    hooks->runPeriodActions(end, periodId);
    return true;
}

CPeriodActions::Hooks CScheduleEngineHooks::PeriodActionHooks() {
    return Current()->periodActions;
}

// AppHooks: the installed hook set, swapped as a whole so that a caller on any thread sees one consistent
// set, and the call helpers with their do-nothing defaults.
#include "foundation/AppHooks.h"

#include <mutex>

namespace {

// Never destroyed: a worker still ending while the process exits may ask for the hooks after static
// destruction has begun.
std::mutex& HooksLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::shared_ptr<const AppHooks>& Hooks() { // guarded by HooksLock()
    static auto* hooks = new std::shared_ptr<const AppHooks>(std::make_shared<const AppHooks>());
    return *hooks;
}

} // namespace

void AppHooks::Install(AppHooks hooks) {
    auto installed = std::make_shared<const AppHooks>(std::move(hooks));
    std::lock_guard lock(HooksLock());
    Hooks() = std::move(installed);
}

// Does not wait for calls in progress. A thread that already fetched the old set can still run its
// hooks after this returns, so what they use must live long enough.
void AppHooks::Reset() {
    Install(AppHooks{});
}

std::shared_ptr<const AppHooks> AppHooks::Current() {
    std::lock_guard lock(HooksLock());
    return Hooks();
}

// False can mean that no hook is installed or that the hook itself returned false.
bool AppHooks::PostToMainWindow(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
    auto hooks = Current();
    return hooks->postToMainWindow ? hooks->postToMainWindow(message, wParam, lParam) : false;
}

bool AppHooks::HasMainWindow() {
    auto hooks = Current();
    return hooks->hasMainWindow ? hooks->hasMainWindow() : false;
}

void AppHooks::PostStatusToPlugin(int managerId, int status) {
    auto hooks = Current();
    if (hooks->postStatusToPlugin)
        hooks->postStatusToPlugin(managerId, status);
}

void AppHooks::PostLocationToPlugin(int cellId, int lac) {
    auto hooks = Current();
    if (hooks->postLocationToPlugin)
        hooks->postLocationToPlugin(cellId, lac);
}

std::pair<int, int> AppHooks::LocationCellAndLac() {
    auto hooks = Current();
    return hooks->locationCellAndLac ? hooks->locationCellAndLac() : std::pair<int, int>{0, 0};
}

int AppHooks::LocationKey() {
    auto hooks = Current();
    return hooks->locationKey ? hooks->locationKey() : 0;
}

void AppHooks::UpdateNotificationsDebugInfo() {
    auto hooks = Current();
    if (hooks->updateNotificationsDebugInfo)
        hooks->updateNotificationsDebugInfo();
}

// Without a hook the receiver is dropped, not remembered for a later Install.
void AppHooks::AddTimerListener(INotify* receiver) {
    auto hooks = Current();
    if (hooks->addTimerListener)
        hooks->addTimerListener(receiver);
}

void AppHooks::RemoveTimerListener(INotify* receiver) {
    auto hooks = Current();
    if (hooks->removeTimerListener)
        hooks->removeTimerListener(receiver);
}

void AppHooks::RequestRestart() {
    auto hooks = Current();
    if (hooks->requestRestart)
        hooks->requestRestart();
}

bool AppHooks::IsDebug() {
    auto hooks = Current();
    return hooks->isDebug ? hooks->isDebug() : false;
}

void AppHooks::TextBox(const std::wstring& text) {
    auto hooks = Current();
    if (hooks->textBox)
        hooks->textBox(text);
}

void AppHooks::PostTextBox(const std::wstring& text, const std::wstring& caption) {
    auto hooks = Current();
    if (hooks->postTextBox)
        hooks->postTextBox(text, caption);
    else if (hooks->trace)
        hooks->trace(kTraceWarning, caption + L": " + text);
}

std::wstring AppHooks::GetText(const std::wstring& key) {
    auto hooks = Current();
    // Without a translator the key itself is the most useful text.
    return hooks->getText ? hooks->getText(key) : key;
}

void AppHooks::AddEvent(int category, int severity, const std::wstring& resume,
                        const std::wstring& description) {
    auto hooks = Current();
    if (hooks->addEvent)
        hooks->addEvent(category, severity, resume, description);
}

// The caller has built the text before the hook is looked up, so it costs the same with tracing
// absent.
void AppHooks::Trace(int level, const std::wstring& text) {
    auto hooks = Current();
    if (hooks->trace)
        hooks->trace(level, text);
}

// Each step fetches the hooks anew. The restart is requested in debug mode or not; only the box
// depends on it.
void AppHooks::ReportMutexTimeout() {
    if (IsDebug())
        TextBox(GetText(L"ERROR TIMEOUT MUTEX"));
    RequestRestart();
}

void AppHooks::Vibrate(int milliseconds) {
    auto hooks = Current();
    if (hooks->vibrate)
        hooks->vibrate(milliseconds);
}

// Passes each call on as it is and keeps no count of nested waits.
void AppHooks::SetWaitCursor(bool waiting) {
    auto hooks = Current();
    if (hooks->setWaitCursor)
        hooks->setWaitCursor(waiting);
}

int AppHooks::ResolutionMode() {
    auto hooks = Current();
    return hooks->resolutionMode ? hooks->resolutionMode() : 0;
}

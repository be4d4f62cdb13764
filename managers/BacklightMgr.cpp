// CBacklightMgr: the two ways of setting the backlight. Every pause is a wait on the platform clock that
// the destructor cuts, so a manager going away never waits out the applet's seconds.
#include "managers/BacklightMgr.h"

#include <atomic>

#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/core/Format.h"
#include "platform/device/BacklightDriver.h"
#include "platform/device/NamedEvent.h"
#include "platform/device/ProgramStart.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Windowing.h"

namespace {

using plat::ui::HWND;

constexpr size_t kStatusNameMaxChars = 19;
constexpr uint32_t kLevelMask = 0xFFFF;
constexpr const wchar_t* kOwnPanelKey = L"\\ControlPanel\\MyCPL";
constexpr const wchar_t* kOwnPanelArguments = L"mycpl.cpl,0";
constexpr const wchar_t* kSystemPanelArguments = L"cplmain.cpl,6";

std::atomic<CBacklightMgr*> s_instance{nullptr};

// The result is 0 to 65535, never negative: a side packed as -1 comes back as 65535, which IsLevel
// refuses, so that side is left alone.
int BatteryOf(int value) {
    return static_cast<int>(static_cast<uint32_t>(value) & kLevelMask);
}

int AcOf(int value) {
    return static_cast<int>((static_cast<uint32_t>(value) >> 16) & kLevelMask);
}

// A failed write is only traced, so SetLevelsInRegistry still goes on to the other value and the
// event.
void WriteLevel(const wchar_t* valueName, int level) {
    if (plat::RegistrySetDWORD(plat::RegRoot::HKCU, plat::kBacklightKey, valueName, uint32_t(level)) !=
        plat::kErrorSuccess)
        AppHooks::Trace(kTraceWarning, plat::Format(L"CBacklightMgr: %s was not written", valueName));
}

// Searches one depth only: the children of the window's first child, in sibling order. A slider
// nested elsewhere is not found and gives null.
HWND FirstSlider(HWND window) {
    using namespace plat::ui;
    HWND candidate = GetWindow(GetWindow(window, GW_CHILD), GW_CHILD);
    while (candidate) {
        std::wstring name = GetClassName(candidate);
        if (name.size() >= CBacklightMgr::kClassNameChars)
            name.resize(CBacklightMgr::kClassNameChars - 1);
        if (name == CBacklightMgr::kSliderClass)
            return candidate;
        candidate = GetWindow(candidate, GW_HWNDNEXT);
    }
    return {};
}

} // namespace

CBacklightMgr::CBacklightMgr() : CMgr(kIdBacklight) {
    s_instance = this;
}

CBacklightMgr::~CBacklightMgr() {
    CancelWaits();
    Stop();
    CBacklightMgr* self = this;
    // Clears the pointer only while it still names this object, so a manager created later stays
    // registered.
    s_instance.compare_exchange_strong(self, nullptr);
}

CBacklightMgr* CBacklightMgr::GetInstance() {
    return s_instance.load();
}

// Masking keeps a negative battery level from spilling into the upper half: Pack(-1, 7) gives
// 0x0007FFFF, which unpacks to 65535 and 7, so only external power changes.
int CBacklightMgr::Pack(int battery, int ac) {
    return static_cast<int>((static_cast<uint32_t>(battery) & kLevelMask) |
                            ((static_cast<uint32_t>(ac) & kLevelMask) << 16));
}

// With a step of 20 and the normal correction, level 0 is tapped at 14, level 3 at 60 - 14 = 46
// and level 7 at 140. In high resolution level 3 moves to 44.
int CBacklightMgr::TapX(int level, int step, int resolutionMode) {
    const int correction = resolutionMode == kResolutionHigh ? kCorrectionHigh : kCorrectionNormal;
    const int x = level * step;
    if (level == 0)
        return x + correction;
    if (level == 3)
        return x - correction;
    return x;
}

void CBacklightMgr::ForceStatusChild(int value, int) {
    SetLevels(BatteryOf(value), AcOf(value));
}

void CBacklightMgr::HandleCommand(int command, int value) {
    if (command == kCommandSetLevels)
        SetLevels(BatteryOf(value), AcOf(value));
}

std::wstring CBacklightMgr::GetName() {
    return AppHooks::GetText(L"EVENT_LOG_MGR_BACKLIGHT_NAME");
}

std::wstring CBacklightMgr::GetStatusName(int value) {
    // The longest text, [65535-65535], has 13 characters and so fits the limit.
    return plat::FormatN(kStatusNameMaxChars, L"[%d-%d]", BatteryOf(value), AcOf(value));
}

void CBacklightMgr::PostSetLevels(int battery, int ac) {
    PostMgrCommand(kCommandSetLevels, Pack(battery, ac));
}

void CBacklightMgr::CancelWaits() {
    m_cancelled.Set();
}

void CBacklightMgr::SetLevels(int battery, int ac) {
    // With neither side valid nothing starts: no applet opens and the driver gets no event.
    if (!IsLevel(battery) && !IsLevel(ac))
        return;
    if (CRegistrySettings::GetInstance()->GetDWORD(Settings::kBacklightMode) == kModeRegistry)
        SetLevelsInRegistry(battery, ac);
    else
        SetLevelsInApplet(battery, ac);
}

void CBacklightMgr::SetLevelsInRegistry(int battery, int ac) {
    plat::RegKey key;
    // Makes sure the key exists before the values are written. The handle is closed at once
    // because WriteLevel names the key by its path.
    if (plat::RegCreateKeyEx(plat::RegRoot::HKCU, plat::kBacklightKey, key) == plat::kErrorSuccess)
        plat::RegCloseKey(key);
    // External power first: the driver may act on the battery value as soon as it changes.
    if (IsLevel(ac))
        WriteLevel(plat::kBacklightAcValue, ac);
    if (IsLevel(battery))
        WriteLevel(plat::kBacklightBatteryValue, battery);
    const plat::NamedEventHandle event = plat::CreateNamedEvent(false, false, plat::kBacklightChangeEvent);
    if (event == 0 || !plat::SetNamedEvent(event))
        AppHooks::Trace(kTraceWarning, L"CBacklightMgr: the backlight driver was not told");
    plat::CloseNamedEvent(event);
}

HWND CBacklightMgr::OpenApplet() {
    plat::RegKey key;
    const bool ownPanel = plat::RegOpenKeyEx(plat::RegRoot::HKLM, kOwnPanelKey, key) == plat::kErrorSuccess;
    if (ownPanel)
        plat::RegCloseKey(key);
    const wchar_t* arguments = ownPanel ? kOwnPanelArguments : kSystemPanelArguments;
    // A failed start is only traced. The wait still runs and the foreground window is returned
    // whatever it is, so the caller's slider search has to tell whether it is the applet.
    if (const uint32_t error = plat::StartPhoneProgram(plat::kProgramControlPanel, arguments))
        AppHooks::Trace(kTraceWarning, plat::Format(L"CBacklightMgr: the applet did not start (%u)", error));
    if (!Pause(kAppletWaitMs))
        return {};
    return plat::ui::GetForegroundWindow();
}

void CBacklightMgr::SetLevelsInApplet(int battery, int ac) {
    const HWND applet = OpenApplet();
    if (!applet)
        return;
    const HWND first = FirstSlider(applet);
    if (!first) {
        // Left open: the user sees which window came up in its place.
        AppHooks::PostTextBox(AppHooks::GetText(L"BACKLIGHT DIALOG NOT FOUND"), GetName());
        return;
    }
    // The external-power slider is taken to be the sibling right after the battery one; its class
    // is not checked. Without such a sibling that level is skipped.
    const HWND second = plat::ui::GetWindow(first, plat::ui::GW_HWNDNEXT);
    plat::ui::RECT rect;
    plat::ui::GetWindowRect(first, rect);
    // Whole-number division: a slider 205 wide gives a step of 20, so level 10 is tapped at 200.
    const int step = rect.width() / kStepsPerSlider;
    const int resolutionMode = AppHooks::ResolutionMode();
    // A cancelled wait returns before the close message is posted, so the applet stays open.
    if (IsLevel(battery) && !TapSlider(first, TapX(battery, step, resolutionMode)))
        return;
    if (IsLevel(ac) && second && !TapSlider(second, TapX(ac, step, resolutionMode)))
        return;
    // Posted, not sent: a sent message overtakes the taps still queued, and the last ones would be lost.
    plat::ui::PostMessage(applet, plat::ui::WM_CLOSE, 0, 0);
}

// A trackbar moves its thumb by a page per click instead of jumping to the point, so the same spot
// is tapped again and again. At 20 taps of 100 ms each slider takes about 2 seconds, on top of the
// 5 seconds for opening.
bool CBacklightMgr::TapSlider(HWND slider, int x) {
    using namespace plat::ui;
    const LPARAM point = MAKELPARAM(x, kTapY);
    for (int tap = 0; tap < kTapsPerSlider; ++tap) {
        PostMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, point);
        if (!Pause(kTapPauseMs))
            return false;
        PostMessage(slider, WM_LBUTTONUP, 0, point);
    }
    return true;
}

bool CBacklightMgr::Pause(uint32_t ms) {
    // Running out of time is the good result: the event being set ends the wait early and gives
    // false, which callers take as the order to stop.
    return m_cancelled.Wait(ms) == plat::WaitResult::Timeout;
}

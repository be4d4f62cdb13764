// The backlight applet: its windows, its sliders' taps and painting, and what closing it applies.
#include "platform/applets/BacklightApplet.h"

#include <algorithm>
#include <chrono>

#include "platform/device/BacklightDriver.h"
#include "platform/device/NamedEvent.h"
#include "platform/device/ProgramStart.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"
#include "platform/ui/gdi/Gdi.h"

namespace plat::applets {

namespace {

using namespace plat::ui;

constexpr int kMargin = 10;
constexpr int kLabelHeight = 20;
constexpr int kSliderGap = 40;
constexpr int kThumbWidth = 8;

void RegisterClasses() {
    for (const wchar_t* name : {BacklightApplet::kWindowClass, BacklightApplet::kPanelClass}) {
        WNDCLASS cls;
        cls.lpszClassName = name;
        cls.lpfnWndProc = DefWindowProc;
        cls.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).value};
        RegisterClass(cls);
    }
    WNDCLASS slider;
    slider.lpszClassName = BacklightApplet::kSliderClass;
    slider.lpfnWndProc = DefWindowProc;
    slider.hbrBackground = HBRUSH{GetStockObject(LTGRAY_BRUSH).value};
    RegisterClass(slider);
}

int RegistryLevel(const wchar_t* valueName, int fallback) {
    uint32_t value = 0;
    if (RegistryGetDWORD(RegRoot::HKCU, kBacklightKey, valueName, value) != kErrorSuccess ||
        value > static_cast<uint32_t>(kBacklightLevelMax))
        return fallback;
    return static_cast<int>(value);
}

std::chrono::milliseconds Ms(uint32_t ms) {
    return std::chrono::milliseconds(ms);
}

} // namespace

BacklightApplet::BacklightApplet() {
    RegisterClasses();
    m_registrations[0] = RegisterPhoneProgram(kProgramControlPanel, kArgumentsOwnPanel, [this] { Start(); });
    m_registrations[1] =
        RegisterPhoneProgram(kProgramControlPanel, kArgumentsSystemPanel, [this] { Start(); });
}

BacklightApplet::~BacklightApplet() {
    for (int id : m_registrations)
        UnregisterPhoneProgram(id);
    if (!m_thread.joinable())
        return;
    // A quit ends the applet's loop without the close that would apply its levels.
    PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
}

ui::HWND BacklightApplet::Window() const {
    std::lock_guard lock(m_lock);
    return m_window;
}

std::array<BacklightApplet::SliderTaps, 2> BacklightApplet::Taps() const {
    std::lock_guard lock(m_lock);
    return m_taps;
}

bool BacklightApplet::WaitUntilGone(uint32_t timeoutMs) const {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, Ms(timeoutMs), [&] { return !m_running; });
}

void BacklightApplet::SetUp(ui::HWND window, bool running) {
    {
        std::lock_guard lock(m_lock);
        m_window = window;
        m_running = running;
        m_reported = true;
    }
    m_changed.notify_all();
}

void BacklightApplet::Start() {
    const PhoneState phone = SimulatedPhone::Get().State();
    {
        std::lock_guard lock(m_lock);
        // A second start brings the running applet to the front, as the control panel does.
        if (m_running) {
            SetForegroundWindow(m_window);
            return;
        }
    }
    if (phone.failApplet == kFaultNeverUp)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_levels = {RegistryLevel(kBacklightBatteryValue, phone.backlightBattery),
                RegistryLevel(kBacklightAcValue, phone.backlightAc)};
    {
        std::lock_guard lock(m_lock);
        m_reported = false;
        m_running = true;
        m_taps = {};
    }
    m_thread = std::thread([this, fault = phone.failApplet] { Run(fault); });
    std::unique_lock lock(m_lock);
    m_changed.wait_for(lock, Ms(kStartWaitMs), [&] { return m_reported; });
}

void BacklightApplet::Run(int fault) {
    m_threadId = GetCurrentThreadId();
    if (!CreateWindows(fault)) {
        SetUp({}, false);
        return;
    }
    MSG msg;
    while (GetMessage(msg, {}, 0, 0) > 0) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    const ui::HWND window = Window();
    if (IsWindow(window))
        DestroyWindow(window);
    SetUp({}, false);
}

bool BacklightApplet::CreateWindows(int fault) {
    const ui::HWND top = CreateWindowEx(0, kWindowClass, L"Backlight", WS_VISIBLE, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, {}, 0, nullptr);
    if (!top)
        return false;
    SetWindowProc(top, [this](ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
        return OnTopMessage(hwnd, message, wParam, lParam);
    });
    RECT client;
    GetClientRect(top, client);
    const ui::HWND page = CreateWindowEx(0, kPanelClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.width(),
                                         client.height(), top, 1, nullptr);
    bool made = bool(page);
    // A new child goes on top of its siblings: made bottom first, the page reads label, battery, AC.
    if (made && fault != kFaultNoSliders) {
        for (Side side : {kAc, kBattery}) {
            const int y = kMargin + kLabelHeight + kMargin + side * (kSliderHeight + kSliderGap);
            const ui::HWND slider = CreateWindowEx(0, kSliderClass, L"", WS_CHILD | WS_VISIBLE, kMargin, y,
                                                   kSliderWidth, kSliderHeight, page, 3 + side, nullptr);
            made = made && slider;
            if (slider)
                SubclassSlider(slider, side);
        }
    }
    made = made && CreateWindowEx(0, kPanelClass, L"Battery / External power", WS_CHILD | WS_VISIBLE, kMargin,
                                  kMargin, kSliderWidth, kLabelHeight, page, 2, nullptr);
    if (!made) {
        DestroyWindow(top);
        return false;
    }
    SetForegroundWindow(top);
    SetUp(top, true);
    return true;
}

void BacklightApplet::SubclassSlider(ui::HWND slider, Side side) {
    SetWindowProc(slider,
                  [this, side](ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
                      return OnSliderMessage(side, hwnd, message, wParam, lParam);
                  });
}

ui::LRESULT BacklightApplet::OnTopMessage(ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam,
                                          ui::LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        ApplyLevels();
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

ui::LRESULT BacklightApplet::OnSliderMessage(Side side, ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam,
                                             ui::LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONUP: {
        RECT client;
        GetClientRect(hwnd, client);
        const int width = std::max(1, client.width());
        const int x = std::max(0, GET_X_LPARAM(lParam));
        m_levels[side] = std::min(kSliderMax, x * kSliderMax / width);
        {
            std::lock_guard lock(m_lock);
            ++m_taps[side].count;
            m_taps[side].lastX = x;
        }
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    }
    case WM_PAINT:
        PaintSlider(side, hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void BacklightApplet::PaintSlider(Side side, ui::HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, paint);
    RECT client;
    GetClientRect(hwnd, client);
    FillRect(dc, client, HBRUSH{GetStockObject(LTGRAY_BRUSH).value});
    const int left = m_levels[side] * (client.width() - kThumbWidth) / kSliderMax;
    FillRect(dc, RECT{left, 0, left + kThumbWidth, client.height()},
             HBRUSH{GetStockObject(DKGRAY_BRUSH).value});
    EndPaint(hwnd, paint);
}

void BacklightApplet::ApplyLevels() {
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKCU, kBacklightKey, key) == kErrorSuccess)
        RegCloseKey(key);
    RegistrySetDWORD(RegRoot::HKCU, kBacklightKey, kBacklightBatteryValue, uint32_t(m_levels[kBattery]));
    RegistrySetDWORD(RegRoot::HKCU, kBacklightKey, kBacklightAcValue, uint32_t(m_levels[kAc]));
    const NamedEventHandle event = CreateNamedEvent(false, false, kBacklightChangeEvent);
    SetNamedEvent(event);
    CloseNamedEvent(event);
}

} // namespace plat::applets

// The control panel's backlight applet of the simulated phone: started as "ctlpnl.exe" with either of
// its command lines, it runs as another program would, on a thread of its own with its own message
// loop, and shows two sliders (battery, external power). Closing it writes both levels to the registry
// and sets the backlight driver's change event.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/ui/Windowing.h"

namespace plat::applets {

class BacklightApplet {
public:
    static constexpr const wchar_t* kArgumentsOwnPanel = L"mycpl.cpl,0";
    static constexpr const wchar_t* kArgumentsSystemPanel = L"cplmain.cpl,6";
    static constexpr const wchar_t* kWindowClass = L"BacklightApplet";
    static constexpr const wchar_t* kPanelClass = L"BacklightAppletPanel";
    static constexpr const wchar_t* kSliderClass = L"msctls_trackbar32";
    static constexpr int kSliderWidth = 200;
    static constexpr int kSliderHeight = 30;
    static constexpr int kSliderMax = 10;
    // The fault values of "fault.applet".
    static constexpr int kFaultNeverUp = 1;
    static constexpr int kFaultNoSliders = 2;
    // How long a start waits (real time) for the applet's window, as a program start waits for the new
    // program to be ready for input.
    static constexpr uint32_t kStartWaitMs = 5000;

    // Registers for both command lines of the control panel.
    BacklightApplet();
    // Unregisters, then ends the applet without applying anything and waits for its thread.
    ~BacklightApplet();
    BacklightApplet(const BacklightApplet&) = delete;
    BacklightApplet& operator=(const BacklightApplet&) = delete;

    // Its top-level window while it is up; null otherwise.
    ui::HWND Window() const;
    // The button releases each slider (battery, external power) took since the applet came up, and
    // where the last one landed.
    struct SliderTaps {
        int count = 0;
        int lastX = -1;
    };
    std::array<SliderTaps, 2> Taps() const;
    // Tests: waits (real time, bounded) until the applet has ended.
    bool WaitUntilGone(uint32_t timeoutMs) const;

private:
    enum Side { kBattery = 0, kAc = 1 };

    void Start();
    void Run(int fault);
    bool CreateWindows(int fault);
    void SubclassSlider(ui::HWND slider, Side side);
    ui::LRESULT OnTopMessage(ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);
    ui::LRESULT OnSliderMessage(Side side, ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam,
                                ui::LPARAM lParam);
    void PaintSlider(Side side, ui::HWND hwnd);
    void ApplyLevels();
    void SetUp(ui::HWND window, bool running);

    std::array<int, 2> m_levels{}; // the applet thread's own while it runs
    std::array<int, 2> m_registrations{};
    std::thread m_thread;
    std::atomic<std::uint32_t> m_threadId{0}; // the applet thread's, once it runs
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    ui::HWND m_window;                  // guarded by m_lock
    bool m_running = false;             // guarded by m_lock
    bool m_reported = false;            // guarded by m_lock: the thread has said whether it came up
    std::array<SliderTaps, 2> m_taps{}; // guarded by m_lock
};

} // namespace plat::applets

// CBacklightMgr: sets the display backlight levels for battery and external power (0 to 10), either
// through the control panel's registry values and the driver's change event, or by opening the
// backlight applet and tapping its two sliders. It never reads the device: its status stays "not read".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Mgr.h"
#include "platform/core/Event.h"
#include "platform/ui/WindowTypes.h"

class CBacklightMgr : public CMgr {
public:
    static constexpr int kLevelMin = 0;
    static constexpr int kLevelMax = 10;
    // "backlight_mode": 0 writes the registry, anything else drives the applet.
    static constexpr uint32_t kModeRegistry = 0;
    // The worker command of the main window's backlight command, with the packed levels.
    static constexpr int kCommandSetLevels = 1;

    // The applet: how long it is given to come up, the slider class, and the taps that move a slider.
    static constexpr uint32_t kAppletWaitMs = 5000;
    static constexpr const wchar_t* kSliderClass = L"msctls_trackbar32";
    static constexpr size_t kClassNameChars = 100;
    static constexpr int kTapsPerSlider = 20;
    static constexpr uint32_t kTapPauseMs = 100;
    static constexpr int kTapY = 10;
    static constexpr int kStepsPerSlider = 10;
    // The applet's slider puts level 0 and level 3 off their plain positions; these move the taps there.
    static constexpr int kResolutionHigh = 2;
    static constexpr int kCorrectionNormal = 14;
    static constexpr int kCorrectionHigh = 16;

    CBacklightMgr();
    // Ends every wait of a change in progress first, so that the worker stops at once.
    ~CBacklightMgr() override;

    static CBacklightMgr* GetInstance();

    // The change value: battery level in the low 16 bits, external-power level in the high 16 bits.
    static int Pack(int battery, int ac);
    // Where a slider of this step is tapped for a level, by the main window's resolution mode.
    static int TapX(int level, int step, int resolutionMode);

    void Initialize() override {}
    int GetId() const override { return kIdBacklight; }
    void RefreshStatusChild() override {}
    void ForceStatusChild(int value, int timeLimitMin) override;
    void SwitchOn() override {}
    void HandleCommand(int command, int value) override;
    std::wstring GetName() override;
    std::wstring GetStatusName(int value) override;

    // Applies both levels; a level outside 0..10 leaves that side as it is. Blocks its thread for the
    // applet's waits and taps: callers on the GUI thread use PostSetLevels.
    void SetLevels(int battery, int ac);
    // SetLevels on the manager's worker.
    void PostSetLevels(int battery, int ac);
    // Starts the backlight applet and returns the foreground window once it had time to come up; null
    // when the wait was cut short.
    virtual plat::ui::HWND OpenApplet();
    // Cuts every wait of a change in progress (shutdown); later changes do nothing.
    void CancelWaits();

private:
    static bool IsLevel(int level) { return level >= kLevelMin && level <= kLevelMax; }
    void SetLevelsInRegistry(int battery, int ac);
    void SetLevelsInApplet(int battery, int ac);
    // False when the wait was cancelled.
    bool Pause(uint32_t ms);
    bool TapSlider(plat::ui::HWND slider, int x);

    plat::Event m_cancelled{true, false};
};

// CScheduleEngineHooks: what the schedule engine asks of parts built above it or beside it (the GUI
// thread for its boxes, the manual flags of the phone and band managers, the place button, the period
// actions); each has a safe default until its owner installs one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "schedule/PeriodActions.h"

struct CScheduleEngineHooks {
    // Runs work on the GUI thread later (posted, never waited for). Without it a box's text is traced.
    std::function<void(std::function<void()> work)> runOnGuiThread;
    // The phone manager's manual-off flag: the user switched the radio off from the main window. Default:
    // the flag of the phone manager that is registered.
    std::function<bool()> isManualOff;
    // The band manager's manual-band flag: 3G is forced from the main window. Default: the flag of the
    // band manager that exists.
    std::function<bool()> isManualBand;
    // Repaints the main window's place button.
    std::function<void()> refreshPlaceButton;
    // Runs the start (end false) or end actions of a period, on the engine's worker. Default: the engine's
    // own period actions, without the main window's hooks.
    std::function<void(bool end, int periodId)> runPeriodActions;
    // What the engine's own period actions reach above the schedule (the main window's place texts and
    // refresh), read when the engine is made.
    CPeriodActions::Hooks periodActions;

    // Replaces the installed hooks; empty members keep their default.
    static void Install(CScheduleEngineHooks hooks);
    static void Reset();

    // Callers use these; each reads the installed hooks once.
    // Shows an information box with text on the GUI thread.
    static void PostTextBox(const std::wstring& text);
    static bool IsManualOff();
    static bool IsManualBand();
    static void RefreshPlaceButton();
    // False when no runner is installed (nothing ran; the engine runs its own).
    static bool RunPeriodActions(bool end, int periodId);
    static CPeriodActions::Hooks PeriodActionHooks();

private:
    static std::shared_ptr<const CScheduleEngineHooks> Current();
};

// Registers the system's window classes once per process.
#include "platform/ui/SystemClasses.h"

#include "platform/ui/ShellKeys.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/controls/StaticControl.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/controls/TimePickerControl.h"
#include "platform/ui/controls/TrackbarControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/DialogWindow.h"

#include <mutex>

namespace plat::ui {

// Registers the window classes of the controls and the dialog window and then installs the shell's
// key handling, all under one once-flag, so later calls do nothing.
void EnsureSystemClasses() {
    static std::once_flag once;
    // A second thread arriving during the first run waits here until it ends, so it never goes on
    // with half the classes registered. If a step throws, the flag stays unset and the next call
    // starts over.
    std::call_once(once, [] {
        ButtonControl::Register();
        StaticControl::Register();
        EditControl::Register();
        ComboBoxControl::Register();
        UpDownControl::Register();
        TrackbarControl::Register();
        ProgressControl::Register();
        TimePickerControl::Register();
        ListViewControl::Register();
        TabControl::Register();
        DialogWindow::Register();
        ShellKeys::Install();
    });
}

} // namespace plat::ui

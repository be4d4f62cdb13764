// Records input panel preferences.
#include "platform/ui/InputPanel.h"

#include "platform/ui/Windowing.h"

namespace plat::ui {

// Keeps the latest accepted preference and a running count in one record under a mutex, so Last
// returns a window, preference and count that belong together.
std::mutex InputPanel::s_mutex;
InputPanel::Wish InputPanel::s_last;

bool SHSipPreference(HWND hwnd, int preference) {
    return InputPanel::Record(hwnd, preference);
}

bool InputPanel::Record(HWND hwnd, int preference) {
    // Preferences run from 0 to 4; -1 or 5 is refused and leaves the record and its count
    // unchanged.
    if (!IsWindow(hwnd) || preference < SIP_UP || preference > SIP_INPUTDIALOG) {
        return false;
    }
    std::lock_guard lock(s_mutex);
    s_last.hwnd = hwnd;
    s_last.preference = preference;
    ++s_last.count;
    return true;
}

InputPanel::Wish InputPanel::Last() {
    std::lock_guard lock(s_mutex);
    return s_last;
}

} // namespace plat::ui

// One line that says what a control holds and shows: for test assertions and failure messages.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <string>

namespace plat::ui {

// "1001 EDIT \"123\" sel 0-3 focus", "1002 BUTTON \"Vibrate\" checked", "1003 COMBOBOX 2/5 \"Home\"", ...
std::string DescribeControl(HWND control);

} // namespace plat::ui

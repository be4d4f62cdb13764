/*
 * Fills in a window class from a name, a procedure and style bits, and reports whether registering
 * it succeeded.
 */
#include "platform/ui/controls/ControlState.h"

#include "platform/ui/Windowing.h"

#include <utility>

namespace plat::ui {

bool RegisterControlClass(std::wstring_view name, WNDPROC proc, UINT style) {
    WNDCLASS cls;
    cls.style = style;
    cls.lpfnWndProc = std::move(proc);
    cls.lpszClassName = std::wstring(name);
    return RegisterClass(cls);
}

} // namespace plat::ui

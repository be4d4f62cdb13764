// Registers the system's window classes once per process.
#include "platform/ui/SystemClasses.h"

#include "platform/ui/ButtonControl.h"
#include "platform/ui/ShellKeys.h"

#include <mutex>

namespace plat::ui {

void EnsureSystemClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        ButtonControl::Register();
        ShellKeys::Install();
    });
}

} // namespace plat::ui

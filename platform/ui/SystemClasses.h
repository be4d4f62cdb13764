// What the shell sets up before the first window is made: the system's window classes ("BUTTON") and
// its look at the keys (soft keys, open menus).
#pragma once

namespace plat::ui {

void EnsureSystemClasses();

} // namespace plat::ui

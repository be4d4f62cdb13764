// Keeps the top bar in step with the active dialog: its title, and the "ok" of a dialog that asked
// for the Done button.
#pragma once

namespace plat::ui {

class DialogTopBar {
public:
    static void Update();
};

} // namespace plat::ui

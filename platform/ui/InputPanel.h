// The input panel (the phone's on-screen keyboard) preference of a window. There is no panel here: the
// last wish is recorded so that the application's calls succeed and tests can read them back.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <mutex>

namespace plat::ui {

constexpr int SIP_UP = 0;
constexpr int SIP_DOWN = 1;
constexpr int SIP_FORCEDOWN = 2;
constexpr int SIP_UNCHANGED = 3;
constexpr int SIP_INPUTDIALOG = 4;

// Records the wish; false for a stale window or an unknown preference.
bool SHSipPreference(HWND hwnd, int preference);

class InputPanel {
public:
    struct Wish {
        HWND hwnd;
        int preference = SIP_UNCHANGED;
        int count = 0; // how many wishes were recorded so far
    };
    static bool Record(HWND hwnd, int preference);
    static Wish Last();

private:
    static std::mutex s_mutex;
    static Wish s_last; // guarded by s_mutex
};

} // namespace plat::ui

// The system colours by their numbers, as the phone's look gives them, and brushes of them that live as
// long as the process (they belong to the system: callers never delete them).
#pragma once

#include "platform/ui/WindowTypes.h"

namespace plat::ui {

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_STATIC = 25;
constexpr int COLOR_STATICTEXT = 26;

// CLR_INVALID for a number the phone has no colour for.
COLORREF GetSysColor(int index);
// Null for a number the phone has no colour for.
HBRUSH GetSysColorBrush(int index);

} // namespace plat::ui

// The system colours come from the control painter, so the controls and the application agree.
#include "platform/ui/controls/SystemColors.h"

#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/gdi/Gdi.h"

#include <array>
#include <mutex>

namespace plat::ui {

namespace {

// One slot for each number from 0 to the highest, 26. A new colour with a higher number must raise
// this, or it gets no brush.
constexpr int kColourCount = COLOR_STATICTEXT + 1;

COLORREF colourOf(int index) {
    switch (index) {
    case COLOR_SCROLLBAR:
        return ControlPainter::kTrack;
    case COLOR_BACKGROUND:
    case COLOR_WINDOW:
    case COLOR_BTNFACE:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_STATIC:
        return ControlPainter::kFace;
    case COLOR_WINDOWFRAME:
    case COLOR_BTNSHADOW:
        return ControlPainter::kFieldFrame;
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_STATICTEXT:
        return ControlPainter::kInk;
    case COLOR_HIGHLIGHT:
        return ControlPainter::kSelection;
    case COLOR_HIGHLIGHTTEXT:
        return ControlPainter::kSelectedInk;
    case COLOR_GRAYTEXT:
        return ControlPainter::kDisabledInk;
    default:
        return CLR_INVALID;
    }
}

} // namespace

COLORREF GetSysColor(int index) {
    return colourOf(index);
}

HBRUSH GetSysColorBrush(int index) {
    // The bounds protect the array index. The colour test catches gaps inside them: 2 is below 27
    // but names no colour, so it gets a null brush.
    if (index < 0 || index >= kColourCount || colourOf(index) == CLR_INVALID) {
        return {};
    }
    static std::mutex mutex;
    static std::array<HBRUSH, kColourCount> brushes; // guarded by mutex; made once, never deleted
    // The lock covers both the test and the creation, so two threads asking at once share one
    // brush. All later callers get the same handle.
    std::lock_guard lock(mutex);
    HBRUSH& brush = brushes[static_cast<std::size_t>(index)];
    if (!brush) {
        brush = CreateSolidBrush(colourOf(index));
    }
    return brush;
}

} // namespace plat::ui

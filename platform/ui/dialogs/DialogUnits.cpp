// The three screen classes' base units and the edge-by-edge conversion.
#include "platform/ui/dialogs/DialogUnits.h"

#include "platform/ui/Screen.h"

namespace plat::ui {

namespace {

constexpr DialogBase kPortrait{156, 177};
constexpr DialogBase kLandscape{210, 129};
constexpr DialogBase kSquare{156, 129};

int convert(int units, int pixels, int base) {
    // Rounded to the nearest pixel, halves away from zero.
    const long long scaled = static_cast<long long>(units) * pixels;
    return static_cast<int>(scaled >= 0 ? (scaled * 2 + base) / (2 * base)
                                        : -((-scaled * 2 + base) / (2 * base)));
}

} // namespace

DialogBase DialogBaseFor(int screenWidth, int screenHeight) {
    if (screenWidth > screenHeight) {
        return kLandscape;
    }
    return screenWidth == screenHeight ? kSquare : kPortrait;
}

RECT DialogUnitsToPixels(const RECT& units, const DialogBase& base, int workWidth, int workHeight) {
    return RECT{convert(units.left, workWidth, base.width), convert(units.top, workHeight, base.height),
                convert(units.right, workWidth, base.width), convert(units.bottom, workHeight, base.height)};
}

RECT DialogUnitsToScreenPixels(const RECT& units) {
    const Screen& screen = Screen::Get();
    const RECT work = screen.workArea();
    return DialogUnitsToPixels(units, DialogBaseFor(screen.width(), screen.height()), work.width(),
                               work.height());
}

} // namespace plat::ui

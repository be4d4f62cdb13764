// Dialog units to pixels: templates are written for the phone's work area in units (portrait 156x177,
// landscape 210x129, square 156x129), so a full-size template fills the work area exactly at every
// screen size. Each edge converts on its own, rounded, so neighbours never overlap or gap.
#pragma once

#include "platform/ui/gdi/GdiTypes.h"

namespace plat::ui {

struct DialogBase {
    int width = 156;
    int height = 177;
};

// The units that span the work area on a screen of this size.
DialogBase DialogBaseFor(int screenWidth, int screenHeight);
// Converts a rectangle in units against a work area of workWidth x workHeight pixels.
RECT DialogUnitsToPixels(const RECT& units, const DialogBase& base, int workWidth, int workHeight);
// The same against the current screen.
RECT DialogUnitsToScreenPixels(const RECT& units);

} // namespace plat::ui

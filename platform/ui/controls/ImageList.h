// Image lists: a row of equal-sized images kept in one strip bitmap that grows by a fixed step. Adding
// copies the pixels, so the caller's bitmap (often the image cache's) stays the caller's.
#pragma once

#include "platform/ui/gdi/GdiHandle.h"
#include "platform/ui/gdi/GdiTypes.h"

#include <cstdint>

namespace plat::ui {

struct HIMAGELIST {
    std::uint32_t value = 0;

    constexpr HIMAGELIST() = default;
    constexpr explicit HIMAGELIST(std::uint32_t v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(HIMAGELIST, HIMAGELIST) = default;
};

constexpr std::uintptr_t ImageListToParam(HIMAGELIST list) {
    return list.value;
}
constexpr HIMAGELIST ImageListFromParam(std::uintptr_t param) {
    return HIMAGELIST{static_cast<std::uint32_t>(param)};
}

// Creation flags: the colour depth is accepted and ignored (bitmaps are 32-bit inside); no masks.
constexpr unsigned ILC_MASK = 0x0001;
constexpr unsigned ILC_COLOR = 0x0000;
constexpr unsigned ILC_COLOR16 = 0x0010;
constexpr unsigned ILC_COLOR24 = 0x0018;
constexpr unsigned ILC_COLOR32 = 0x0020;

// Draw styles.
constexpr unsigned ILD_NORMAL = 0x0000;
constexpr unsigned ILD_TRANSPARENT = 0x0001;

// Room for `initial` images at first, then `grow` more each time it is full (at least one). Null for a
// size below 1.
HIMAGELIST ImageList_Create(int width, int height, unsigned flags, int initial, int grow);
// Adds every image-sized piece of the bitmap, left to right (the mask is ignored); a narrower or shorter
// image is placed at the top left of its cell. Returns the first new index, or -1 for a bad list or bitmap.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
bool ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, unsigned style);
bool ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
bool ImageList_GetIconSize(HIMAGELIST list, int& width, int& height);
// How many images fit before the strip grows again (for tests of the growth step).
int ImageListCapacity(HIMAGELIST list);

} // namespace plat::ui

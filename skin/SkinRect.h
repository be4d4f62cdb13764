// CSkinRect: a rectangle the skin file gives (position and size in pixels).
// A field the file did not give stays -1; the drawing code picks its own default for it.
#pragma once

struct CSkinRect {
    int x = -1;
    int y = -1;
    int cx = -1; // width
    int cy = -1; // height

    friend bool operator==(const CSkinRect&, const CSkinRect&) = default;
};

// CSkinRGB: a colour the skin file gives, three components of 0-255.
// A component the file did not give stays -1.
#pragma once

struct CSkinRGB {
    int r = -1;
    int g = -1;
    int b = -1;

    friend bool operator==(const CSkinRGB&, const CSkinRGB&) = default;
};

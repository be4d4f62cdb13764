// ThemeIcons: the pictures of one resolution folder of the default theme: the button icons in their
// states, the option and place icons, the status-bar pictures and the backgrounds, written as PNGs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/themegen/IconCanvas.h"

class ThemeIcons {
public:
    // The face of the skin's buttons: the icons are drawn on it, and the skin names it as their
    // transparent colour, so that smoothed edges blend into the button.
    static constexpr Colour kFace{236, 241, 248};
    // The status-bar pictures are drawn on white, which the main window draws transparent.
    static constexpr Colour kWhite{255, 255, 255};

    // `scale` is 1 for the small screens and 2 for VGA; icons are 48 x scale pixels square.
    explicit ThemeIcons(int scale) : m_scale(scale) {}

    // Writes every picture into folder; false with a reason on the first failure.
    bool WriteAll(const std::filesystem::path& folder, std::string& error) const;
    // The file names WriteAll writes.
    static std::vector<std::wstring> Names();

private:
    using Draw = std::function<void(IconCanvas&)>;
    struct Picture {
        std::wstring name;
        int width; // in design units (pixels at scale 1)
        int height;
        Colour background;
        Draw draw;
    };
    static std::vector<Picture> Pictures();

    int m_scale;
};

// SkinWriter: the default theme's skin file of one resolution folder: for each orientation the
// background, the place text, both status bars, the main window's buttons and the pop-ups' options.
#pragma once

#include <filesystem>
#include <string>

class SkinWriter {
public:
    // resolution is "qvga", "vga" or "square"; writes folder/skin.xml. False with a reason on failure.
    static bool Write(const std::string& resolution, const std::filesystem::path& folder, std::string& error);
};

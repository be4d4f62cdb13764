// What the device tool can tell about the device folder without creating anything in it, so that
// "show" on a fresh machine leaves the machine as it was.
#pragma once

#include <filesystem>

namespace tvx::device {

class DeviceFolderState {
public:
    static std::filesystem::path Folder();
    static std::filesystem::path DatabaseFile();
    // True once something created device.db: only then are there settings or notifications to read.
    static bool HasDatabase();
    // True while the program runs on this device (its main window's instance socket answers).
    static bool IsProgramRunning();
};

} // namespace tvx::device

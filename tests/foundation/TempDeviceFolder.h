// TempDeviceFolder: points the simulated phone at a fresh temporary folder for one test, with the
// program's settings key created (or not), and removes it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "foundation/Settings.h"
#include "platform/core/Paths.h"
#include "platform/registry/Registry.h"

class TempDeviceFolder {
public:
    explicit TempDeviceFolder(bool createSettingsKey = true) {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 ("tvx-foundation-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        ::setenv("TAVRENOLIX_DEVICE", m_path.c_str(), 1);
        std::filesystem::create_directories(plat::ProgramFolder());
        if (createSettingsKey) {
            plat::RegKey key;
            if (plat::RegCreateKeyEx(plat::RegRoot::HKLM, Settings::kKeyPath, key) == plat::kErrorSuccess) {
                plat::RegCloseKey(key);
            }
        }
    }
    ~TempDeviceFolder() {
        ::unsetenv("TAVRENOLIX_DEVICE");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDeviceFolder(const TempDeviceFolder&) = delete;
    TempDeviceFolder& operator=(const TempDeviceFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// TempDeviceFolder: points the simulated phone at a fresh temporary folder for one test, with the
// program's settings key created (or not), and removes it afterwards.
#pragma once

#include <filesystem>

#include "foundation/Settings.h"
#include "platform/core/Paths.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDevice.h"

class TempDeviceFolder {
public:
    explicit TempDeviceFolder(bool createSettingsKey = true) {
        std::filesystem::create_directories(plat::ProgramFolder());
        if (createSettingsKey) {
            plat::RegKey key;
            if (plat::RegCreateKeyEx(plat::RegRoot::HKLM, Settings::kKeyPath, key) == plat::kErrorSuccess) {
                plat::RegCloseKey(key);
            }
        }
    }
    TempDeviceFolder(const TempDeviceFolder&) = delete;
    TempDeviceFolder& operator=(const TempDeviceFolder&) = delete;

    const std::filesystem::path& Path() const { return m_device.Folder(); }

private:
    tvx_test::TempDevice m_device{"tvx-foundation"};
};

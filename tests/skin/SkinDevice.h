// SkinDevice: a fresh simulated phone for one test: the program folder with its settings key, the
// English language file, and themes installed from the fixtures or from the shipped share folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/core/Paths.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Screen.h"

class SkinDevice {
public:
    SkinDevice() {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 ("tvx-skin-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        ::setenv("TAVRENOLIX_DEVICE", m_path.c_str(), 1);
        std::filesystem::create_directories(plat::ProgramFolder() / "traductions");
        plat::RegKey key;
        if (plat::RegCreateKeyEx(plat::RegRoot::HKLM, Settings::kKeyPath, key) == plat::kErrorSuccess) {
            plat::RegCloseKey(key);
        }
        std::filesystem::copy_file(Source() / "share" / "traductions" / "en.xml",
                                   plat::ProgramFolder() / "traductions" / "en.xml");
        Settings().SetString(Settings::kLanguage, L"en");
        SetScreen(240, 320);
    }
    ~SkinDevice() {
        SetScreen(240, 320);
        ::unsetenv("TAVRENOLIX_DEVICE");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    SkinDevice(const SkinDevice&) = delete;
    SkinDevice& operator=(const SkinDevice&) = delete;

    static std::filesystem::path Source() { return TVX_SOURCE_DIR; }
    static CRegistrySettings& Settings() { return *CRegistrySettings::GetInstance(); }
    static std::filesystem::path ThemesFolder() { return plat::ProgramFolder() / "themes"; }

    static void SetScreen(int width, int height) { plat::ui::Screen::Get().SetSize(width, height); }
    static void UseTheme(const std::wstring& theme) { Settings().SetString(Settings::kTheme, theme); }

    // tests/fixtures/skin/<fixture>/skin.xml as the skin of theme/<resolution>.
    static void InstallFixture(const std::string& theme, const std::string& fixture,
                               const std::string& resolution = "qvga") {
        const std::filesystem::path folder = ThemesFolder() / theme / resolution;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(Source() / "tests" / "fixtures" / "skin" / fixture / "skin.xml",
                                   folder / "skin.xml", std::filesystem::copy_options::overwrite_existing);
    }
    // The themes the program ships, as the installer copies them.
    static void InstallShippedThemes() {
        std::filesystem::copy(Source() / "share" / "themes", ThemesFolder(),
                              std::filesystem::copy_options::recursive);
    }

private:
    std::filesystem::path m_path;
};

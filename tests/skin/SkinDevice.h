// SkinDevice: a fresh simulated phone for one test: the program folder with its settings key, the
// English language file, and themes installed from the fixtures or from the shipped share folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/core/Paths.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Screen.h"
#include "tests/support/TempDevice.h"

class SkinDevice {
public:
    SkinDevice() {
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
    ~SkinDevice() { SetScreen(240, 320); }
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
    tvx_test::TempDevice m_device{"tvx-skin"}; // first: the body above works inside it
};

// A skin painted by the real main window: every well-formed skin.xml, with the default theme's images
// beside it, builds the window and paints it headless, or fails with the error the program shows in its
// box. A file that does not load ends the program with its own box; such inputs stop at the check.
#include "foundation/BaseException.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/VornUtils.h"
#include "platform/core/Paths.h"
#include "platform/install/Installer.h"
#include "platform/notify/UserNotifications.h"
#include "platform/registry/DeviceDb.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/xml/XmlDocument.h"
#include "shell/WindowMain.h"
#include "skin/ImageCache.h"
#include "tests/support/TempDevice.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace {

using namespace plat::ui;

// The installed device, once for the run: the translator and the settings keep the folder they first saw.
std::filesystem::path ThemeFolder() {
    static tvx_test::TempDevice device("tvx-fuzz-paint");
    static const std::filesystem::path folder = [] {
        ::setenv("TAVRENOLIX_SHARE", TVX_SOURCE_DIR "/share", 1);
        plat::SetLauncherStartHook([] {});
        plat::DeviceDb::SetWatcherEnabled(false);
        if (plat::InstallIfFresh() == plat::InstallResult::Failed ||
            !Resources::Get().Load(TVX_SOURCE_DIR "/resources"))
            __builtin_trap();
        VornUtils::SetBoxHook(
            [](const std::wstring&, const std::wstring&, unsigned) { return VornUtils::kAnswerOk; });
        const std::filesystem::path theme = plat::ProgramFolder() / "themes" / "fuzz" / "qvga";
        std::filesystem::create_directories(theme);
        std::filesystem::copy(TVX_SOURCE_DIR "/share/themes/default/qvga", theme,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        CRegistrySettings::GetInstance()->SetString(Settings::kTheme, L"fuzz");
        return theme;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::filesystem::path theme = ThemeFolder();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::xml::XmlDocument check;
    if (!check.loadFromString(text) || check.documentElement().isNull())
        return 0;
    std::ofstream(theme / "skin.xml", std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));

    TestDriver::Reset();
    DeleteCachedImages();
    UnregisterClass(CWindowMain::kClassName);
    try {
        CWindowMain window(true);
        if (window.Create(0, L"", 0)) {
            ShowWindow(window.GetHWND(), SW_SHOW);
            InvalidateRect(window.GetHWND(), nullptr, true);
            TestDriver::RunUntilIdle();
        }
    } catch (const CBaseException&) {
        // A missing image or a broken layout: the program shows this in its box and stops.
    }
    TestDriver::Reset();
    UnregisterClass(CWindowMain::kClassName);
    return 0;
}

// The demo dialog: twenty controls of every kind from the demo's own templates (one per screen class),
// filled at start, with the trackbar driving the progress bar. Tests, the bench and the demo program
// open it the same way.
#pragma once

#include "platform/ui/dialogs/Dialog.h"

#include <filesystem>
#include <string>

namespace uidemo {

constexpr int kPortraitDialog = 900;
constexpr int kLandscapeDialog = 901;
constexpr int kSquareDialog = 902;

constexpr int kNameEdit = 1002;
constexpr int kPinEdit = 1004;
constexpr int kNumberEdit = 1005;
constexpr int kSpin = 1006;
constexpr int kCellEdit = 1007;
constexpr int kNotesEdit = 1008;
constexpr int kLoudRadio = 1010;
constexpr int kQuietRadio = 1011;
constexpr int kVibrateCheck = 1012;
constexpr int kBadge = 1013;
constexpr int kPlaceCombo = 1014;
constexpr int kTimePicker = 1015;
constexpr int kLevelTrackbar = 1017;
constexpr int kLevelProgress = 1018;

class DemoDialog {
public:
    explicit DemoDialog(std::filesystem::path image);
    ~DemoDialog();
    DemoDialog(const DemoDialog&) = delete;
    DemoDialog& operator=(const DemoDialog&) = delete;

    // The template for the current screen.
    static int TemplateForScreen();
    // Loads the demo's resource folder (its templates) in place of what was loaded.
    static bool LoadResources(std::string* error = nullptr);

    // Modal, until OK or Cancel; returns which.
    std::intptr_t Run(plat::ui::HWND parent);
    // Modeless, shown; null when the template cannot be made.
    plat::ui::HWND Open(plat::ui::HWND parent);

private:
    std::intptr_t proc(plat::ui::HWND dialog, plat::ui::UINT message, plat::ui::WPARAM wParam,
                       plat::ui::LPARAM lParam);
    void initialise(plat::ui::HWND dialog);

    std::filesystem::path m_imageFile;
    plat::ui::HBITMAP m_badge; // owned here: the static control only shows it
};

} // namespace uidemo

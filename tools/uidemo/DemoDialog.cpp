// The demo dialog's procedure: fills every control at start, keeps the progress bar with the trackbar
// and ends on OK or Cancel.
#include "tools/uidemo/DemoDialog.h"

#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/controls/StaticControl.h"
#include "platform/ui/controls/TimePickerControl.h"
#include "platform/ui/controls/TrackbarControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/DialogUnits.h"
#include "platform/ui/gdi/Gdi.h"

namespace uidemo {

using namespace plat::ui;

namespace {

// Shows one dialog, modally through Run or modelessly through Open, with the same template choice
// and the same message handling behind both. Each entry point hands the dialog a lambda that
// forwards to proc, so the DemoDialog must outlive the window it opened. WM_INITDIALOG leads to
// initialise, which sets ranges before positions and builds the badge bitmap; later messages only
// carry the level across or close the dialog. The badge is kept between openings and freed with
// the object.
constexpr const wchar_t* kPlaces[] = {L"Home", L"Work", L"Gym", L"Car", L"Beach", L"Airport", L"Station"};
// Upper end of both the trackbar and the progress bar, so a position passes from one to the other
// without scaling.
constexpr int kLevelSteps = 10;

} // namespace

DemoDialog::DemoDialog(std::filesystem::path image) : m_imageFile(std::move(image)) {}

// The static control shows m_badge without owning it, so the dialog has to be gone before this
// runs.
DemoDialog::~DemoDialog() {
    DeleteObject(m_badge);
}

// A 320 x 240 screen gives 901, 240 x 240 gives 902 and 240 x 320 gives 900.
int DemoDialog::TemplateForScreen() {
    const Screen& screen = Screen::Get();
    if (screen.width() > screen.height()) {
        return kLandscapeDialog;
    }
    return screen.width() == screen.height() ? kSquareDialog : kPortraitDialog;
}

bool DemoDialog::LoadResources(std::string* error) {
    return Resources::Get().Load(TVX_UIDEMO_RESOURCES, error);
}

std::intptr_t DemoDialog::Run(HWND parent) {
    return DialogBoxParam(
        TemplateForScreen(), parent, [this](HWND d, UINT m, WPARAM w, LPARAM l) { return proc(d, m, w, l); },
        0);
}

HWND DemoDialog::Open(HWND parent) {
    const HWND dialog = CreateDialogParam(
        TemplateForScreen(), parent, [this](HWND d, UINT m, WPARAM w, LPARAM l) { return proc(d, m, w, l); },
        0);
    if (dialog) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    return dialog;
}

void DemoDialog::initialise(HWND dialog) {
    SHINITDLGINFO shell;
    shell.hDlg = dialog;
    shell.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(shell);

    SetDlgItemText(dialog, kNameEdit, L"Tavrenolix");
    SetDlgItemText(dialog, kCellEdit, L"Cell 4711 / LAC 22");
    SetDlgItemText(dialog, kNotesEdit, L"Quiet at work, loud at home.");
    // UDM_SETRANGE wants the maximum in the low word and the minimum in the high word, so this is
    // 0 to 99. TBM_SETRANGE below takes them the other way round.
    SendDlgItemMessage(dialog, kSpin, UDM_SETRANGE, 0, MAKELPARAM(99, 0));
    SendDlgItemMessage(dialog, kSpin, UDM_SETPOS, 0, MAKELPARAM(5, 0));
    CheckRadioButton(dialog, kLoudRadio, kQuietRadio, kLoudRadio);
    for (const wchar_t* place : kPlaces) {
        SendDlgItemMessage(dialog, kPlaceCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place));
    }
    // The index is zero-based: 2 is Gym as long as the combo keeps the order of insertion.
    SendDlgItemMessage(dialog, kPlaceCombo, CB_SETCURSEL, 2, 0);
    SendDlgItemMessage(dialog, kTimePicker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(L"HH:mm"));
    SendDlgItemMessage(dialog, kLevelTrackbar, TBM_SETRANGE, 1, MAKELPARAM(0, kLevelSteps));
    SendDlgItemMessage(dialog, kLevelTrackbar, TBM_SETPOS, 1, 7);
    SendDlgItemMessage(dialog, kLevelProgress, PBM_SETRANGE32, 0, kLevelSteps);
    SendDlgItemMessage(dialog, kLevelProgress, PBM_SETPOS, 7, 0);

    RECT badge{0, 0, 24, 24};
    MapDialogRect(dialog, badge);
    // A later opening reuses the finished bitmap at its first size. If the image could not be
    // loaded, m_badge stays null and the next opening tries again.
    if (!m_badge) {
        const HBITMAP picture = LoadImageFile(m_imageFile);
        BITMAP info;
        if (picture && GetObject(picture, info)) {
            m_badge = CreateBitmap(badge.width(), badge.height(), 1, 32);
            const HDC source = CreateCompatibleDC({});
            const HDC target = CreateCompatibleDC({});
            const HBITMAP oldSource = SelectObject(source, picture);
            const HBITMAP oldTarget = SelectObject(target, m_badge);
            // The picture is blended, not copied, so its transparent parts show this white ground.
            FillRect(target, RECT{0, 0, badge.width(), badge.height()},
                     HBRUSH{GetStockObject(WHITE_BRUSH).value});
            BLENDFUNCTION blend;
            blend.AlphaFormat = AC_SRC_ALPHA;
            AlphaBlend(target, 0, 0, badge.width(), badge.height(), source, 0, 0, info.bmWidth, info.bmHeight,
                       blend);
            SelectObject(source, oldSource);
            SelectObject(target, oldTarget);
            DeleteDC(source);
            DeleteDC(target);
        }
        DeleteObject(picture);
    }
    SendDlgItemMessage(dialog, kBadge, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(m_badge.value));
}

std::intptr_t DemoDialog::proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        initialise(dialog);
        return 1;
    case WM_HSCROLL:
        if (HwndFromParam(static_cast<std::uintptr_t>(lParam)) == GetDlgItem(dialog, kLevelTrackbar)) {
            // The position is read back from the control because wParam carries it only for the
            // thumb codes, not for steps and pages.
            const LRESULT level = SendDlgItemMessage(dialog, kLevelTrackbar, TBM_GETPOS, 0, 0);
            SendDlgItemMessage(dialog, kLevelProgress, PBM_SETPOS, static_cast<WPARAM>(level), 0);
            return 1;
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace uidemo

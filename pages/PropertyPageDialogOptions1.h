// CPropertyPageDialogOptions1: the first options page: the SIM codes, the skin theme, the mail account,
// the tray icon, the backlight mode, how places change and the location refresh. It loads the settings
// when it is shown and stores them when it is left; a bad number keeps the page and stores nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dialogs/DialogTemplates.h"
#include "pages/PropertyPage.h"
#include "platform/ui/gdi/GdiHandle.h"

class CPropertyPageDialogOptions1 : public CPropertyPage {
public:
    static constexpr CDialogTemplates kTemplates{102, 101, 142};
    // Shared by both options pages: left key 101, right key 40006 with Save and Help.
    static constexpr int kMenuBar = 134;
    static constexpr int kLeftButton = 101;
    static constexpr int kMenuButton = 40006;
    static constexpr int kSaveCommand = 40043;
    static constexpr int kHelpCommand = 40241;

    static constexpr int kPinEdit = 1043;
    static constexpr int kPin2Edit = 1045;
    static constexpr int kTrayIconCheck = 1046;
    static constexpr int kBacklightCheck = 1048;
    static constexpr int kThemeLabel = 1099;
    static constexpr int kThemeCombo = 1044;
    static constexpr int kMailLabel = 1100;
    static constexpr int kMailCombo = 1047;
    static constexpr int kChangeModeGroup = 1087;
    static constexpr int kManualRadio = 1066;
    static constexpr int kAutomaticRadio = 1067;
    static constexpr int kRefreshGroup = 1086;
    static constexpr int kRefreshCheck = 1009;
    static constexpr int kAwakeCheck = 1085;
    static constexpr int kRefreshLabel = 1101;
    static constexpr int kRefreshEdit = 1083;
    static constexpr int kRefreshUpDown = 1084;

    // A SIM code shorter than this is not stored (so a code cannot be removed here).
    static constexpr std::size_t kMinCodeChars = 4;
    // The phone manager keeps at most this many characters.
    static constexpr int kMaxCodeChars = 9;
    // What checking the refresh answers Yes to.
    static constexpr unsigned kDefaultRefreshMinutes = 10;
    // Beyond this the location manager's sleep would overflow.
    static constexpr unsigned kMaxRefreshMinutes = 71'582;

    // Shows or removes the tray icon at once; false when it could not be added. The shell installs it.
    using TrayIconHook = std::function<bool(bool on)>;
    static void SetTrayIconHook(TrayIconHook hook);

    explicit CPropertyPageDialogOptions1(CPropertySheetDialog* sheet);
    ~CPropertyPageDialogOptions1() override;

    // Fills the sheet's Options 1 slot.
    static void Install();

    int GetDialogId() override { return kTemplates.ForPage(); }
    std::wstring GetTitle() override;
    std::wstring GetHelpId() override { return L"options1_dialog"; }

    void FillThemeCombo();
    void FillMailCombo();
    void RefreshLocationGroup();

    // Shared by both pages: the bar's texts and the pop-up's Save and Help.
    static void SetOptionSoftKeys(plat::ui::HWND page);
    // The edit's decimal number when it holds one within [low, high]; nullopt for an empty edit. A bad
    // number gets a box naming the range and sets refused.
    static std::optional<unsigned> ReadNumber(plat::ui::HWND page, int id, unsigned low, unsigned high,
                                              bool& refused);
    // Keeps the page on show: the answer to PSN_KILLACTIVE.
    static void RefuseToLeave(plat::ui::HWND page);

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                    plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnKillActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;

    // The location manager's, watched by the tests.
    virtual void ReadRefreshSettings();
    virtual int GetLocationNotificationCount();

private:
    // 1, 2, 101 and 40043 close the sheet; an edit gaining the focus raises the input panel. True when
    // the command was one of these.
    bool HandleSharedCommand(plat::ui::HWND hwnd, plat::ui::WPARAM wParam);
    void LoadCodes();
    void StoreCodes();
    void StoreTheme();
    void StoreMail();
    void OnRefreshClicked();
    void SetRefresh(unsigned minutes);

    plat::ui::HFONT m_boldFont;
};

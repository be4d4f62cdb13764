// CPropertyPageDialogMain: the first page of the options sheet: the location mode, the radio's current
// cell id and LAC, and the binding of cells and LACs to the place chosen in its place list. Every
// binding goes straight into the location tables and the schedule engine is told at once.
#pragma once

#include <mutex>
#include <string>

#include "data/StrPlace.h"
#include "pages/PropertyPage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/gdi/GdiHandle.h"
#include "platform/ui/gdi/GdiTypes.h"

class CPropertySheetDialogOptions;

class CPropertyPageDialogMain : public CPropertyPage {
public:
    static constexpr int kMenuBar = 167;
    static constexpr int kHoldMenu = 168;
    // Controls.
    static constexpr int kRadioCell = 1068;
    static constexpr int kRadioLac = 1069;
    static constexpr int kFieldCell = 1071;
    static constexpr int kFieldLac = 1010;
    static constexpr int kPlaceCombo = 1072;
    static constexpr int kDescription = 1002;
    static constexpr int kPicture = 1076;
    static constexpr int kList = 1064;
    static constexpr int kAssignButton = 1057;
    static constexpr int kGroupMode = 1013;
    static constexpr int kGroupPlaces = 1080;
    static constexpr int kGroupPlacesLandscape = 1081;
    static constexpr int kCaptionLocation = 1092;
    static constexpr int kCaptionPlace = 1093;
    // Commands.
    static constexpr int kCancelButton = 101;
    static constexpr int kMenuButton = 40006;
    static constexpr int kAddCommand = 40140;
    static constexpr int kRemoveCommand = 40141;
    static constexpr int kUnassignCommand = 40142;
    static constexpr int kHelpCommand = 40241;

    static constexpr plat::ui::COLORREF kHighlight = plat::ui::RGB(200, 255, 200);
    static constexpr plat::ui::COLORREF kEvenRow = plat::ui::RGB(200, 200, 255);
    static constexpr plat::ui::COLORREF kOddRow = plat::ui::RGB(255, 255, 255);

    explicit CPropertyPageDialogMain(CPropertySheetDialogOptions* sheet);
    ~CPropertyPageDialogMain() override;

    // Fills the options sheet's Main slot with this page.
    static void Install();

    std::wstring GetHelpId() override { return L"main_dialog"; }
    int GetDialogId() override;
    std::wstring GetTitle() override;

    // True when the current location (by the location mode) is among the place's cells or LACs.
    virtual bool FillLocationList(int placeId);
    // Selects every entry of the place list whose data is the ID (the last stays); the entries' count.
    virtual int SelectProfileInCombo(int placeId);
    virtual void RemoveLocation();
    virtual void AddLocation();
    virtual void ToggleAssign();

    // Loads and shows a place; publishes it to the sheet.
    void ShowRegistry(int placeId);
    const CStrPlace& GetShownPlace() const { return m_place; }
    CStrPlace* GetShownPlaceRecord() { return &m_place; }
    // 1: the button assigns the current location; 0: it removes it.
    int GetAssignFlag() const { return m_assign; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnContextMenu(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                      plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnCtlColorStatic(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                         plat::ui::LPARAM lParam) override;
    int OnCtlColorEdit(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                       plat::ui::LPARAM lParam) override;
    int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                 plat::ui::LPARAM lParam) override;
    int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                    plat::ui::LPARAM lParam) override;
    int OnKillActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;

    // Seams of the tests: the engine's re-evaluation and the hold menu's tracking.
    virtual void ChangeInDB();
    virtual plat::ui::UINT TrackHoldMenu(plat::ui::HMENU menu, int x, int y);
    std::recursive_mutex& PageLock() { return m_lock; }

private:
    void FillProfileCombo();
    // Stores the mode; the engine is told only when it changed.
    void StoreLocationMode(int mode);
    int LocationMode() const;
    void ReadFields();
    // Binds the value of the kind (cell or LAC) to the shown place after the ownership question; false
    // when nothing was written.
    void BindToShownPlace(bool isCell, int value);
    void Unbind(bool isCell, int value);
    std::wstring CellText(int row, int column) const;
    plat::ui::HWND List() const;
    int Highlighted(plat::ui::HWND control) const;

    std::recursive_mutex m_lock; // guards ShowRegistry
    int m_cellId = 0;
    int m_lac = 0;
    int m_assign = 1;
    plat::ui::HBRUSH m_brush;
    plat::ui::HFONT m_font;
    CStrPlace m_place;
    CPropertySheetDialogOptions* m_options;
};

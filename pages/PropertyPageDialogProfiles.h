// CPropertyPageDialogProfiles: the Places tab of the options sheet: the places, the shown place's periods
// with a 24-hour bar under them in the periods' colours, and the selected period's actions. The actions
// half (list 1019 and the action commands) lives in its own file.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/StrAction.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "dialogs/DialogTemplates.h"
#include "pages/PropertyPage.h"

class CPropertySheetDialogOptions;

class CPropertyPageDialogProfiles : public CPropertyPage {
public:
    static constexpr CDialogTemplates kTemplates{171, 172, 170};
    static constexpr int kMenuBar = 171;
    static constexpr int kLeftButton = 101;
    static constexpr int kMenuButton = 40006;
    static constexpr int kContextMenu = 170;
    // Controls of the templates.
    static constexpr int kPlaceCaption = 1104;
    static constexpr int kPlaceCombo = 1072;
    static constexpr int kPeriodList = 1018;
    static constexpr int kActionsCaption = 1082;
    static constexpr int kActionList = 1019;
    // Commands.
    static constexpr int kAddPlace = 40155;
    static constexpr int kEditPlace = 40156;
    static constexpr int kRemovePlace = 40157;
    static constexpr int kAddPeriod = 40148;
    static constexpr int kEditPeriod = 40149;
    static constexpr int kRemovePeriod = 40150;
    static constexpr int kFirstActionCommand = 40158;
    static constexpr int kLastActionCommand = 40222;
    static constexpr int kHelpCommand = 40241;
    static constexpr std::uint32_t kListExtendedStyle = 0x10000061;
    // The bar under the period list: its offset below the list and its height.
    static constexpr int kBarGap = 1;
    static constexpr int kBarHeight = 6;
    static constexpr int kMaxCaptionChars = 259;
    static constexpr plat::ui::COLORREF kUnknownColour = plat::ui::RGB(255, 255, 255);

    explicit CPropertyPageDialogProfiles(CPropertySheetDialogOptions* sheet);
    // Fills the sheet's Places slot.
    static void Install();
    ~CPropertyPageDialogProfiles() override;

    int GetDialogId() override { return GetDialogIdFor(kTemplates.MainOrientation()); }
    static int GetDialogIdFor(int orientation);
    std::wstring GetHelpId() override { return L"profiles_dialog"; }
    std::wstring GetTitle() override;

    // The x offset of a time on a bar as wide as the rectangle (truncating at each step).
    static int TimeToX(const plat::ui::RECT& bar, int hour, int minute);
    // The period's colour on the bar and in the list; white for a period the shown place lacks.
    plat::ui::COLORREF GetPeriodColor(int periodId);

    // Shows a place with its periods; -1 empties the lists.
    void ShowRegistry(int placeId);
    // Fills the period list and selects the asked period (or the first); returns the one selected or -1.
    int FillPeriods(int periodId);
    void SelectPeriod(int periodId);
    void SetActionsCaption(const std::wstring& placeName, const std::wstring& periodName);

    const CStrPlace& GetShownPlace() const { return m_shownPlace; }
    const CStrPeriod& GetSelectedPeriod() const { return m_selectedPeriod; }
    bool IsModified() const { return m_modified != 0; }
    void SetModified() { m_modified = 1; }

    virtual void SelectProfileInCombo(int placeId);
    virtual void DeleteProfile();
    virtual void NewProfile();
    virtual void EditProfile();
    virtual void AddPeriod();
    virtual void EditPeriod();
    virtual void RemovePeriod();
    // The actions of the selected period into list 1019; empty while no period is selected. On-enter and
    // on-exit actions of a kind share a row; actions that mean nothing are deleted on the way.
    virtual void RefreshActions();
    // The action shown in a cell of list 1019 (moment 0 column 1, moment 1 column 2); 0 for none.
    plat::db::Oid ActionInCell(int row, int moment) const;
    // Column 0 and the value text of an action; false when the action is not listed.
    static bool ActionTexts(const CStrAction& action, std::wstring& name, std::wstring& value);
    // An action whose IntOp1 is a device status and says "no change" means nothing.
    static bool IsNoChange(const CStrAction& action);
    // Stores a value action of the selected period after the week-days dialog; for the ringer's value 2
    // a given level (1-5, or -1 for none) goes into IntOp3, none given keeps the action's earlier one.
    // Refused while no period is selected.
    void SetAction(int kind, int moment, int value, const std::wstring& text,
                   std::optional<int> ringerLevel = std::nullopt);
    // Call forwarding on asks the number (preset with the stored one); off keeps the number.
    virtual void SetCallForwardAction(int on, int moment);
    // The actions whose operands come from a value dialog, then the week-days dialog.
    virtual void AddMailAction(int moment);
    virtual void AddSmsAction(int moment);
    virtual void AddOpenFileAction(int moment);
    virtual void AddTodayThemeAction(int moment);
    virtual void AddBacklightAction(int moment);
    virtual void AddRingToneAction(int moment);
    // The pop-up of a tapped action: delete it, its days, its value or its operands.
    virtual void OnActionClicked(plat::db::Oid actionOid);
    // The pop-up's options for an action kind, in their order (the cancel option comes with the pop-up).
    struct ActionOption {
        int id;
        std::wstring caption;
        const wchar_t* skinId;
        bool isValue; // borrows the main window's device button of its skin id
    };
    static std::vector<ActionOption> ActionOptions(int kind);
    static constexpr int kOptionDelete = 11;
    static constexpr int kOptionEdit = 12;
    static constexpr int kOptionDays = 13;
    // A value cell's background by the action's state: enabled today, enabled not today, disabled.
    static plat::ui::COLORREF ActionColour(const CStrAction& action);
    static constexpr plat::ui::COLORREF kOddRowColour = plat::ui::RGB(255, 255, 255);
    static constexpr plat::ui::COLORREF kEvenRowColour = plat::ui::RGB(200, 200, 255);
    static constexpr plat::ui::COLORREF kActiveTodayColour = plat::ui::RGB(200, 255, 200);
    static constexpr plat::ui::COLORREF kNotTodayColour = plat::ui::RGB(255, 200, 200);
    static constexpr plat::ui::COLORREF kDisabledColour = plat::ui::RGB(100, 100, 100);

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnContextMenu(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                      plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                plat::ui::LPARAM lParam) override;
    int OnCtlColorStatic(plat::ui::HWND, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM) override {
        return 1;
    }
    int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                 plat::ui::LPARAM lParam) override;
    int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                    plat::ui::LPARAM lParam) override;
    int OnKillActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    // Greys the menu items whose value dialog is not there.
    int OnInitMenuPopup(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                        plat::ui::LPARAM lParam) override;

    // Runs the week-days dialog on a mask; 1 when saved (tests replace it).
    virtual int RunWeekDaysDialog(int& mask);
    // List 1019's notifications: its cell colours and the tap on a value cell.
    int OnActionListNotify(plat::ui::HWND hwnd, plat::ui::LPARAM lParam);
    // The selected period read again; false (after telling the user) when there is none or it is gone.
    bool LivePeriod(CStrPeriod& period);
    // The ringer's level for "on" from the sound-level dialog: the chosen one, nullopt when cancelled
    // (the earlier level stays), -1 without the dialog.
    std::optional<int> AskRingerLevel();
    // Runs the week-days dialog for a new action, then inserts it with the chosen mask. With replace, the
    // period's earlier actions of the kind and moment go first.
    void InsertAfterWeekDays(CStrAction& action, bool replace);
    // The "no change" option: the operands' dialog preset with the action's; true when they changed.
    bool EditActionOperands(CStrAction& action);
    // The action commands 40158-40222: the menu's value actions on enter and on exit.
    virtual void OnActionCommand(int command);
    // Tells the schedule engine that places or periods changed.
    virtual void ChangeInDB();
    // The dialogs the page opens (tests replace them).
    virtual int RunPeriodDialog(bool isNew);
    virtual int RunPlaceDialog(bool isNew);

private:
    void FillProfileCombo();
    void RebuildMenu();
    void ClearSelectedPeriod();
    // The shown place's periods in begin order.
    std::vector<CStrPeriod> SortedPeriods() const;
    // The row's period ID, or -1 (after the error) when the list has no marked row or it cannot be read.
    bool MarkedPeriod(int& periodId);
    CPropertySheetDialogOptions* Options() const;

    std::mutex m_lock;
    int m_modified = 0;
    CStrPlace m_shownPlace;
    CStrPeriod m_selectedPeriod;
    // Per row of list 1019: the actions on enter and on exit, 0 where a cell shows none.
    std::vector<std::array<plat::db::Oid, 2>> m_actionRows;
};

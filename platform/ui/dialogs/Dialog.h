// The dialog calls the application makes, by the names it uses: modal and modeless dialogs from
// templates, the dialog procedure's results, the dialog keys, reading and setting controls by id, and
// the shell's sizing of a dialog to the screen.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/dialogs/DialogTemplate.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

inline constexpr std::wstring_view kDialogClass = L"Dialog";

// Returns TRUE when it handled the message (the result is then DWL_MSGRESULT, or for WM_INITDIALOG and
// the colour messages the returned value itself), FALSE for the default handling.
using DLGPROC = std::function<std::intptr_t(HWND, UINT, WPARAM, LPARAM)>;

// Window longs of a dialog.
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_USER = 8;

constexpr std::uint32_t DS_SETFONT = 0x0040;
constexpr std::uint32_t DS_MODALFRAME = 0x0080;
constexpr std::uint32_t DS_CONTROL = 0x0400;
constexpr std::uint32_t DS_CENTER = 0x0800;

// Asks a page's parent (a property sheet) for the rectangle its pages fill, in the parent's client
// coordinates: lParam points at a RECT; the answer is non-zero when it was filled.
constexpr UINT kMsgGetPageArea = 0x0092;

// ---- Dialogs -------------------------------------------------------------------------------------
// Modal: the owner's top-level window is disabled while the dialog is up; returns EndDialog's result,
// IDCANCEL when a quit ended it (the quit goes on to the loop outside), -1 for a missing or malformed
// template or a stale parent.
std::intptr_t DialogBoxParam(int templateId, HWND parent, DLGPROC proc, LPARAM param);
std::intptr_t DialogBoxIndirectParam(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param);
std::intptr_t DialogBox(int templateId, HWND parent, DLGPROC proc);
// Modeless: a child of the parent when the template has WS_CHILD (a page), an owned pop-up otherwise.
// Null for a missing template or a stale parent.
HWND CreateDialogParam(int templateId, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param);
// Ends a modal dialog's loop with the result (the window goes once the loop ends); hides a modeless one.
bool EndDialog(HWND dialog, std::intptr_t result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Enter (IDOK, or a click of the focused push button), Escape (IDCANCEL), Tab and the arrows between
// tab stops, unless the focused control keeps the key (WM_GETDLGCODE). True when the message was used.
bool IsDialogMessage(HWND dialog, MSG& msg);
// What the modal loops and the test driver do with each message before dispatching it: a key for a
// window of a dialog goes through IsDialogMessage of its outermost dialog. True when it was used.
bool RouteDialogKeys(MSG& msg);
// The dialog a window belongs to for its keys: its outermost dialog ancestor (itself included).
HWND DialogOfWindow(HWND hwnd);
// The next (or previous) visible, enabled tab stop after the control, wrapping; null when none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous);
// A window's children in the order they were made (the order of a template's controls).
std::vector<HWND> ChildrenInCreationOrder(HWND parent);
// The dialog font: the GUI font, twice its size on the high-resolution screens.
HFONT GetDialogFont();
// Dialog units to pixels for the current screen (see DialogUnits.h).
bool MapDialogRect(HWND dialog, RECT& rect);

// ---- Controls by id ------------------------------------------------------------------------------
bool SetDlgItemText(HWND dialog, int id, std::wstring_view text);
// Copies at most size - 1 characters and terminates; returns the characters copied.
UINT GetDlgItemText(HWND dialog, int id, wchar_t* buffer, int size);
std::wstring GetDlgItemText(HWND dialog, int id);
bool SetDlgItemInt(HWND dialog, int id, int value, bool isSigned);
// The number the control's text holds; translated (when given) tells whether it held one.
int GetDlgItemInt(HWND dialog, int id, bool* translated, bool isSigned);
bool CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the one radio button and unchecks the others from first to last.
bool CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// ---- The shell's dialog setup ----------------------------------------------------------------------
constexpr std::uint32_t SHIDIM_FLAGS = 0x0001;
constexpr std::uint32_t SHIDIF_DONEBUTTON = 0x0001;
constexpr std::uint32_t SHIDIF_SIZEDLG = 0x0002;
constexpr std::uint32_t SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr std::uint32_t SHIDIF_SIPDOWN = 0x0008;

struct SHINITDLGINFO {
    std::uint32_t dwMask = SHIDIM_FLAGS;
    HWND hDlg;
    std::uint32_t dwFlags = 0;
};

// Sizes a dialog to the work area (a page to its sheet's page area), gives it the top bar's "ok" with
// SHIDIF_DONEBUTTON and puts the input panel down with SHIDIF_SIPDOWN.
bool SHInitDialog(SHINITDLGINFO& info);

// ---- What tests and the shell read back ------------------------------------------------------------
struct DialogInfo {
    int templateId = 0; // 0 for a dialog made from a template in memory without an id
    bool modal = false;
    bool ended = false;
    std::intptr_t result = 0;
    bool doneButton = false;
};
// Nullopt for a window that is not a dialog.
std::optional<DialogInfo> GetDialogInfo(HWND dialog);

} // namespace plat::ui

// The uidemo's sheet. The list page answers the list's display info and custom draw as the settings
// pages do, so the demo shows what they will look like.
#include "tools/uidemo/SheetDemo.h"

#include "platform/ui/Menu.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/controls/TrackbarControl.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/xml/XmlDocument.h"

#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace uidemo {

using namespace plat::ui;

namespace {

// Runs a two-page property sheet whose dialog templates are read from an XML file, and can drive
// it unattended to take a screenshot. Run builds the pages and stays in PropertySheet until the
// sheet closes; meanwhile the two page procedures receive the messages. The list page must be
// initialised before its other handlers work, since they share m_list, m_listPage and m_markedRow.
// Each page builds its soft keys anew when it becomes active, and Done on either page posts IDOK
// to the sheet. RunSheetDemo wraps this with an idle hook that taps, saves the picture and cancels
// the sheet.
constexpr int kListPageId = 800;
constexpr int kControlsPageId = 801;
// A bar resource with two buttons; the pages give them their own texts, commands and menu.
constexpr int kBarId = 30001;
constexpr int kBarLeft = 2;
constexpr int kBarRight = 1;
constexpr std::array<COLORREF, 4> kIconColours{RGB(220, 60, 60), RGB(60, 160, 60), RGB(60, 90, 200),
                                               RGB(230, 180, 40)};
constexpr COLORREF kEvenRow = RGB(200, 200, 255);
constexpr COLORREF kMarked = RGB(200, 255, 200);
constexpr int kIconSize = 25;

// Returns from the first pass of the loop, so the first dialog with this id wins. The result is
// empty both when the file does not load and when it has no such dialog.
std::optional<DialogTemplate> readTemplate(const std::filesystem::path& file, int id) {
    plat::xml::XmlDocument document;
    if (!document.load(file)) {
        return std::nullopt;
    }
    for (const auto& node : document.selectNodes(L"/resources/dialog[@id='" + std::to_wstring(id) + L"']")) {
        return DialogTemplate::FromNode(node);
    }
    return std::nullopt;
}

// The caller owns the returned bitmap. It is deselected before the DC goes, so that it can be put
// to use and deleted later.
HBITMAP solidSquare(COLORREF colour) {
    const HBITMAP bitmap = CreateBitmap(kIconSize, kIconSize, 1, 24);
    const HDC dc = CreateCompatibleDC({});
    const HBITMAP old = SelectObject(dc, bitmap);
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, RECT{0, 0, kIconSize, kIconSize}, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// Fills the list's own buffer, whose size cchTextMax counts the terminator. With cchTextMax 4,
// "Row 12" is cut to three characters and stored as "Row" plus the null; a missing or empty buffer
// is left alone.
void copyText(const std::wstring& text, LVITEM& item) {
    if (!item.pszText || item.cchTextMax <= 0) {
        return;
    }
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::copy_n(text.data(), n, item.pszText);
    item.pszText[n] = L'\0';
}

// A dialog procedure's return value only says that the message was handled, so the actual result
// of a notification travels in DWL_MSGRESULT. Callers must return what this returns.
std::intptr_t answer(HWND page, LRESULT result) {
    SetWindowLong(page, DWL_MSGRESULT, result);
    return 1;
}

void fitToPage(HWND page) {
    SHINITDLGINFO shell;
    shell.hDlg = page;
    shell.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(shell);
}

} // namespace

SheetDemo::SheetDemo(std::filesystem::path pagesFile) : m_pagesFile(std::move(pagesFile)) {}

// The list view has LVS_SHAREIMAGELISTS and so does not destroy the image list itself; that is
// left to this object.
SheetDemo::~SheetDemo() {
    ImageList_Destroy(m_icons);
}

// The page structures point into the two local templates, which therefore have to live until
// PropertySheet returns. The result is -1 if either template cannot be read, before any window is
// made.
std::intptr_t SheetDemo::Run(HWND owner) {
    const auto listTemplate = readTemplate(m_pagesFile, kListPageId);
    const auto controlsTemplate = readTemplate(m_pagesFile, kControlsPageId);
    if (!listTemplate || !controlsTemplate) {
        return -1;
    }
    PROPSHEETPAGE list;
    list.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    list.pResource = &*listTemplate;
    list.pszTitle = L"List";
    list.pfnDlgProc = [this](HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
        return listPageProc(page, message, wParam, lParam);
    };
    // Copying takes over the flags; template, title and procedure must then be replaced, or the
    // second page would repeat the first.
    PROPSHEETPAGE controls = list;
    controls.pResource = &*controlsTemplate;
    controls.pszTitle = L"Controls";
    controls.pfnDlgProc = [this](HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
        return controlsPageProc(page, message, wParam, lParam);
    };
    const std::array<HPROPSHEETPAGE, 2> pages{CreatePropertySheetPage(&list),
                                              CreatePropertySheetPage(&controls)};
    PROPSHEETHEADER header;
    header.dwFlags = PSH_MAXIMIZE | PSH_USECALLBACK;
    header.hwndParent = owner;
    header.pszCaption = kTitle;
    header.nPages = static_cast<UINT>(pages.size());
    header.phpage = pages.data();
    // The tab control exists only once the sheet is initialised, so the style that puts the tabs
    // at the bottom is added at that point, keeping the other style bits.
    header.pfnCallback = [](HWND sheet, UINT message, LPARAM) {
        if (message == PSCB_INITIALIZED) {
            const HWND tabs = GetDlgItem(sheet, kPropertySheetTabId);
            SetWindowLong(tabs, GWL_STYLE, GetWindowLong(tabs, GWL_STYLE) | TCS_BOTTOM);
        }
        return 1;
    };
    return PropertySheet(&header);
}

// Needs m_listPage, which initListPage sets; the label lives on that page whichever page is
// showing.
void SheetDemo::setStatus(const std::wstring& text) {
    m_status = text;
    SetDlgItemText(m_listPage, kStatusId, text);
}

void SheetDemo::initListPage(HWND page) {
    m_listPage = page;
    // Comes before any measuring: the label and the list are laid out from the client size that
    // this produces.
    fitToPage(page);
    RECT client;
    GetClientRect(page, client);
    RECT status;
    GetWindowRect(GetDlgItem(page, kStatusId), status);
    const int statusHeight = status.height();
    MoveWindow(GetDlgItem(page, kStatusId), 2, client.bottom - statusHeight, client.width() - 4, statusHeight,
               false);
    // LVS_OWNERDATA means the list stores no rows and asks for text and image through
    // LVN_GETDISPINFO. The list is made in code, not by the template, hence the explicit font
    // below.
    m_list = CreateWindowEx(0, kListViewClass, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA |
                                LVS_SHAREIMAGELISTS,
                            0, 0, client.width(), client.bottom - statusHeight, page, kListId, nullptr);
    SendMessage(m_list, WM_SETFONT, static_cast<WPARAM>(GetDialogFont().value), 0);
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_NOHSCROLL);
    for (int c = 0; c < 2; ++c) {
        std::wstring title = c == 0 ? L"Row" : L"Value";
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = title.data();
        // The second column takes the remainder, so an odd width loses no pixel: 241 splits into
        // 120 and 121.
        column.cx = c == 0 ? client.width() / 2 : client.width() - client.width() / 2;
        SendMessage(m_list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    m_icons = ImageList_Create(kIconSize, kIconSize, ILC_COLOR24, 20, 5);
    // Images get their index from the order of adding, and the display info handler counts on
    // index n being kIconColours[n]. The image list copies the pixels, so each square can be
    // deleted at once.
    for (COLORREF colour : kIconColours) {
        const HBITMAP square = solidSquare(colour);
        ImageList_Add(m_icons, square, {});
        DeleteObject(square);
    }
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_NORMAL, static_cast<LPARAM>(ImageListToParam(m_icons)));
    // Spacing is measured from one icon's origin to the next and includes the icon itself: 60
    // across and 53 down.
    SendMessage(m_list, LVM_SETICONSPACING, 0, MAKELPARAM(kIconSize + 35, kIconSize + 28));
    // With owner data this sets only the number of rows; no row is inserted.
    SendMessage(m_list, LVM_SETITEMCOUNT, kRows, LVSICF_NOSCROLL);
}

// Without a menu the right key is left blank. With one, the list's current style picks the text of
// the view command, so this has to be called again whenever the view changes.
void SheetDemo::makeSoftKeys(HWND page, bool withMenu) {
    SHMENUBARINFO info;
    info.hwndParent = page;
    info.nToolBarId = kBarId;
    if (!SHCreateMenuBar(info)) {
        return;
    }
    const HWND bar = info.hwndMB;
    SetSoftKeyText(bar, kBarLeft, L"Done");
    SetSoftKeyCommand(bar, kBarLeft, kDoneCommand);
    if (!withMenu) {
        SetSoftKeyText(bar, kBarRight, L"");
        return;
    }
    SetSoftKeyText(bar, kBarRight, L"Menu");
    SetSoftKeyCommand(bar, kBarRight, kMenuCommand);
    const HMENU menu = CreatePopupMenu();
    const bool icons = (GetWindowLong(m_list, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON;
    AppendMenu(menu, MF_STRING, kIconViewCommand, icons ? L"Report view" : L"Icon view");
    AppendMenu(menu, MF_STRING, kOpenFileCommand, L"Open file...");
    SetSoftKeyMenu(bar, kMenuCommand, menu);
}

std::intptr_t SheetDemo::onListNotify(HWND page, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Tested before the sender check below, because this notification comes from the sheet and not
    // from the list.
    if (header->code == PSN_SETACTIVE) {
        makeSoftKeys(page, true);
        return answer(page, 0);
    }
    if (header->hwndFrom != m_list) {
        return 0;
    }
    if (header->code == LVN_GETDISPINFO) {
        auto& item = reinterpret_cast<NMLVDISPINFO*>(lParam)->item;
        if ((item.mask & LVIF_TEXT) != 0) {
            // Column 1 gets a number computed from the row, so it stays the same on every request:
            // row 30 gives 1110 % 1000 = 110.
            copyText(item.iSubItem == 0 ? L"Row " + std::to_wstring(item.iItem)
                                        : std::to_wstring(item.iItem * 37 % 1000),
                     item);
        }
        if ((item.mask & LVIF_IMAGE) != 0) {
            // The four colours repeat down the list: row 6 gets image 2, the blue one.
            item.iImage = item.iItem % static_cast<int>(kIconColours.size());
        }
        return answer(page, 0);
    }
    if (header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        // Cells are coloured one by one, so every other stage just asks for the next finer one.
        // CDRF_NOTIFYITEMDRAW has the same value as CDRF_NOTIFYSUBITEMDRAW, so one answer serves
        // both the whole list and a row.
        if (draw->nmcd.dwDrawStage != (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
            return answer(page, CDRF_NOTIFYITEMDRAW);
        }
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        // The mark beats the striping, but only in column 1. With row 3 marked, its column 0 stays
        // white and column 1 turns green; row 4 is blue in both.
        draw->clrTextBk = row == m_markedRow && draw->iSubItem == 1 ? kMarked
                          : row % 2 == 0                            ? kEvenRow
                                                                    : RGB(255, 255, 255);
        // As the settings pages: the colours stand although the procedure answers FALSE.
        SetWindowLong(page, DWL_MSGRESULT, CDRF_NEWFONT);
        return 0;
    }
    if (header->code == NM_CLICK) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        // The index is -1 for a tap beside the rows; the status text then stays as it was.
        if (click->iItem >= 0) {
            setStatus(L"Row " + std::to_wstring(click->iItem) + L", column " +
                      std::to_wstring(click->iSubItem));
        }
    }
    return 0;
}

// Acts on the row holding the selection mark, not on the one under screenPoint, which only places
// the menu. A mark of -1 means no row, and no menu opens.
void SheetDemo::onHold(HWND page, LPARAM screenPoint) {
    const int row = static_cast<int>(SendMessage(m_list, LVM_GETSELECTIONMARK, 0, 0));
    if (row < 0) {
        return;
    }
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kMarkRowCommand, L"Mark row");
    AppendMenu(menu, MF_STRING, kClearMarkCommand, L"Clear mark");
    // TPM_RETURNCMD hands the choice back here and posts no WM_COMMAND; 0 means the menu was
    // dismissed and the mark stays.
    const UINT chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD, GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint), page);
    DestroyMenu(menu);
    if (chosen == 0) {
        return;
    }
    const int before = m_markedRow;
    m_markedRow = chosen == kMarkRowCommand ? row : -1;
    // Old and new row both need repainting. Moving the mark from 5 to 2 redraws 5 to 5 here and 2
    // to 2 below; from 2 to 5 this call already covers 2 to 5. The -1 of no mark is raised to 0 as
    // a start.
    SendMessage(m_list, LVM_REDRAWITEMS, static_cast<WPARAM>(std::max(0, before)),
                std::max(before, m_markedRow));
    SendMessage(m_list, LVM_REDRAWITEMS, static_cast<WPARAM>(std::max(0, m_markedRow)),
                std::max(0, m_markedRow));
    setStatus(m_markedRow >= 0 ? L"Marked row " + std::to_wstring(m_markedRow) : L"No row marked");
}

void SheetDemo::toggleIconView() {
    const std::intptr_t style = GetWindowLong(m_list, GWL_STYLE);
    // LVS_ICON is zero, so the view must be compared under the mask; testing for a set bit would
    // never find it.
    const bool icons = (style & LVS_TYPEMASK) == LVS_ICON;
    SetWindowLong(m_list, GWL_STYLE,
                  (style & ~static_cast<std::intptr_t>(LVS_TYPEMASK)) | (icons ? LVS_REPORT : LVS_ICON));
    // Only after the style has changed, since makeSoftKeys reads it to offer the opposite view.
    makeSoftKeys(m_listPage, true);
    setStatus(icons ? L"Report view" : L"Icon view");
}

// The buffer starts zeroed, so no file is preselected, and it receives the chosen path. Cancelling
// leaves the status text unchanged.
void SheetDemo::openFile(HWND page) {
    std::vector<wchar_t> file(260, L'\0');
    OPENFILENAME dialog;
    dialog.hwndOwner = page;
    // Pairs of label and pattern, ended by an empty string: the literal's own terminator supplies
    // the second null. nFilterIndex counts from 1, so "All files" is chosen at first.
    dialog.lpstrFilter = L"All files\0*.*\0Databases\0*.db\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<std::uint32_t>(file.size());
    dialog.lpstrInitialDir = L".";
    dialog.lpstrTitle = L"Open";
    dialog.Flags = OFN_FILEMUSTEXIST;
    if (GetOpenFileName(&dialog)) {
        setStatus(file.data());
    }
}

std::intptr_t SheetDemo::listPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        initListPage(page);
        return 1;
    case WM_NOTIFY:
        return onListNotify(page, lParam);
    case WM_CONTEXTMENU:
        onHold(page, lParam);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kDoneCommand:
            // Posted, not sent, so this handler has returned before the sheet acts on it and
            // closes.
            PostMessage(GetParent(page), WM_COMMAND, IDOK, 0);
            return 1;
        case kIconViewCommand:
            toggleIconView();
            return 1;
        case kOpenFileCommand:
            openFile(page);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

std::intptr_t SheetDemo::controlsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        m_controlsPage = page;
        fitToPage(page);
        SetDlgItemText(page, 3001, L"Office");
        for (const wchar_t* place : {L"Home", L"Office", L"Travel"}) {
            SendDlgItemMessage(page, 3002, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place));
        }
        // Index 1 is Office if the combo keeps the order of insertion, matching the text set in
        // 3001.
        SendDlgItemMessage(page, 3002, CB_SETCURSEL, 1, 0);
        CheckDlgButton(page, 3003, 1);
        // This trackbar and the progress bar below are independent: they have different ranges,
        // and no message here links them.
        SendDlgItemMessage(page, 3004, TBM_SETRANGE, 1, MAKELPARAM(0, 10));
        SendDlgItemMessage(page, 3004, TBM_SETPOS, 1, 6);
        SendDlgItemMessage(page, 3005, PBM_SETRANGE32, 0, 100);
        SendDlgItemMessage(page, 3005, PBM_SETPOS, 40, 0);
        return 1;
    }
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) {
            makeSoftKeys(page, false);
            return answer(page, 0);
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kDoneCommand) {
            PostMessage(GetParent(page), WM_COMMAND, IDOK, 0);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// With an empty screenshot path the sheet runs for a user and taps are ignored. Otherwise the taps
// are played, the picture is saved and the sheet is closed. Returns 1 if the sheet could not be
// made or the picture not written, else 0.
int RunSheetDemo(const std::vector<POINT>& taps, const std::filesystem::path& screenshot) {
    SheetDemo demo(TVX_UIDEMO_SHEET_PAGES);
    int code = 0;
    ModalLoop::IdleHook previous;
    bool done = false;
    if (!screenshot.empty()) {
        // The hook refers to locals of this function, so it must be replaced before returning; the
        // previous hook is put back below.
        previous = ModalLoop::SetIdleHook([&](int depth) {
            if (done) {
                // A tap that opened a menu or a chooser: nobody is there to answer it.
                if (depth > 1) {
                    TestDriver::Key(VK_ESCAPE);
                }
                return;
            }
            // Set before the first tap: a tap may open a nested loop that calls this hook again,
            // and the taps would otherwise be played a second time.
            done = true;
            for (POINT tap : taps) {
                TestDriver::Tap(tap.x, tap.y);
            }
            std::string error;
            if (!WriteScreenshot(screenshot, &error)) {
                std::fprintf(stderr, "tavrenolix-uidemo: %s\n", error.c_str());
                code = 1;
            }
            // Reached even when the picture failed, since otherwise Run would wait for a user.
            PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
        });
    }
    if (demo.Run(HWND{}) < 0) {
        std::fprintf(stderr, "tavrenolix-uidemo: cannot make the sheet from %s\n", TVX_UIDEMO_SHEET_PAGES);
        code = 1;
    }
    if (!screenshot.empty()) {
        ModalLoop::SetIdleHook(std::move(previous));
    }
    return code;
}

} // namespace uidemo

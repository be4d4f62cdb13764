// Property sheets: pages made from PROPSHEETPAGE copies, and the modal sheet that shows them full screen
// with their tabs. Every page is made up front; switching tabs asks the page left (PSN_KILLACTIVE) and
// tells the page shown (PSN_SETACTIVE); IDOK is the sheet's own (PSN_KILLACTIVE, PSN_APPLY to every
// page), Escape cancels (PSN_RESET to every page).
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/dialogs/Dialog.h"

#include <cstdint>
#include <functional>

namespace plat::ui {

struct PROPSHEETPAGE;

constexpr std::uint32_t PSP_DEFAULT = 0x00000000;
constexpr std::uint32_t PSP_DLGINDIRECT = 0x00000001;
constexpr std::uint32_t PSP_USETITLE = 0x00000008;
constexpr std::uint32_t PSP_HASHELP = 0x00000020;
constexpr std::uint32_t PSP_USECALLBACK = 0x00000080;
constexpr std::uint32_t PSP_PREMATURE = 0x00000400;

constexpr UINT PSPCB_RELEASE = 1;
constexpr UINT PSPCB_CREATE = 2;
using LPFNPSPCALLBACK = std::function<UINT(HWND, UINT, PROPSHEETPAGE*)>;

struct PROPSHEETPAGE {
    std::uint32_t dwSize = sizeof(PROPSHEETPAGE);
    std::uint32_t dwFlags = PSP_DEFAULT;
    void* hInstance = nullptr;
    int pszTemplate = 0;                       // the page's template resource id
    const DialogTemplate* pResource = nullptr; // with PSP_DLGINDIRECT, a template in memory
    const wchar_t* pszTitle = nullptr;         // the tab text with PSP_USETITLE
    DLGPROC pfnDlgProc;
    LPARAM lParam = 0;
    LPFNPSPCALLBACK pfnCallback; // may stay empty although PSP_USECALLBACK is set
};

struct HPROPSHEETPAGE {
    std::uint32_t value = 0;
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(HPROPSHEETPAGE, HPROPSHEETPAGE) = default;
};

// Copies the page (the template too, for PSP_DLGINDIRECT); null for a missing or malformed template.
HPROPSHEETPAGE CreatePropertySheetPage(const PROPSHEETPAGE* page);
// Pages passed to PropertySheet are released by it; this is for pages never shown.
bool DestroyPropertySheetPage(HPROPSHEETPAGE page);

constexpr std::uint32_t PSH_DEFAULT = 0x00000000;
constexpr std::uint32_t PSH_USECALLBACK = 0x00000100;
constexpr std::uint32_t PSH_MAXIMIZE = 0x00002000;

constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSCB_GETVERSION = 3;
using PFNPROPSHEETCALLBACK = std::function<int(HWND, UINT, LPARAM)>;

struct PROPSHEETHEADER {
    std::uint32_t dwSize = sizeof(PROPSHEETHEADER);
    std::uint32_t dwFlags = PSH_DEFAULT;
    HWND hwndParent;
    void* hInstance = nullptr;
    const wchar_t* pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    const HPROPSHEETPAGE* phpage = nullptr;
    PFNPROPSHEETCALLBACK pfnCallback;
};

// The sheet's tab control.
constexpr int kPropertySheetTabId = 0x3020;

// What the sheet tells its pages (WM_NOTIFY, lParam a PSHNOTIFY), answered through DWL_MSGRESULT.
constexpr UINT PSN_FIRST = 0u - 200u;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0u;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1u;
constexpr UINT PSN_APPLY = PSN_FIRST - 2u;
constexpr UINT PSN_RESET = PSN_FIRST - 3u;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;
};

// Runs the sheet modally: 1 after OK, 0 after cancel, -1 when neither the frame nor any page could be made.
std::intptr_t PropertySheet(const PROPSHEETHEADER* header);

// The page on show in the sheet, or null (the shell's keys reach that page's soft-key bar).
HWND PropertySheetActivePage(HWND sheet);

} // namespace plat::ui

// CPropertyPage: the page map, the sheet's page, the generic page procedure and its fault guard.
#include "pages/PropertyPage.h"

#include <exception>

#include "dialogs/DialogSoftKeys.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Text.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "windows/BaseWindow.h"

using namespace plat::ui;

CWindowObjectMap<CPropertyPage> CPropertyPage::s_pages;

namespace {

// Untranslated, as the page's template id is all it can say.
constexpr const wchar_t* kPageRefusedFormat = L"Error creating page %d";

void* ModuleInstance() {
    const CBaseWindow* mainWindow = CBaseWindow::GetMainWindow();
    return reinterpret_cast<void*>(mainWindow != nullptr ? mainWindow->GetHInstance() : HINSTANCE{0});
}

bool IsDebugMode() {
    return CRegistrySettings::GetInstance()->GetDWORD(Settings::kDebugInfo) == Settings::kDebugInfoOn;
}

// What the guard does with a fault: nothing tells a page that broke half-way from a working one, so the
// program starts again. The report says what the fault said.
template <class Fault> void ReportFault(const Fault& fault) {
    if (IsDebugMode())
        VornUtils::ProcesarExcepcion(fault);
    AppHooks::RequestRestart();
}

} // namespace

CPropertyPage::CPropertyPage(DLGPROC dialogProc, int menuBarId, CPropertySheetDialog* sheet)
    : m_dialogProc(dialogProc ? std::move(dialogProc) : DLGPROC(&CPropertyPage::DialogProc)),
      m_menuBarId(menuBarId), m_sheet(sheet) {}

CPropertyPage::~CPropertyPage() {
    s_pages.EraseObject(this);
}

HPROPSHEETPAGE CPropertyPage::Create() {
    m_title = GetTitle();
    PROPSHEETPAGE page;
    page.dwFlags = kPageFlags;
    page.hInstance = ModuleInstance();
    page.pszTemplate = GetDialogId() & kTemplateIdMask;
    page.pszTitle = m_title.c_str();
    page.pfnDlgProc = m_dialogProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    const HPROPSHEETPAGE created = CreatePropertySheetPage(&page);
    if (!created)
        VornUtils::ProcesarError(kPageRefusedFormat, GetDialogId());
    return created;
}

// ---- The page map ----------------------------------------------------------------------------------

void CPropertyPage::RegisterPage(HWND hwnd, CPropertyPage* page) {
    if (page == nullptr)
        return;
    s_pages.Enter(hwnd, page);
    page->SetHWND(hwnd);
}

CWindowObjectMap<CPropertyPage>& CPropertyPage::GetPageMap() {
    return s_pages;
}

CPropertyPage* CPropertyPage::FromHandle(HWND hwnd) {
    return s_pages.Find(hwnd);
}

// ---- The procedures --------------------------------------------------------------------------------

std::intptr_t CPropertyPage::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return PropertyPageProcGeneric(hwnd, message, wParam, lParam);
    } catch (const std::exception& fault) {
        TraceLog(kTraceError, L"CPropertyPage: fault on message %u: %s", message,
                 plat::Utf8ToWide(fault.what()));
        ReportFault(fault);
    } catch (...) {
        TraceLog(kTraceError, L"CPropertyPage: fault on message %u", message);
        ReportFault(std::wstring_view(L"CPropertyPage::DialogProc: fault in a page handler"));
    }
    return 0;
}

std::intptr_t PropertyPageProcGeneric(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        CPropertyPage* page = CPropertyPage::FromHandle(hwnd);
        // The last message of the window: its handle never names a window again.
        if (message == WM_NCDESTROY)
            CPropertyPage::GetPageMap().Erase(hwnd);
        if (message == WM_INITDIALOG) {
            const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGE*>(lParam);
            CPropertyPage::RegisterPage(
                hwnd, sheetPage != nullptr ? reinterpret_cast<CPropertyPage*>(sheetPage->lParam) : nullptr);
            page = CPropertyPage::FromHandle(hwnd);
            return page != nullptr ? page->HandleInitDialog(hwnd, message, wParam, lParam) : 0;
        }
        if (page == nullptr || page->GetSheet() == nullptr)
            return 0;
        return page->Dispatch(hwnd, message, wParam, lParam);
    } catch (const CBaseException& fault) {
        fault.Show();
        return 0;
    }
}

std::intptr_t CPropertyPage::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_KILLFOCUS:
        return OnKillFocus(hwnd, message, wParam, lParam);
    case WM_PAINT:
        return OnPaint(hwnd, message, wParam, lParam);
    case WM_NOTIFY:
        return HandleNotify(hwnd, message, wParam, lParam);
    case WM_CONTEXTMENU:
        return HandleContextMenu(hwnd, message, wParam, lParam);
    case WM_COMMAND:
        // The Help item of the pages' bars: no page handles it itself.
        if (LOWORD(wParam) == CDialogSoftKeys::kHelpCommand) {
            ShowHelp();
            return 1;
        }
        return OnCommand(hwnd, message, wParam, lParam);
    case WM_INITMENUPOPUP:
        return OnInitMenuPopup(hwnd, message, wParam, lParam);
    case WM_CTLCOLOREDIT:
        return OnCtlColorEdit(hwnd, message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        // Asked as the phone's pages do; the lists recognise their own holds, so the answer is not used.
        SHRGINFO gesture;
        gesture.hwndClient = hwnd;
        gesture.ptDown = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        gesture.dwFlags = SHRG_RETURNCMD;
        SHRecognizeGesture(gesture);
        return 0;
    }
    default:
        return OnMessage(hwnd, message, wParam, lParam);
    }
}

// ---- Handlers --------------------------------------------------------------------------------------

int CPropertyPage::OnInitDialog(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

int CPropertyPage::OnMessage(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CPropertyPage::HandleInitDialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const int result = OnInitDialog(hwnd, message, wParam, lParam);
    SHINITDLGINFO shell;
    shell.hDlg = hwnd;
    shell.dwFlags = kInitDialogFlags;
    if (!SHInitDialog(shell))
        TraceLog(kTraceError, L"CPropertyPage: SHInitDialog failed");
    return result;
}

int CPropertyPage::OnContextMenu(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CPropertyPage::HandleContextMenu(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return OnContextMenu(hwnd, message, wParam, lParam);
}

int CPropertyPage::OnCommand(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

int CPropertyPage::OnPaint(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CPropertyPage::OnCtlColorStatic(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CPropertyPage::OnCtlColorEdit(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CPropertyPage::OnKillFocus(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CPropertyPage::HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const UINT code = header != nullptr ? header->code : 0;
    if (code == PSN_SETACTIVE) {
        if (m_menuBarId != 0) {
            SHMENUBARINFO bar;
            bar.hwndParent = hwnd;
            bar.nToolBarId = m_menuBarId;
            if (!SHCreateMenuBar(bar))
                throw CBaseException(CTranslator::GetInstance()->GetText(L"ERROR CREATING MENU"));
            m_menuBar = bar.hwndMB;
        }
        OnSetActive(hwnd, message, wParam, lParam);
    } else if (code == PSN_KILLACTIVE) {
        OnKillActive(hwnd, message, wParam, lParam);
    }
    return OnNotify(hwnd, message, wParam, lParam);
}

int CPropertyPage::OnNotify(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

int CPropertyPage::OnInitMenuPopup(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CPropertyPage::OnSetActive(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

int CPropertyPage::OnKillActive(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

void CPropertyPage::CloseSheet() const {
    if (!PostMessage(GetParent(m_hwnd), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0))
        TraceLog(kTraceError, L"CPropertyPage: the page has no sheet to close");
}

HMENU CPropertyPage::BarPopup(HWND page, int menuButton, const wchar_t* pageName) {
    const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(
        SendMessage(SHFindMenuBar(page), SHCMBM_GETSUBMENU, 0, static_cast<LPARAM>(menuButton))));
    if (!menu)
        TraceLog(kTraceError, L"%s: the bar has no pop-up", pageName);
    return menu;
}

void CPropertyPage::ReplaceMenuItems(HMENU menu, std::span<const MenuText> items) {
    UINT position = 0;
    for (const MenuText& item : items) {
        DeleteMenu(menu, position, MF_BYPOSITION);
        InsertMenu(menu, position, MF_BYPOSITION | MF_STRING, static_cast<std::uintptr_t>(item.command),
                   CTranslator::GetInstance()->GetText(item.key));
        ++position;
    }
}

void CPropertyPage::InsertListColumn(HWND list, int index, const std::wstring& heading, int width) {
    std::wstring text = heading;
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = width;
    column.pszText = text.data();
    column.iSubItem = index;
    SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

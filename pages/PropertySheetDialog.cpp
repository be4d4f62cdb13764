// CPropertySheetDialog: making the pages, running the sheet and the sheet callback.
#include "pages/PropertySheetDialog.h"

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "pages/PropertyPage.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/TabControl.h"
#include "windows/BaseWindow.h"

using namespace plat::ui;

CPropertySheetDialog* CPropertySheetDialog::s_currentSheet = nullptr;

namespace {

// Untranslated, as the failure may come before the texts work.
constexpr const wchar_t* kSheetFailedText = L"Error creando property sheet";

// Resets the current sheet however DoModal leaves, so that a late callback reaches no sheet that is gone.
class CurrentSheetScope {
public:
    CurrentSheetScope(CPropertySheetDialog*& current, CPropertySheetDialog* sheet) : m_current(current) {
        m_current = sheet;
    }
    ~CurrentSheetScope() { m_current = nullptr; }
    CurrentSheetScope(const CurrentSheetScope&) = delete;
    CurrentSheetScope& operator=(const CurrentSheetScope&) = delete;

private:
    CPropertySheetDialog*& m_current;
};

} // namespace

CPropertySheetDialog::CPropertySheetDialog(CBaseWindow* owner, std::wstring title,
                                           PFNPROPSHEETCALLBACK callback)
    : m_owner(owner), m_title(std::move(title)), m_callback(std::move(callback)) {}

CPropertySheetDialog::~CPropertySheetDialog() {
    if (s_currentSheet == this)
        s_currentSheet = nullptr;
}

bool CPropertySheetDialog::AddPage(CPropertyPage* page) {
    if (page == nullptr)
        return false;
    if (m_pages.size() >= kMaxPages) {
        TraceLog(kTraceError, L"CPropertySheetDialog: more than %d pages", static_cast<int>(kMaxPages));
        return false;
    }
    m_pages.push_back(page);
    return true;
}

void CPropertySheetDialog::CreatePages() {
    AddPages();
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pageHandles[i] = m_pages[i]->Create();
    m_pagesCreated = true;
}

void CPropertySheetDialog::DoModal(int startPage) {
    if (!m_pagesCreated)
        CreatePages();
    PROPSHEETHEADER header;
    header.dwFlags = kHeaderFlags;
    header.hwndParent = m_owner != nullptr ? m_owner->GetHWND() : HWND{};
    header.hInstance = m_owner != nullptr ? reinterpret_cast<void*>(m_owner->GetHInstance()) : nullptr;
    header.pszCaption = m_title.c_str();
    header.nPages = static_cast<UINT>(m_pages.size());
    header.nStartPage = static_cast<UINT>(startPage);
    header.phpage = m_pageHandles.data();
    header.pfnCallback = m_callback;
    std::intptr_t result = kSheetFailed;
    {
        CurrentSheetScope current(s_currentSheet, this);
        result = PropertySheet(&header);
    }
    if (result == kSheetFailed)
        VornUtils::ProcesarError(kSheetFailedText);
    // The page windows are gone: no handle may reach a page any more.
    CPropertyPage::GetPageMap().Clear();
}

int CPropertySheetDialog::PropSheetCallback(HWND sheet, UINT message, LPARAM) {
    switch (message) {
    case PSCB_INITIALIZED: {
        if (s_currentSheet != nullptr && !s_currentSheet->m_sheetWindow)
            s_currentSheet->m_sheetWindow = sheet;
        const HWND tabs = GetDlgItem(sheet, kPropertySheetTabId);
        SetWindowLong(tabs, GWL_STYLE,
                      GetWindowLong(tabs, GWL_STYLE) | static_cast<std::intptr_t>(TCS_BOTTOM));
        return 1;
    }
    case PSCB_GETVERSION:
        return kSheetVersion;
    default:
        return 1;
    }
}

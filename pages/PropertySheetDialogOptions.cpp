// CPropertySheetDialogOptions: the slots of the settings sheet's pages, their tab order and the shared
// place.
#include "pages/PropertySheetDialogOptions.h"

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "pages/PropertyPage.h"

std::array<CPropertySheetDialogOptions::PageMaker, CPropertySheetDialogOptions::kPageCount>
    CPropertySheetDialogOptions::s_makers;

namespace {

bool IsPage(int page) {
    return page >= 0 && page < CPropertySheetDialogOptions::kPageCount;
}

} // namespace

void CPropertySheetDialogOptions::InstallPage(int page, PageMaker maker) {
    if (IsPage(page))
        s_makers[static_cast<std::size_t>(page)] = std::move(maker);
}

bool CPropertySheetDialogOptions::HasPage(int page) {
    return IsPage(page) && static_cast<bool>(s_makers[static_cast<std::size_t>(page)]);
}

void CPropertySheetDialogOptions::ResetPages() {
    s_makers = {};
}

CPropertySheetDialogOptions::CPropertySheetDialogOptions(CBaseWindow* owner)
    : CPropertySheetDialog(owner, CTranslator::GetInstance()->GetText(L"OPTIONS"),
                           &CPropertySheetDialog::PropSheetCallback) {
    m_connectionsPage = MakePage(kPageConnections);
    m_options1Page = MakePage(kPageOptions1);
    m_options2Page = MakePage(kPageOptions2);
    m_mainPage = MakePage(kPageMain);
    m_profilesPage = MakePage(kPageProfiles);
    m_eventLogPage = MakePage(kPageEventLog);
    m_cellHistoryPage = MakePage(kPageCellHistory);
    m_main = m_mainPage.get();
}

CPropertySheetDialogOptions::~CPropertySheetDialogOptions() = default;

std::unique_ptr<CPropertyPage> CPropertySheetDialogOptions::MakePage(int page) {
    const PageMaker& maker = s_makers[static_cast<std::size_t>(page)];
    return maker ? maker(*this) : nullptr;
}

CPropertyPage* CPropertySheetDialogOptions::GetPage(int page) const {
    switch (page) {
    case kPageMain:
        return m_mainPage.get();
    case kPageProfiles:
        return m_profilesPage.get();
    case kPageConnections:
        return m_connectionsPage.get();
    case kPageEventLog:
        return m_eventLogPage.get();
    case kPageCellHistory:
        return m_cellHistoryPage.get();
    case kPageOptions1:
        return m_options1Page.get();
    case kPageOptions2:
        return m_options2Page.get();
    default:
        return nullptr;
    }
}

void CPropertySheetDialogOptions::AddPages() {
    for (int page = 0; page < kPageCount; ++page)
        AddPage(GetPage(page)); // an empty slot adds nothing
}

int CPropertySheetDialogOptions::TabIndexOf(int page) const {
    if (GetPage(page) == nullptr)
        return 0;
    int index = 0;
    for (int before = 0; before < page; ++before) {
        if (GetPage(before) != nullptr)
            ++index;
    }
    return index;
}

bool CPropertySheetDialogOptions::IsEmpty() const {
    for (int page = 0; page < kPageCount; ++page) {
        if (GetPage(page) != nullptr)
            return false;
    }
    return true;
}

void CPropertySheetDialogOptions::Open(int page) {
    if (GetPage(page) == nullptr)
        TraceLog(kTraceNormal, L"CPropertySheetDialogOptions: page %d not built, the first one opens", page);
    DoModal(TabIndexOf(page));
}

// CPropertyPageEventLog: the log's virtual list, its colours, the detail of a selected row, the options
// dialog, clearing and the test run.
#include "pages/PropertyPageEventLog.h"

#include <algorithm>

#include "dialogs/DialogSoftKeys.h"
#include "dialogs/EventDetailDialog.h"
#include "dialogs/EventDetailThreads.h"
#include "dialogs/EventLogOptionsDialog.h"
#include "dialogs/ModalDialog.h"
#include "foundation/AppHooks.h"
#include "foundation/EventLogMgr.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/InputPanel.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/EditControl.h"

using namespace plat::ui;

namespace {

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

constexpr const wchar_t* kMissingEntry = L"***";
constexpr const wchar_t* kTestDescription = L"test";
constexpr int kTestCategory = 0;
constexpr UINT kFocusedAndSelected = LVIS_FOCUSED | LVIS_SELECTED;

// The pop-up's items by position.
constexpr CPropertyPage::MenuText kMenuItems[] = {
    {CPropertyPageEventLog::kOptionsCommand, L"DIALOG_EVENT_LOG_MENU_OPTIONS"},
    {CPropertyPageEventLog::kHelpCommand, L"MENU_HELP_TEXT"},
    {CPropertyPageEventLog::kClearCommand, L"DIALOG_EVENT_LOG_LIST_MENU_CLEAR"},
    {CPropertyPageEventLog::kTestCommand, L"DIALOG_EVENT_LOG_LIST_MENU_TEST"},
};

void Answer(HWND hwnd, LRESULT result) {
    SetWindowLong(hwnd, DWL_MSGRESULT, static_cast<std::intptr_t>(result));
}

void CopyText(const std::wstring& text, LVITEM& item) {
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::copy_n(text.begin(), count, item.pszText);
    item.pszText[count] = L'\0';
}

} // namespace

CPropertyPageEventLog::CPropertyPageEventLog(CPropertySheetDialog* sheet, CEventLogMgr* log)
    : CPropertyPage(&CPropertyPage::DialogProc, kMenuBar, sheet),
      m_log(log != nullptr ? *log : *CEventLogMgr::GetInstance()) {
    m_log.AddListener(this);
}

CPropertyPageEventLog::~CPropertyPageEventLog() {
    for (const auto& test : m_tests) {
        test->RequestStop();
        test->Join();
    }
    m_log.RemoveListener(this);
}

void CPropertyPageEventLog::Install() {
    CPropertySheetDialogOptions::InstallPage(
        CPropertySheetDialogOptions::kPageEventLog,
        [](CPropertySheetDialogOptions& sheet) { return std::make_unique<CPropertyPageEventLog>(&sheet); });
}

std::wstring CPropertyPageEventLog::GetTitle() {
    return T(L"DIALOG_EVENT_LOG_TITLE");
}

void CPropertyPageEventLog::SetHWND(HWND hwnd) {
    CPropertyPage::SetHWND(hwnd);
    m_list.store(hwnd ? GetDlgItem(hwnd, kList) : HWND{});
}

void CPropertyPageEventLog::OnEntryCount(int count) {
    // The list sets its own count on the GUI thread; a stale handle makes the post fail quietly.
    PostMessage(m_list.load(), LVM_SETITEMCOUNT, static_cast<WPARAM>(std::max(count, 0)), LVSICF_NOSCROLL);
}

// ---- Display ---------------------------------------------------------------------------------------

int CPropertyPageEventLog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    const HWND list = GetDlgItem(hwnd, kList);
    m_list.store(list);
    const auto extended = static_cast<std::uint32_t>(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(extended | kListExtendedStyle));
    const struct {
        const wchar_t* key;
        int width;
    } columns[] = {
        {L"DIALOG_EVENT_LOG_LIST_COLUMN_TIME", kTimeColumnWidth},
        {L"DIALOG_EVENT_LOG_LIST_COLUMN_MESSAGE", kMessageColumnWidth},
    };
    int index = 0;
    for (const auto& column : columns)
        InsertListColumn(list, index++, T(column.key), column.width);
    SetDlgItemText(hwnd, kSeverityLabel, T(L"DIALOG_EVENT_LOG_TEXT_SEVERITY"));
    SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(m_log.GetCount()), LVSICF_NOINVALIDATEALL);
    return 1;
}

int CPropertyPageEventLog::OnSetActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    CDialogSoftKeys::SetButtonText(SHFindMenuBar(hwnd), CDialogSoftKeys::kCancelButton, T(L"CANCEL"));
    if (const HMENU menu = BarPopup(hwnd, kMenuButton, L"CPropertyPageEventLog"))
        ReplaceMenuItems(menu, kMenuItems);
    return 1;
}

void CPropertyPageEventLog::FillDisplayInfo(LVITEM& item) {
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0)
        return;
    const auto entry = m_log.GetEntry(item.iItem);
    if (!entry) {
        CopyText(kMissingEntry, item);
        return;
    }
    if (item.iSubItem == 0) {
        const plat::SystemTime& time = entry->GetTime();
        CopyText(plat::Format(L"%02d:%02d:%02d", static_cast<int>(time.hour), static_cast<int>(time.minute),
                              static_cast<int>(time.second)),
                 item);
    } else {
        CopyText(entry->GetResume(), item);
    }
}

LRESULT CPropertyPageEventLog::CustomDraw(NMLVCUSTOMDRAW& draw) {
    const std::uint32_t stage = draw.nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (stage == CDDS_ITEMPREPAINT)
        return CDRF_NOTIFYSUBITEMDRAW;
    if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
        return CDRF_DODEFAULT;
    // The log may have shrunk since the count was set: such a row keeps the list's look.
    const auto entry = m_log.GetEntry(static_cast<int>(draw.nmcd.dwItemSpec));
    if (!entry)
        return CDRF_DODEFAULT;
    switch (entry->GetSeverity()) {
    case CEventLogEntry::kTrace:
    case CEventLogEntry::kDebug:
        draw.clrTextBk = kTraceColour;
        break;
    case CEventLogEntry::kInfo:
        draw.clrTextBk = kInfoColour;
        break;
    case CEventLogEntry::kWarning:
        draw.clrTextBk = kWarningColour;
        break;
    case CEventLogEntry::kError:
        draw.clrTextBk = kErrorColour;
        break;
    default:
        break;
    }
    return CDRF_NEWFONT;
}

void CPropertyPageEventLog::ItemChanged(const NMLISTVIEW& change) {
    if ((change.uChanged & LVIF_STATE) == 0 || change.uNewState != kFocusedAndSelected)
        return;
    if (const auto entry = m_log.GetEntry(change.iItem))
        ShowEntryDetail(*entry);
}

int CPropertyPageEventLog::OnNotify(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<std::uintptr_t>(kList))
        return 0;
    switch (header->code) {
    case LVN_GETDISPINFO: {
        auto& info = *reinterpret_cast<NMLVDISPINFO*>(lParam);
        if (info.item.iItem >= 0 && info.item.iItem < m_log.GetCount())
            FillDisplayInfo(info.item);
        return 0;
    }
    case LVN_ITEMCHANGED:
        ItemChanged(*reinterpret_cast<NMLISTVIEW*>(lParam));
        return 0;
    case NM_CUSTOMDRAW:
        Answer(hwnd, CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return 1;
    default:
        return 0;
    }
}

// ---- Commands --------------------------------------------------------------------------------------

int CPropertyPageEventLog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (CModalDialog::RaiseInputPanelOnEditFocus(hwnd, wParam))
        return 1;
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
        CloseSheet();
        break;
    case kOptionsCommand:
        ShowOptions();
        break;
    case kHelpCommand:
        ShowHelp();
        break;
    case kTestCommand:
        StartTest();
        break;
    case kClearCommand:
        m_log.Clear();
        break;
    default:
        break;
    }
    return 1;
}

void CPropertyPageEventLog::ShowEntryDetail(const CEventLogEntry& entry) {
    CEventDetailThreads::GetInstance().Open(entry, CEventDetailDialog::kTemplates.ForDialog());
}

void CPropertyPageEventLog::ShowOptions() {
    CEventLogOptionsDialog options(HWND{}, CEventLogOptionsDialog::kTemplates.ForDialog());
    options.DoModal();
}

void CPropertyPageEventLog::StartTest() {
    std::erase_if(m_tests, [](const auto& test) { return !test->IsRunning() && test->Join(0); });
    auto test = std::make_unique<plat::Thread>();
    if (!test->Start([this] { RunTest(); })) {
        TraceLog(kTraceError, L"CPropertyPageEventLog: no thread for the test run");
        return;
    }
    m_tests.push_back(std::move(test));
}

void CPropertyPageEventLog::RunTest() {
    for (int i = 0; i < kTestEntries; ++i) {
        m_log.Post(kTestCategory, CEventLogEntry::kDebug, std::to_wstring(i), kTestDescription);
        // The page's end cancels the pause.
        if (!plat::Sleep(kTestPauseMs))
            return;
    }
}

int CPropertyPageEventLog::RunningTests() {
    return static_cast<int>(
        std::count_if(m_tests.begin(), m_tests.end(), [](const auto& test) { return test->IsRunning(); }));
}

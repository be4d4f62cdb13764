// The running sheet. Its notices to the pages go out with the sheet's own state already settled, and a
// page that goes away meanwhile is skipped quietly.
#include "platform/ui/dialogs/PropertySheetFrame.h"

#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/TabControl.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace plat::ui {

namespace {

// The frame's own size before the shell sizes it to the work area.
constexpr int kFrameUnitsWidth = 156;
constexpr int kFrameUnitsHeight = 177;
// What the frame's dialog procedure answers.
constexpr std::intptr_t kHandled = 1;
constexpr std::intptr_t kNotHandled = 0;

// ActivePage is given a window and no frame object, so the pages on show are kept here, outside
// the objects.
std::mutex s_activeMutex;
std::map<std::uint32_t, HWND> s_activePages; // guarded by s_activeMutex; by frame

void setActivePage(HWND frame, HWND page) {
    std::lock_guard lock(s_activeMutex);
    if (page) {
        s_activePages[frame.value] = page;
    } else {
        s_activePages.erase(frame.value);
    }
}

// A page template as the sheet uses it: a hidden child of the frame whatever its own style says.
DialogTemplate asChild(const DialogTemplate& dialog) {
    DialogTemplate child = dialog;
    // Pages are all made up front in the same place, so one that came up visible would cover the
    // page on show. activate() shows them one at a time.
    child.style = (child.style & ~(WS_POPUP | WS_VISIBLE | WS_CAPTION)) | WS_CHILD;
    return child;
}

} // namespace

PropertySheetFrame::PropertySheetFrame(const PROPSHEETHEADER& header,
                                       std::vector<std::shared_ptr<PropertySheetPageCopy>> pages)
    : m_header(header) {
    // Gaps are kept, so an index into m_pages is the page's index in the header, which nStartPage
    // refers to.
    for (auto& copy : pages) {
        m_pages.push_back(Page{std::move(copy), {}});
    }
}

HWND PropertySheetFrame::ActivePage(HWND frame) {
    std::lock_guard lock(s_activeMutex);
    auto it = s_activePages.find(frame.value);
    return it == s_activePages.end() ? HWND{} : it->second;
}

std::intptr_t PropertySheetFrame::Run() {
    if (m_header.pfnCallback) {
        m_header.pfnCallback(HWND{}, PSCB_GETVERSION, 0);
    }
    DialogTemplate frame;
    frame.title = m_header.pszCaption ? m_header.pszCaption : L"";
    frame.style = WS_POPUP;
    frame.width = kFrameUnitsWidth;
    frame.height = kFrameUnitsHeight;
    // Blocks until EndDialog, so the lambda can hold this for the whole life of the dialog.
    const std::intptr_t result = DialogBoxIndirectParam(
        frame, m_header.hwndParent,
        [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            return proc(hwnd, message, wParam, lParam);
        },
        0);
    // Without this a later window that got the same handle value would seem to have a page on
    // show.
    setActivePage(m_frame, {});
    return result;
}

// The dialog procedure's return value says just whether a message was handled; the answer for the
// sender travels in DWL_MSGRESULT.
void PropertySheetFrame::answer(HWND frame, LRESULT result) {
    SetWindowLong(frame, DWL_MSGRESULT, result);
}

// Returns the page's own answer, where non-zero refuses. A page whose window is gone gives 0, so
// it can't keep the sheet from switching or closing.
LRESULT PropertySheetFrame::tell(HWND page, UINT code) const {
    if (!IsWindow(page)) {
        return 0;
    }
    PSHNOTIFY notice;
    notice.hdr = ControlNotify::Header(m_frame, code);
    return SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice.hdr));
}

// Starts from the whole client area and lets the tab control cut it down to the part its pages
// use. That holds because the tabs fill the client area from 0, 0.
RECT PropertySheetFrame::pageArea() const {
    RECT area;
    GetClientRect(m_frame, area);
    SendMessage(m_tabs, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&area));
    return area;
}

void PropertySheetFrame::layout() {
    RECT client;
    GetClientRect(m_frame, client);
    // The tabs must have their new size first, since pageArea() asks them for what is left. Hidden
    // pages are moved as well, so a later switch needs no layout.
    MoveWindow(m_tabs, 0, 0, client.width(), client.height(), true);
    const RECT area = pageArea();
    for (const Page& page : m_pages) {
        if (page.window) {
            MoveWindow(page.window, area.left, area.top, area.width(), area.height(), true);
        }
    }
}

HWND PropertySheetFrame::createPage(Page& page) {
    PROPSHEETPAGE& copy = page.copy->page;
    const bool callback = (copy.dwFlags & PSP_USECALLBACK) != 0 && copy.pfnCallback;
    // A callback that answers 0 refuses its page, which then gets neither a window nor a tab.
    if (callback && copy.pfnCallback(HWND{}, PSPCB_CREATE, &copy) == 0) {
        return {};
    }
    // WM_INITDIALOG carries the page's copy of its structure.
    page.window = CreateDialogIndirectParam(asChild(*page.copy->dialog), m_frame, copy.pfnDlgProc,
                                            reinterpret_cast<LPARAM>(&copy));
    if (!page.window) {
        return {};
    }
    const RECT area = pageArea();
    MoveWindow(page.window, area.left, area.top, area.width(), area.height(), false);
    std::wstring title = (copy.dwFlags & PSP_USETITLE) != 0 && copy.pszTitle ? std::wstring(copy.pszTitle)
                                                                             : page.copy->dialog->title;
    TCITEM tab;
    tab.mask = TCIF_TEXT;
    tab.pszText = title.data();
    // Inserted at the end, and just for a page that has its window, so a tab's index equals the
    // page's position in m_shown. activate() and onTabNotice() depend on that.
    SendMessage(m_tabs, TCM_INSERTITEM, SendMessage(m_tabs, TCM_GETITEMCOUNT, 0, 0),
                reinterpret_cast<LPARAM>(&tab));
    return page.window;
}

// The order matters: the shell sizes the frame, the tabs take that size, the callback may change
// them, and then the pages are placed by what the tabs leave free.
void PropertySheetFrame::onInit(HWND frame) {
    m_frame = frame;
    SHINITDLGINFO shell;
    shell.hDlg = frame;
    shell.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(shell);
    RECT client;
    GetClientRect(frame, client);
    m_tabs = CreateWindowEx(0, kTabControlClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.width(),
                            client.height(), frame, kPropertySheetTabId, nullptr);
    SendMessage(m_tabs, WM_SETFONT, static_cast<WPARAM>(GetDialogFont().value), 0);
    // The callback moves the tabs to the bottom before any page asks where it goes.
    if (m_header.pfnCallback) {
        m_header.pfnCallback(frame, PSCB_INITIALIZED, 0);
    }
    int start = -1;
    // A callback or a page's own set-up may close the frame, so it is checked again before each
    // page.
    for (std::size_t i = 0; i < m_pages.size() && IsWindow(frame); ++i) {
        if (m_pages[i].copy && createPage(m_pages[i])) {
            // Takes the first page made at or after the one asked for, as a tab position. With
            // nStartPage 1 and page 0 refused, page 1 finds m_shown empty and start becomes 0.
            if (start < 0 && i >= m_header.nStartPage) {
                start = static_cast<int>(m_shown.size());
            }
            m_shown.push_back(static_cast<int>(i));
        }
    }
    if (m_shown.empty()) {
        EndDialog(frame, -1);
        return;
    }
    // start is still -1 when the pages that could be made all come before nStartPage; the first
    // tab is then shown.
    activate(start >= 0 ? start : 0);
}

// The index is a tab position, which m_shown turns into an index into m_pages. The current index,
// tab selection and active page are set before PSN_SETACTIVE, so a page that asks during the
// notice sees itself as the one on show.
void PropertySheetFrame::activate(int index) {
    m_current = index;
    const HWND page = m_pages[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(index)])].window;
    SendMessage(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    setActivePage(m_frame, page);
    tell(page, PSN_SETACTIVE);
    // The page may have destroyed its window while it handled the notice.
    if (!IsWindow(page)) {
        return;
    }
    ShowWindow(page, SW_SHOW);
    // The focus goes to the page's first tab stop, or to the page itself when it has none.
    if (const HWND first = GetNextDlgTabItem(page, {}, false)) {
        SetFocus(first);
    } else {
        SetFocus(page);
    }
}

// Doesn't ask the page whether it may be left; leaveCurrent() did that at TCN_SELCHANGING, before
// the selection moved.
void PropertySheetFrame::deactivate(int index) {
    const HWND page = m_pages[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(index)])].window;
    ShowWindow(page, SW_HIDE);
    // The page makes a new bar each time it is shown; the one of the page left goes.
    if (const HWND bar = SHFindMenuBar(page)) {
        DestroyWindow(bar);
    }
}

bool PropertySheetFrame::leaveCurrent() {
    // With no page on show yet there is nobody to ask, so leaving is allowed.
    if (m_current < 0) {
        return true;
    }
    const HWND page = m_pages[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(m_current)])].window;
    return tell(page, PSN_KILLACTIVE) == 0;
}

bool PropertySheetFrame::onTabNotice(UINT code) {
    if (code == TCN_SELCHANGING) {
        // A non-zero answer of the page keeps it on show.
        answer(m_frame, leaveCurrent() ? 0 : 1);
        return true;
    }
    if (code == TCN_SELCHANGE) {
        // The tab control already has the new selection, while m_current still names the page
        // being left. A choice out of range or equal to the current page changes nothing.
        const int chosen = static_cast<int>(SendMessage(m_tabs, TCM_GETCURSEL, 0, 0));
        if (chosen >= 0 && chosen < static_cast<int>(m_shown.size()) && chosen != m_current) {
            if (m_current >= 0) {
                deactivate(m_current);
            }
            activate(chosen);
        }
        answer(m_frame, 0);
        return true;
    }
    return false;
}

// The page on show is asked first, then each page applies in tab order. If the second of three
// refuses, the first has already applied and the third is not asked; the next OK sends PSN_APPLY
// to the first again.
void PropertySheetFrame::ok() {
    if (!leaveCurrent()) {
        return;
    }
    for (const int index : m_shown) {
        if (tell(m_pages[static_cast<std::size_t>(index)].window, PSN_APPLY) != 0) {
            return; // a page refused: the sheet stays
        }
    }
    EndDialog(m_frame, 1);
}

// The pages' answers are ignored, so none of them can stop a cancel.
void PropertySheetFrame::cancel() {
    for (const int index : m_shown) {
        tell(m_pages[static_cast<std::size_t>(index)].window, PSN_RESET);
    }
    EndDialog(m_frame, 0);
}

std::intptr_t PropertySheetFrame::proc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        onInit(frame);
        return kNotHandled; // the page on show has the focus
    case WM_COMMAND:
        // IDOK is the sheet's own, whoever sends it (Done, Enter in a page, a page's post).
        if (LOWORD(wParam) == IDOK) {
            ok();
            return kHandled;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            cancel();
            return kHandled;
        }
        return kNotHandled;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notices from other controls are left unhandled, even when their code equals one of the
        // tab codes.
        return header->hwndFrom == m_tabs && onTabNotice(header->code) ? kHandled : kNotHandled;
    }
    case kMsgGetPageArea:
        if (auto* area = reinterpret_cast<RECT*>(lParam)) {
            *area = pageArea();
            answer(frame, 1);
            return kHandled;
        }
        return kNotHandled;
    case WM_SIZE:
        // The frame can be sized before onInit() has made the tabs, and there is nothing to lay
        // out then.
        if (m_tabs) {
            layout();
        }
        return kNotHandled;
    default:
        return kNotHandled;
    }
}

} // namespace plat::ui

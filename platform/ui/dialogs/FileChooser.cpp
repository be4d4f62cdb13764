// The file chooser window. Entries are copied out of the list before anything is sent, so refilling the
// list from a tap on a folder never reads a freed row.
#include "platform/ui/dialogs/FileChooser.h"

#include "platform/ui/ModalLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/controls/StaticControl.h"
#include "platform/ui/gdi/Gdi.h"

namespace plat::ui {

namespace {

constexpr int kRowHeight = 20;
constexpr int kMargin = 2;

void registerClass() {
    WNDCLASS cls;
    cls.lpfnWndProc = &FileChooser::Proc;
    cls.lpszClassName = std::wstring(kFileChooserClass);
    cls.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).value};
    RegisterClass(cls);
}

std::wstring shownName(const FileEntry& entry) {
    return entry.folder && entry.name != FileDialogFolder::kParent ? entry.name + L"\\" : entry.name;
}

} // namespace

FileChooser::FileChooser(FileDialogRequest request, Accept accept)
    : m_request(std::move(request)), m_accept(std::move(accept)), m_filter(m_request.filterIndex) {}

std::vector<std::wstring> FileChooser::patterns() const {
    if (m_filter < 0 || m_filter >= static_cast<int>(m_request.filters.size())) {
        return {};
    }
    return m_request.filters[static_cast<std::size_t>(m_filter)].patterns;
}

bool FileChooser::create() {
    registerClass();
    const RECT work = Screen::Get().workArea();
    m_window = CreateWindowEx(0, kFileChooserClass, m_request.title, WS_POPUP, work.left, work.top,
                              work.width(), work.height(), m_request.owner, 0, this);
    if (!m_window) {
        return false;
    }
    const std::uint32_t child = WS_CHILD | WS_VISIBLE;
    m_folderLabel = CreateWindowEx(0, kStaticClass, L"", child, 0, 0, 1, 1, m_window, kFolderId, nullptr);
    m_list = CreateWindowEx(0, kListViewClass, L"",
                            child | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, 0, 0, 1, 1,
                            m_window, kListId, nullptr);
    m_types = CreateWindowEx(0, kComboBoxClass, L"", child | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 1, 1,
                             m_window, kTypeId, nullptr);
    if (m_request.save) {
        m_name = CreateWindowEx(0, kEditClass, m_request.proposedName, child | WS_TABSTOP | ES_AUTOHSCROLL, 0,
                                0, 1, 1, m_window, kNameId, nullptr);
    }
    if (!m_list) {
        return false;
    }
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_NOHSCROLL);
    LVCOLUMN column;
    column.mask = LVCF_WIDTH;
    column.cx = work.width();
    SendMessage(m_list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    for (const FileFilter& filter : m_request.filters) {
        SendMessage(m_types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.name.c_str()));
    }
    SendMessage(m_types, CB_SETCURSEL, static_cast<WPARAM>(m_filter), 0);
    layout();
    SHMENUBARINFO bar;
    bar.hwndParent = m_window;
    bar.nToolBarId = kBarId;
    SHCreateMenuBar(bar);
    open(m_request.folder);
    return true;
}

void FileChooser::layout() {
    RECT client;
    GetClientRect(m_window, client);
    const int row = kRowHeight * ControlPainter::Scale();
    const int margin = kMargin * ControlPainter::Scale();
    int bottom = client.bottom;
    if (m_types) {
        MoveWindow(m_types, margin, bottom - row - margin, client.width() - 2 * margin, row, false);
        bottom -= row + 2 * margin;
    }
    if (m_name) {
        MoveWindow(m_name, margin, bottom - row - margin, client.width() - 2 * margin, row, false);
        bottom -= row + 2 * margin;
    }
    MoveWindow(m_folderLabel, margin, 0, client.width() - 2 * margin, row, false);
    MoveWindow(m_list, 0, row, client.width(), bottom - row, false);
}

void FileChooser::open(const std::wstring& folder) {
    m_folder = FileDialogFolder::Normalize(folder);
    m_entries = FileDialogFolder::List(m_folder, patterns());
    m_picked = -1;
    SetWindowText(m_folderLabel, m_folder);
    SendMessage(m_list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::wstring text = shownName(m_entries[i]);
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = text.data();
        item.lParam = static_cast<LPARAM>(i);
        SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    InvalidateRect(m_window, nullptr, true);
}

void FileChooser::onEntry(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        return;
    }
    const FileEntry entry = m_entries[static_cast<std::size_t>(index)];
    if (entry.folder) {
        open(entry.name == FileDialogFolder::kParent ? FileDialogFolder::Parent(m_folder)
                                                     : FileDialogFolder::Join(m_folder, entry.name));
        return;
    }
    m_picked = index;
    if (m_name) {
        SetWindowText(m_name, entry.name);
    }
}

void FileChooser::confirm() {
    std::wstring name;
    if (m_name) {
        name = GetWindowText(m_name);
    } else if (m_picked >= 0 && m_picked < static_cast<int>(m_entries.size())) {
        name = m_entries[static_cast<std::size_t>(m_picked)].name;
    }
    if (name.empty()) {
        return;
    }
    const std::wstring path = FileDialogFolder::Join(m_folder, name);
    if (m_accept && !m_accept(m_window, path)) {
        return;
    }
    m_result = path;
    m_done = true;
}

void FileChooser::onCommand(int id, int code) {
    if (id == IDCANCEL) {
        m_done = true;
    } else if (id == IDOK) {
        confirm();
    } else if (id == kTypeId && code == CBN_SELCHANGE) {
        const LRESULT selection = SendMessage(m_types, CB_GETCURSEL, 0, 0);
        m_filter = selection >= 0 ? static_cast<int>(selection) : m_filter;
        open(m_folder);
    }
}

void FileChooser::onNotify(const NMHDR& header, LPARAM lParam) {
    if (header.hwndFrom != m_list) {
        return;
    }
    if (header.code == NM_CLICK) {
        onEntry(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
    } else if (header.code == LVN_ITEMCHANGED) {
        // A row chosen by the keys is picked as a tap picks it, without opening a folder.
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uNewState & LVIS_SELECTED) != 0 && change->iItem >= 0 &&
            change->iItem < static_cast<int>(m_entries.size()) &&
            !m_entries[static_cast<std::size_t>(change->iItem)].folder) {
            m_picked = change->iItem;
        }
    }
}

std::optional<std::wstring> FileChooser::Run() {
    const HWND ownerTop = m_request.owner ? WindowManager::Get().topLevelOf(m_request.owner) : HWND{};
    const bool disabledOwner = ownerTop && IsWindowEnabled(ownerTop);
    const HWND previousActive = GetActiveWindow();
    if (disabledOwner) {
        EnableWindow(ownerTop, false);
    }
    if (create()) {
        ShowWindow(m_window, SW_SHOWNORMAL);
        // The chooser keeps the keys: Enter and Escape are its own, Up and Down go on to the list.
        SetFocus(m_window);
        UpdateWindow(m_window);
        if (!ModalLoop::Run([this] { return m_done || !IsWindow(m_window); })) {
            m_result.reset();
        }
    }
    if (IsWindow(m_window)) {
        DestroyWindow(m_window);
    }
    if (disabledOwner) {
        EnableWindow(ownerTop, true);
    }
    if (previousActive && IsWindow(previousActive)) {
        SetActiveWindow(previousActive);
    }
    return m_result;
}

LRESULT FileChooser::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        SetWindowLong(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(create->lpCreateParams));
        return 0;
    }
    auto* self = reinterpret_cast<FileChooser*>(GetWindowLong(hwnd, GWL_USERDATA));
    if (!self) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_COMMAND:
        self->onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        self->onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            self->onCommand(IDCANCEL, 0);
        } else if (wParam == VK_RETURN) {
            self->onCommand(IDOK, 0);
        } else if (wParam == VK_UP || wParam == VK_DOWN) {
            SendMessage(self->m_list, message, wParam, lParam);
        }
        return 0;
    case WM_CLOSE:
        self->onCommand(IDCANCEL, 0);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui

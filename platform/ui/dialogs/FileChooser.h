// The chooser window behind the file dialogs: the folder on top, its entries in a list (a tap on a
// folder opens it, a tap on a file picks it), the type combo and, for save, the name edit; Cancel and
// OK on the soft keys. It runs its own modal loop with its owner disabled.
#pragma once

#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/FileDialogFolder.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

inline constexpr std::wstring_view kFileChooserClass = L"FileChooserWindow";

class FileChooser {
public:
    // Control ids inside the chooser (tests find them with GetDlgItem).
    static constexpr int kFolderId = 100;
    static constexpr int kListId = 101;
    static constexpr int kTypeId = 102;
    static constexpr int kNameId = 103;
    // The soft-key bar resource: Cancel (IDCANCEL) and OK (IDOK).
    static constexpr int kBarId = 30001;

    // accept is asked with each phone path the user confirms: true ends the chooser with it, false keeps
    // it open (an overwrite refused).
    using Accept = std::function<bool(HWND chooser, const std::wstring& path)>;
    FileChooser(FileDialogRequest request, Accept accept);
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    // The chosen path; nullopt for a cancel, a quit or a window that could not be made.
    std::optional<std::wstring> Run();
    // What the chooser lists right now (the device tool's `files` shows the same).
    const std::vector<FileEntry>& Entries() const { return m_entries; }

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool create();
    void layout();
    void open(const std::wstring& folder);
    void onCommand(int id, int code);
    void onNotify(const NMHDR& header, LPARAM lParam);
    void onEntry(int index);
    void confirm();
    std::vector<std::wstring> patterns() const;

    FileDialogRequest m_request;
    Accept m_accept;
    HWND m_window;
    HWND m_folderLabel;
    HWND m_list;
    HWND m_types;
    HWND m_name;
    std::wstring m_folder;
    std::vector<FileEntry> m_entries;
    int m_filter = 0;
    int m_picked = -1; // the file entry tapped last (open)
    bool m_done = false;
    std::optional<std::wstring> m_result;
};

} // namespace plat::ui

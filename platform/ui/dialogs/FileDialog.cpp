// The file dialogs: the request made from the caller's structure, the chooser or the responder, and
// every answer checked the same way before it reaches the caller's buffers (inside the phone's tree,
// none of the phone's own files, an existing file when it must exist, a replace asked, the buffer big
// enough: a path is never cut into another name).
#include "platform/ui/dialogs/FileDialog.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/FileChooser.h"
#include "platform/ui/dialogs/FileDialogFolder.h"

#include <algorithm>
#include <mutex>

namespace plat::ui {

namespace {

constexpr std::wstring_view kOpenTitle = L"Open";
constexpr std::wstring_view kSaveTitle = L"Save As";

thread_local std::uint32_t t_lastError = 0;

std::mutex s_responderMutex;
FileDialogResponder s_responder; // guarded by s_responderMutex

FileDialogResponder currentResponder() {
    std::lock_guard lock(s_responderMutex);
    return s_responder;
}

FileDialogRequest requestFrom(const OPENFILENAME& dialog, bool save) {
    FileDialogRequest request;
    request.save = save;
    request.owner = dialog.hwndOwner;
    request.title = dialog.lpstrTitle && *dialog.lpstrTitle ? dialog.lpstrTitle
                                                            : std::wstring(save ? kSaveTitle : kOpenTitle);
    request.folder = FileDialogFolder::StartFolder(dialog.lpstrInitialDir);
    request.filters = FileDialogFolder::ParseFilters(dialog.lpstrFilter);
    const int count = static_cast<int>(request.filters.size());
    request.filterIndex = dialog.nFilterIndex >= 1 && static_cast<int>(dialog.nFilterIndex) <= count
                              ? static_cast<int>(dialog.nFilterIndex) - 1
                              : 0;
    if (dialog.lpstrFile && dialog.nMaxFile > 0) {
        const wchar_t* begin = dialog.lpstrFile;
        const wchar_t* end = std::find(begin, begin + dialog.nMaxFile, L'\0');
        request.proposedName = FileDialogFolder::NameOf(std::wstring(begin, end));
    }
    request.flags = dialog.Flags;
    return request;
}

std::wstring withDefaultExtension(const std::wstring& path, const wchar_t* extension) {
    const std::wstring name = FileDialogFolder::NameOf(path);
    if (!extension || !*extension || name.find(L'.') != std::wstring::npos) {
        return path;
    }
    return path + L"." + extension;
}

// Why a path cannot be the answer (0: it can).
std::uint32_t refusal(const FileDialogRequest& request, const std::wstring& path) {
    if (path == L"\\" || FileDialogFolder::IsPhoneOwnFile(path) || FileDialogFolder::IsFolder(path) ||
        !FileDialogFolder::IsFolder(FileDialogFolder::Parent(path))) {
        return FNERR_INVALIDFILENAME;
    }
    if (!request.save && (request.flags & OFN_FILEMUSTEXIST) != 0 && !FileDialogFolder::IsFile(path)) {
        return FNERR_INVALIDFILENAME;
    }
    return 0;
}

bool confirmReplace(HWND owner, const FileDialogRequest& request, const std::wstring& path) {
    if (!request.save || (request.flags & OFN_OVERWRITEPROMPT) == 0 || !FileDialogFolder::IsFile(path)) {
        return true;
    }
    const std::wstring text =
        FileDialogFolder::NameOf(path) + L" already exists.\nDo you want to replace it?";
    return MessageBox(owner, text, request.title, MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool fits(const std::wstring& text, std::uint32_t size) {
    return text.size() + 1 <= size;
}

void copyInto(const std::wstring& text, wchar_t* buffer) {
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = L'\0';
}

// Writes the answer into the caller's buffers, or fails without cutting it when a buffer is too small.
bool deliver(OPENFILENAME& dialog, const std::wstring& path) {
    const std::wstring name = FileDialogFolder::NameOf(path);
    if (!dialog.lpstrFile || !fits(path, dialog.nMaxFile) ||
        (dialog.lpstrFileTitle && !fits(name, dialog.nMaxFileTitle))) {
        if (dialog.lpstrFile && dialog.nMaxFile > 0) {
            dialog.lpstrFile[0] = L'\0';
        }
        t_lastError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    copyInto(path, dialog.lpstrFile);
    if (dialog.lpstrFileTitle) {
        copyInto(name, dialog.lpstrFileTitle);
    }
    dialog.nFileOffset = static_cast<std::uint16_t>(path.size() - name.size());
    const auto dot = name.rfind(L'.');
    dialog.nFileExtension =
        static_cast<std::uint16_t>(dot == std::wstring::npos ? path.size() : dialog.nFileOffset + dot + 1);
    return true;
}

std::optional<std::wstring> askResponder(const FileDialogResponder& responder,
                                         const FileDialogRequest& request, const OPENFILENAME& dialog) {
    const FileDialogAnswer answer = responder(request);
    if (answer.cancel) {
        return std::nullopt;
    }
    std::wstring path = withDefaultExtension(FileDialogFolder::Normalize(answer.path, request.folder),
                                             request.save ? dialog.lpstrDefExt : nullptr);
    if (const std::uint32_t why = refusal(request, path)) {
        t_lastError = why;
        return std::nullopt;
    }
    if (!confirmReplace(request.owner, request, path)) {
        return std::nullopt;
    }
    return path;
}

bool run(OPENFILENAME* dialog, bool save) {
    t_lastError = 0;
    if (!dialog) {
        t_lastError = CDERR_INITIALIZATION;
        return false;
    }
    if (dialog->lStructSize != sizeof(OPENFILENAME)) {
        t_lastError = CDERR_STRUCTSIZE;
        return false;
    }
    const FileDialogRequest request = requestFrom(*dialog, save);
    std::optional<std::wstring> chosen;
    if (const FileDialogResponder responder = currentResponder()) {
        chosen = askResponder(responder, request, *dialog);
    } else {
        FileChooser chooser(request, [&](HWND chooserWindow, const std::wstring& path) {
            const std::wstring full = withDefaultExtension(path, save ? dialog->lpstrDefExt : nullptr);
            return refusal(request, full) == 0 && confirmReplace(chooserWindow, request, full);
        });
        chosen = chooser.Run();
        if (chosen) {
            chosen = withDefaultExtension(*chosen, save ? dialog->lpstrDefExt : nullptr);
        }
    }
    return chosen && deliver(*dialog, *chosen);
}

} // namespace

bool GetOpenFileName(OPENFILENAME* dialog) {
    return run(dialog, false);
}

bool GetSaveFileName(OPENFILENAME* dialog) {
    return run(dialog, true);
}

std::uint32_t CommDlgExtendedError() {
    return t_lastError;
}

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder) {
    std::lock_guard lock(s_responderMutex);
    std::swap(s_responder, responder);
    return responder;
}

} // namespace plat::ui

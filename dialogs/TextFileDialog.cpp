// CTextFileDialog: the title, the file's text in the read-only edit with nothing selected, and its
// installation as the help viewer.
#include "dialogs/TextFileDialog.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/EditControl.h"
#include "windows/HelpSupport.h"
#include "windows/TextViewerWindow.h"

using namespace plat::ui;

namespace {

// EM_SETSEL's start that removes the selection.
constexpr WPARAM kNoSelection = static_cast<WPARAM>(-1);

} // namespace

CTextFileDialog::CTextFileDialog(HWND parent, int templateId, std::wstring title, std::wstring phonePath)
    : CModalDialog(templateId, parent, nullptr, kMenuBar), m_title(std::move(title)),
      m_path(std::move(phonePath)) {}

void CTextFileDialog::InstallAsHelpViewer() {
    CHelpSupport::SetTextViewer(&CTextFileDialog::Show);
}

void CTextFileDialog::Show(int templateId, const std::wstring& title, const std::wstring& phonePath) {
    // Over the window the help was asked from, which then gets its keys back when the viewer closes.
    CTextFileDialog dialog(GetActiveWindow(), templateId, title, phonePath);
    dialog.DoModal();
}

int CTextFileDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SetWindowText(hwnd, m_title);
    // Read as the help viewer reads: only a byte-order mark is left out, never a character of the text.
    // A file that cannot be read leaves the viewer empty.
    const std::wstring text = CTextViewerWindow::ReadTextFile(m_path);
    if (text.empty())
        return 1;
    const HWND edit = GetDlgItem(hwnd, kTextEdit);
    SetWindowText(edit, text);
    SendMessage(edit, EM_SETSEL, kNoSelection, 0);
    return 1;
}

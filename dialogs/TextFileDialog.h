// CTextFileDialog: a read-only viewer of a text file in a dialog: the change list, and the help texts of
// every window once the shell has made it the help viewer.
#pragma once

#include <string>

#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"

class CTextFileDialog : public CModalDialog {
public:
    static constexpr CDialogTemplates kTemplates{177, 179, 178};
    static constexpr int kMenuBar = 124; // Cancel, and a Menu key with no pop-up
    static constexpr int kTextEdit = 1130;

    CTextFileDialog(plat::ui::HWND parent, int templateId, std::wstring title, std::wstring phonePath);

    // Makes this dialog the viewer CHelpSupport::ShowHelp opens; the window base cannot name it itself.
    static void InstallAsHelpViewer();
    // Shows a file modally over the active window (which is disabled meanwhile), in the template given.
    static void Show(int templateId, const std::wstring& title, const std::wstring& phonePath);

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;

private:
    const std::wstring m_title;
    const std::wstring m_path;
};

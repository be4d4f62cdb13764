// CChooseFileDialog: the file an open-file action opens, typed or picked with the open-file dialog.
#pragma once

#include "dialogs/ModalDialog.h"
#include "dialogs/ValueDialogs.h"

class CChooseFileDialog : public CModalDialog {
public:
    static constexpr int kTemplateId = 156;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kPathEdit = 1056;
    static constexpr int kBrowseButton = 1057;
    // Room for the longest path the program keeps, with its terminating zero.
    static constexpr int kPathBufferChars = 260;
    static constexpr const wchar_t* kBrowseTitle = L"Open";
    static constexpr const wchar_t* kBrowseFolder = L".";

    // filter: pairs of a description and its patterns, each ended by a zero, the list by another; the
    // caller keeps it alive while the dialog is up. Null offers every file.
    CChooseFileDialog(plat::ui::HWND parent, const wchar_t* filter, std::wstring filePath = {});

    const std::wstring& GetFilePath() const { return m_filePath; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                 plat::ui::LPARAM lParam) override;
    virtual void Browse(plat::ui::HWND hwnd);

private:
    void SetTitle(plat::ui::HWND hwnd);

    const wchar_t* m_filter;
    std::wstring m_filePath;
};

// The uidemo's property sheet: a list page (2,000 owner-data rows with coloured cells, a hold menu, and
// a menu with the icon view and a file to open) and a page of the basic controls.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ImageList.h"

#include <filesystem>
#include <string>
#include <vector>

namespace uidemo {

class SheetDemo {
public:
    static constexpr const wchar_t* kTitle = L"Demo sheet";
    static constexpr int kRows = 2000;
    static constexpr int kListId = 2001;
    static constexpr int kStatusId = 2002;
    static constexpr int kDoneCommand = 101;
    static constexpr int kMenuCommand = 40006;
    static constexpr int kIconViewCommand = 40001;
    static constexpr int kOpenFileCommand = 40002;
    static constexpr int kMarkRowCommand = 40010;
    static constexpr int kClearMarkCommand = 40011;

    // The page templates come from the file (tools/uidemo/resources/sheet_pages.xml).
    explicit SheetDemo(std::filesystem::path pagesFile);
    ~SheetDemo();
    SheetDemo(const SheetDemo&) = delete;
    SheetDemo& operator=(const SheetDemo&) = delete;

    // Runs the sheet modally; PropertySheet's result (-1 when the templates cannot be read).
    std::intptr_t Run(plat::ui::HWND owner);

    // What the pages show and heard, for tests and the screenshot.
    plat::ui::HWND ListPage() const { return m_listPage; }
    plat::ui::HWND List() const { return m_list; }
    plat::ui::HWND ControlsPage() const { return m_controlsPage; }
    const std::wstring& Status() const { return m_status; }
    int MarkedRow() const { return m_markedRow; }

private:
    std::intptr_t listPageProc(plat::ui::HWND page, plat::ui::UINT message, plat::ui::WPARAM wParam,
                               plat::ui::LPARAM lParam);
    std::intptr_t controlsPageProc(plat::ui::HWND page, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                   plat::ui::LPARAM lParam);
    void initListPage(plat::ui::HWND page);
    void makeSoftKeys(plat::ui::HWND page, bool withMenu);
    std::intptr_t onListNotify(plat::ui::HWND page, plat::ui::LPARAM lParam);
    void onHold(plat::ui::HWND page, plat::ui::LPARAM screenPoint);
    void toggleIconView();
    void openFile(plat::ui::HWND page);
    void setStatus(const std::wstring& text);

    std::filesystem::path m_pagesFile;
    plat::ui::HWND m_listPage;
    plat::ui::HWND m_list;
    plat::ui::HWND m_controlsPage;
    plat::ui::HIMAGELIST m_icons;
    std::wstring m_status;
    int m_markedRow = -1;
};

// tavrenolix-uidemo --sheet: the sheet with no owner. With a screenshot file, the taps are replayed once
// the sheet is up, the screen is written and the sheet cancelled. Returns the program's exit code.
int RunSheetDemo(const std::vector<plat::ui::POINT>& taps, const std::filesystem::path& screenshot);

} // namespace uidemo

// One running property sheet: the full-screen frame (a dialog, so that the top bar's Done and the keys of
// its pages reach it), its tab strip and its pages as child dialogs.
#pragma once

#include "platform/ui/dialogs/PropertySheet.h"

#include <memory>
#include <optional>
#include <vector>

namespace plat::ui {

// What CreatePropertySheetPage keeps: the caller's structure and the template it names.
struct PropertySheetPageCopy {
    PROPSHEETPAGE page;
    std::shared_ptr<const DialogTemplate> dialog;
};

class PropertySheetFrame {
public:
    PropertySheetFrame(const PROPSHEETHEADER& header,
                       std::vector<std::shared_ptr<PropertySheetPageCopy>> pages);
    PropertySheetFrame(const PropertySheetFrame&) = delete;
    PropertySheetFrame& operator=(const PropertySheetFrame&) = delete;

    std::intptr_t Run();
    static HWND ActivePage(HWND frame);

private:
    struct Page {
        std::shared_ptr<PropertySheetPageCopy> copy; // null: the handle was null or unknown
        HWND window;
    };

    std::intptr_t proc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
    void onInit(HWND frame);
    HWND createPage(Page& page);
    void layout();
    RECT pageArea() const;
    LRESULT tell(HWND page, UINT code) const;
    void activate(int index);
    void deactivate(int index);
    bool leaveCurrent();
    bool onTabNotice(UINT code);
    void ok();
    void cancel();
    static void answer(HWND frame, LRESULT result);

    PROPSHEETHEADER m_header;
    std::vector<Page> m_pages;
    std::vector<int> m_shown; // indexes into m_pages of the pages that were made, in tab order
    int m_current = -1;       // index into m_shown
    HWND m_frame;
    HWND m_tabs;
};

} // namespace plat::ui

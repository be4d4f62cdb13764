// Property sheet pages as handles to copies of the caller's structure, and the modal sheet.
#include "platform/ui/dialogs/PropertySheet.h"

#include "platform/ui/dialogs/PropertySheetFrame.h"

#include <map>
#include <mutex>

namespace plat::ui {

namespace {

// Turns a caller's page structure into a handle with a private copy behind it, and runs the modal
// sheet over such handles. CreatePropertySheetPage finds the template and puts the copy into one
// locked table. DestroyPropertySheetPage and PropertySheet take it out again, so a handle works
// once. Whichever of them took the copy then tells the page's callback that it is released.
class PageTable {
public:
    static PageTable& Get() {
        static PageTable table;
        return table;
    }
    HPROPSHEETPAGE add(std::shared_ptr<PropertySheetPageCopy> copy) {
        std::lock_guard lock(m_mutex);
        // Counting starts at 1 because the value 0 is the null handle.
        const HPROPSHEETPAGE handle{m_next++};
        m_pages[handle.value] = std::move(copy);
        return handle;
    }
    // Finding and removing happen under one lock, so two callers can't both get the copy. A handle
    // listed twice in a sheet gives its page the first time and a gap the second.
    std::shared_ptr<PropertySheetPageCopy> take(HPROPSHEETPAGE handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_pages.find(handle.value);
        if (it == m_pages.end()) {
            return nullptr;
        }
        auto copy = std::move(it->second);
        m_pages.erase(it);
        return copy;
    }

private:
    std::mutex m_mutex;
    std::uint32_t m_next = 1;                                                // guarded by m_mutex
    std::map<std::uint32_t, std::shared_ptr<PropertySheetPageCopy>> m_pages; // guarded by m_mutex
};

// The callback gets the stored copy, not the caller's structure, and no window. It needs both the
// flag and a function, since either can be there without the other.
void release(const std::shared_ptr<PropertySheetPageCopy>& copy) {
    PROPSHEETPAGE& page = copy->page;
    if ((page.dwFlags & PSP_USECALLBACK) != 0 && page.pfnCallback) {
        page.pfnCallback(HWND{}, PSPCB_RELEASE, &page);
    }
}

} // namespace

HPROPSHEETPAGE CreatePropertySheetPage(const PROPSHEETPAGE* page) {
    if (!page) {
        return {};
    }
    auto copy = std::make_shared<PropertySheetPageCopy>();
    copy->page = *page;
    if ((page->dwFlags & PSP_DLGINDIRECT) != 0) {
        if (!page->pResource) {
            return {};
        }
        // The template is copied, so the caller's own may go as soon as this returns.
        copy->dialog = std::make_shared<const DialogTemplate>(*page->pResource);
    } else {
        copy->dialog = LoadResource(FindResource(RT_DIALOG, page->pszTemplate & 0xFFFF));
    }
    if (!copy->dialog) {
        return {};
    }
    // Points at the template the copy itself holds, for resource pages too, so the pointer lasts
    // as long as the copy.
    copy->page.pResource = copy->dialog.get();
    return PageTable::Get().add(std::move(copy));
}

bool DestroyPropertySheetPage(HPROPSHEETPAGE page) {
    const auto copy = PageTable::Get().take(page);
    if (copy) {
        release(copy);
    }
    return copy != nullptr;
}

std::intptr_t PropertySheet(const PROPSHEETHEADER* header) {
    // A header with zero pages passes; the frame then finds nothing to show and the result is
    // still -1.
    if (!header || (header->nPages > 0 && !header->phpage)) {
        return -1;
    }
    // The sheet takes its pages: a null or unknown handle leaves a gap that shows no page.
    std::vector<std::shared_ptr<PropertySheetPageCopy>> pages;
    for (UINT i = 0; i < header->nPages; ++i) {
        pages.push_back(PageTable::Get().take(header->phpage[i]));
    }
    std::intptr_t result = -1;
    {
        // The inner scope destroys the frame before any page is released, while the vector above
        // keeps the copies alive for the callbacks.
        PropertySheetFrame frame(*header, pages);
        result = frame.Run();
    }
    for (const auto& copy : pages) {
        if (copy) {
            release(copy);
        }
    }
    return result;
}

HWND PropertySheetActivePage(HWND sheet) {
    return PropertySheetFrame::ActivePage(sheet);
}

} // namespace plat::ui

// Property-sheet pages are laid out in units of the whole work area but shown above the sheet's tab
// strip: every control of a page template must end above the strip on each screen shape. A page's issue
// adds its templates here.
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogUnits.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plat::ui::test {
namespace {

namespace fs = std::filesystem;

struct PageRow {
    const char* page;
    fs::path file; // relative to the source tree
    int templateId;
    // The screens the page opens on: a page's portrait template is never shown on a landscape screen.
    const char* shape = "any"; // "portrait", "landscape", "square" or "any"
};

const char* shapeOf(int width, int height) {
    return width < height ? "portrait" : width > height ? "landscape" : "square";
}

const std::vector<PageRow> kPages = {
    {"uidemo list page", "tools/uidemo/resources/sheet_pages.xml", 800},
    {"uidemo controls page", "tools/uidemo/resources/sheet_pages.xml", 801},
    {"main page", "resources/main_page.xml", 166, "portrait"},
    {"main page", "resources/main_page.xml", 168, "landscape"},
    {"main page", "resources/main_page.xml", 169, "square"},
    {"cell history page", "resources/option_pages.xml", 192, "portrait"},
    {"cell history page", "resources/option_pages.xml", 193, "landscape"},
    {"cell history page", "resources/option_pages.xml", 194, "square"},
    {"connections page", "resources/connections_page.xml", 130, "portrait"},
    {"connections page", "resources/connections_page.xml", 131, "landscape"},
    {"connections page", "resources/connections_page.xml", 138, "square"},
    {"event log page", "resources/event_log_page.xml", 180, "portrait"},
    {"event log page", "resources/event_log_page.xml", 181, "landscape"},
    {"event log page", "resources/event_log_page.xml", 182, "square"},
    {"options 1 page", "resources/option_pages.xml", 102, "portrait"},
    {"options 1 page", "resources/option_pages.xml", 101, "landscape"},
    {"options 1 page", "resources/option_pages.xml", 142, "square"},
    {"options 2 page", "resources/option_pages.xml", 174, "portrait"},
    {"options 2 page", "resources/option_pages.xml", 175, "landscape"},
    {"options 2 page", "resources/option_pages.xml", 173, "square"},
};

std::optional<DialogTemplate> readTemplate(const fs::path& file, int id) {
    xml::XmlDocument document;
    if (document.load(fs::path(TVX_SOURCE_DIR) / file).status != xml::XmlLoadStatus::Ok) {
        return std::nullopt;
    }
    for (const xml::XmlNode& element : document.documentElement().childElements()) {
        if (element.name() == RT_DIALOG && element.getAttribute(L"id").value_or(L"") == std::to_wstring(id)) {
            return DialogTemplate::FromNode(element);
        }
    }
    return std::nullopt;
}

// The height of the sheet's tab strip on the current screen, with the dialog font.
int stripHeight() {
    const HWND tabs =
        CreateWindowEx(0, kTabControlClass, L"", WS_POPUP | TCS_BOTTOM, 0, 0, 100, 100, {}, 0, nullptr);
    SendMessage(tabs, WM_SETFONT, static_cast<WPARAM>(GetDialogFont().value), 0);
    const int height = TabControl::Strip(tabs).height();
    DestroyWindow(tabs);
    return height;
}

TEST(PageTemplateCheckTest, EveryPageControlEndsAboveTheTabStrip) {
    for (const auto& [width, height] :
         {std::pair{240, 320}, std::pair{320, 240}, std::pair{240, 240}, std::pair{480, 640}}) {
        Screen::Get().SetSize(width, height);
        const RECT work = Screen::Get().workArea();
        const int pageBottom = work.height() - stripHeight();
        const DialogBase base = DialogBaseFor(width, height);
        for (const PageRow& row : kPages) {
            if (std::string_view(row.shape) != "any" &&
                std::string_view(row.shape) != shapeOf(width, height)) {
                continue;
            }
            const auto page = readTemplate(row.file, row.templateId);
            ASSERT_TRUE(page) << row.page;
            for (const DialogItemTemplate& item : page->items) {
                const RECT pixels = DialogUnitsToPixels(item.units, base, work.width(), work.height());
                EXPECT_LE(pixels.bottom, pageBottom)
                    << row.page << ", control " << item.id << " at " << width << "x" << height;
            }
        }
    }
    TestDriver::Reset();
}

} // namespace
} // namespace plat::ui::test

// Dialog templates: what a good one gives, why a bad one is refused, and how units fill the work area
// of every screen class exactly.
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/dialogs/DialogUnits.h"

#include <gtest/gtest.h>

namespace plat::ui::test {
namespace {

// Feeds inline XML to DialogTemplate::Parse, style text to ParseStyleText and rectangles in dialog
// units to DialogUnitsToPixels, then compares the plain values that come back. No window is
// created and no state is shared, so the tests can run in any order. Parse gives either a template
// or nothing, and writes its reason to a string when the caller passes one.
TEST(DialogTemplateTest, ReadsTheDialogAndItsControls) {
    const auto dialog =
        DialogTemplate::Parse(R"(<resources><dialog id="107" width="156" height="177" title="Place">
        <control id="1001" class="EDIT" style="ES_NUMBER" x="4" y="16" width="148" height="12"/>
        <control id="-1" class="STATIC" text="Name" x="4" y="4" width="60" height="10"/>
        <control id="-1" class="static" text="Cell" style="NOT WS_VISIBLE" x="4" y="30" width="60" height="10"/>
      </dialog></resources>)");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->id, 107);
    EXPECT_EQ(dialog->title, L"Place");
    EXPECT_EQ(dialog->width, 156);
    ASSERT_EQ(dialog->items.size(), 3u);
    const DialogItemTemplate& edit = dialog->items[0];
    EXPECT_EQ(edit.id, 1001);
    // The XML names only ES_NUMBER; the other three bits are defaults that an EDIT control gets
    // and that named styles are added to.
    EXPECT_EQ(edit.style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
    // The XML gives position and size, the template keeps edges: 4 + 148 = 152 and 16 + 12 = 28.
    EXPECT_EQ(edit.units, (RECT{4, 16, 152, 28}));
    // NOT takes away a default bit. This item also shows that class names match in any case
    // ("static") and that id -1 may be repeated, unlike the id 5 refused further down.
    EXPECT_EQ(dialog->items[2].style & WS_VISIBLE, 0u);
}

TEST(DialogTemplateTest, PagesMayHoldListViewsAndTabs) {
    const auto dialog = DialogTemplate::Parse(R"(<dialog id="166" width="156" height="177">
        <control id="1018" class="SysListView32" style="LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS"
                 x="4" y="4" width="148" height="100"/>
        <control id="1019" class="SysTabControl32" style="TCS_BOTTOM" x="0" y="160" width="156" height="17"/>
      </dialog>)");
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->items.size(), 2u);
    EXPECT_EQ(dialog->items[0].style,
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // Unlike the list view above, a tab control gets no WS_TABSTOP by default.
    EXPECT_EQ(dialog->items[1].style, WS_CHILD | WS_VISIBLE | TCS_BOTTOM);
}

TEST(DialogTemplateTest, RefusesAMalformedTemplateWithItsReason) {
    struct Case {
        const char* name;
        const char* xml;
        const char* reason;
    };
    // Each entry breaks one rule, so the reason can only come from that rule. In "outside", for
    // example, x 150 plus width 9 ends at 159, past the dialog's 156. In "repeated id" the two
    // controls differ in class and place, so the shared id alone is refused.
    const Case cases[] = {
        {"unknown class",
         R"(<dialog id="1" width="156" height="177"><control id="5" class="GRID" x="0" y="0" width="9" height="9"/></dialog>)",
         "unknown class"},
        {"unknown style",
         R"(<dialog id="1" width="156" height="177"><control id="5" class="EDIT" style="ES_NUMBR" x="0" y="0" width="9" height="9"/></dialog>)",
         "unknown style \"ES_NUMBR\""},
        {"outside",
         R"(<dialog id="1" width="156" height="177"><control id="5" class="EDIT" x="150" y="0" width="9" height="9"/></dialog>)",
         "outside the dialog"},
        {"repeated id",
         R"(<dialog id="1" width="156" height="177"><control id="5" class="EDIT" x="0" y="0" width="9" height="9"/><control id="5" class="BUTTON" x="0" y="20" width="9" height="9"/></dialog>)",
         "given twice"},
        {"bad number",
         R"(<dialog id="1" width="156" height="177"><control id="5" class="EDIT" x="-3" y="0" width="9" height="9"/></dialog>)",
         "is not a number"},
        {"not xml", "<dialog", "not XML"},
        {"no dialog", "<resources/>", "not a <dialog>"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DialogTemplate::Parse(c.xml, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(DialogTemplateTest, AFullSizeTemplateFillsTheWorkAreaOfEachScreenClass) {
    struct Case {
        int screenWidth;
        int screenHeight;
        int workWidth;
        int workHeight;
    };
    // The work area is 52 pixels shorter than the screen in the first three cases and 104 in the
    // last three, which are the same shapes at double size.
    for (const Case& c : {Case{240, 320, 240, 268}, Case{320, 240, 320, 188}, Case{240, 240, 240, 188},
                          Case{480, 640, 480, 536}, Case{640, 480, 640, 376}, Case{480, 480, 480, 376}}) {
        const DialogBase base = DialogBaseFor(c.screenWidth, c.screenHeight);
        EXPECT_EQ(DialogUnitsToPixels(RECT{0, 0, base.width, base.height}, base, c.workWidth, c.workHeight),
                  (RECT{0, 0, c.workWidth, c.workHeight}))
            << c.screenWidth << "x" << c.screenHeight;
        // Neighbours share their edge: the right edge of one is the left edge of the next.
        const RECT left = DialogUnitsToPixels(RECT{0, 0, 77, 10}, base, c.workWidth, c.workHeight);
        // Both rectangles meet at unit 77, which seldom falls on a whole pixel: with 156 units
        // over 240 pixels it is 118.46. Edges therefore have to be converted from the origin;
        // rounding widths separately could leave a gap or an overlap.
        const RECT right = DialogUnitsToPixels(RECT{77, 0, base.width, 10}, base, c.workWidth, c.workHeight);
        EXPECT_EQ(left.right, right.left);
    }
    // Edges round to the nearest pixel. Across, 4 * 240 / 156 = 6.15 gives 6 and 152 * 240 / 156 =
    // 233.85 gives 234, where cutting off would give 233. Down, 16 * 268 / 177 = 24.23 gives 24
    // and 28 * 268 / 177 = 42.40 gives 42.
    EXPECT_EQ(DialogUnitsToPixels(RECT{4, 16, 152, 28}, DialogBase{156, 177}, 240, 268),
              (RECT{6, 24, 234, 42}));
}

TEST(DialogTemplateTest, StyleTextTakesNamesNumbersAndNot) {
    EXPECT_EQ(ParseStyleText(L"ES_NUMBER | 0x10", 0), ES_NUMBER | 0x10u);
    // The second argument holds the bits to start from, so NOT has something to clear.
    EXPECT_EQ(ParseStyleText(L"NOT WS_TABSTOP", WS_TABSTOP | WS_CHILD), WS_CHILD);
    std::wstring unknown;
    // Style names are case-sensitive, unlike class names. The reported name is the second one, so
    // WS_CHILD was split off and accepted without spaces around the bar.
    EXPECT_FALSE(ParseStyleText(L"WS_CHILD|es_number", 0, &unknown));
    EXPECT_EQ(unknown, L"es_number");
}

} // namespace
} // namespace plat::ui::test

// The program's resource data as the windows expect it: every dialog template parses, and the tables
// below say what each window's template (per screen class), soft-key bar and menu hold. A window's
// issue adds its rows.
#include "platform/core/Text.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace plat::ui::test {
namespace {

namespace fs = std::filesystem;

// The tables state what the resource files must hold, and each test walks one table and compares
// its rows with the loaded data. The fixture loads this folder into the shared Resources object
// once, and the tests then only read from it. The one exception is the parse test, which opens the
// XML files itself and so also reaches templates that have no row. Comparisons are exact: a
// control, button or command added to or removed from a resource listed here needs the same change
// in its row.
const fs::path kFolder = fs::path(TVX_SOURCE_DIR) / "resources";

// className is a bare pointer that owns nothing. In the tables it points to literals, and in the
// dialog test to strings of the loaded template, which must outlive the row.
struct ControlRow {
    int id;
    const wchar_t* className;
    // Comparing the pointers would fail for equal names stored in different places, so one side is
    // made a wstring and the text is compared.
    friend bool operator==(const ControlRow& a, const ControlRow& b) {
        return a.id == b.id && std::wstring(a.className) == b.className;
    }
};

struct DialogRow {
    const char* window;
    // Used in failure messages only; the template is found by templateId alone. The value "all"
    // marks a window that has a single row.
    const char* orientation; // "portrait", "landscape" or "square"
    int templateId;
    int width;
    int height;
    // Listed in the order of the template, which is part of the comparison.
    std::vector<ControlRow> controls;
};

// One row per (window, orientation).
const std::vector<ControlRow> kPeriodControls = {
    {1107, L"STATIC"}, {1020, L"EDIT"},
    {1108, L"STATIC"}, {1023, L"SysDateTimePick32"},
    {1109, L"STATIC"}, {1022, L"SysDateTimePick32"},
};
// In these lists each msctls_updown32 row comes directly after an EDIT row. The order is compared,
// so moving one of the pair in the template fails the test.
const std::vector<ControlRow> kCustomTimeControls = {
    {1089, L"STATIC"}, {1049, L"EDIT"}, {1050, L"msctls_updown32"},
    {1090, L"STATIC"}, {1051, L"EDIT"}, {1052, L"msctls_updown32"},
    {1, L"BUTTON"},    {2, L"BUTTON"},
};
// Eight controls, with ids running from 1009 to 1016 without a gap.
const std::vector<ControlRow> kWeekDaysControls = {
    {1009, L"BUTTON"}, {1010, L"BUTTON"}, {1011, L"BUTTON"}, {1012, L"BUTTON"},
    {1013, L"BUTTON"}, {1014, L"BUTTON"}, {1015, L"BUTTON"}, {1016, L"BUTTON"},
};

const std::vector<ControlRow> kRingToneControls = {
    {1105, L"STATIC"}, {1065, L"COMBOBOX"}, {1106, L"STATIC"}, {1066, L"COMBOBOX"},
    {1057, L"BUTTON"}, {1111, L"STATIC"},   {1112, L"EDIT"},   {1113, L"msctls_updown32"},
};
// Ids have a meaning only within their window: 1061 is a BUTTON here and an EDIT in the
// call-forwarding and message dialogs.
const std::vector<ControlRow> kSoundLevelControls = {
    {1057, L"BUTTON"}, {1059, L"BUTTON"}, {1060, L"BUTTON"}, {1061, L"BUTTON"}, {1062, L"BUTTON"},
};
// Rows follow the template, not the numbers, so 1063 stands before 1062.
const std::vector<ControlRow> kBacklightControls = {
    {1063, L"STATIC"},
    {1062, L"msctls_trackbar32"},
    {1065, L"STATIC"},
    {1064, L"msctls_trackbar32"},
};
const std::vector<ControlRow> kCallForwardControls = {{1094, L"STATIC"}, {1061, L"EDIT"}};
const std::vector<ControlRow> kMessageControls = {
    {1095, L"STATIC"}, {1058, L"EDIT"},   {1097, L"STATIC"},
    {1060, L"EDIT"},   {1098, L"STATIC"}, {1061, L"EDIT"},
};
const std::vector<ControlRow> kChooseFileControls = {{1056, L"EDIT"}, {1057, L"BUTTON"}};
const std::vector<ControlRow> kThemeControls = {{1064, L"SysListView32"}};
const std::vector<ControlRow> kAddLocationControls = {
    {1078, L"STATIC"},
    {1077, L"EDIT"},
    {1, L"BUTTON"},
    {2, L"BUTTON"},
};
const std::vector<ControlRow> kPlaceControls = {
    {1103, L"STATIC"}, {1001, L"EDIT"}, {1008, L"STATIC"}, {1002, L"EDIT"}, {1003, L"BUTTON"}};
// Shared by the three templates for choosing a place or an icon, which hold nothing but this list.
const std::vector<ControlRow> kChoiceControls = {{1018, L"SysListView32"}};
const std::vector<ControlRow> kProfilesControls = {{1104, L"STATIC"},
                                                   {1072, L"COMBOBOX"},
                                                   {1018, L"SysListView32"},
                                                   {1082, L"STATIC"},
                                                   {1019, L"SysListView32"}};

// A function and not a constant, because one id depends on the template: the seventh control is
// 1080 in portrait and square and 1081 in landscape. The other twelve rows are the same for all
// three.
std::vector<ControlRow> mainPageControls(int placesGroup) {
    return {{1013, L"BUTTON"},   {1068, L"BUTTON"}, {1069, L"BUTTON"},        {1092, L"STATIC"},
            {1071, L"EDIT"},     {1010, L"EDIT"},   {placesGroup, L"BUTTON"}, {1093, L"STATIC"},
            {1072, L"COMBOBOX"}, {1002, L"STATIC"}, {1076, L"STATIC"},        {1064, L"SysListView32"},
            {1057, L"BUTTON"}};
}
const std::vector<ControlRow> kAboutControls = {
    {1121, L"STATIC"}, {1122, L"STATIC"}, {1015, L"STATIC"}, {1114, L"STATIC"},
    {1123, L"STATIC"}, {1045, L"STATIC"}, {1047, L"BUTTON"}, {1048, L"msctls_progress32"},
};
const std::vector<ControlRow> kTextViewerControls = {{1130, L"EDIT"}};
const std::vector<ControlRow> kCellHistoryControls = {{1138, L"SysListView32"}};
// One list serves all three shapes, so their templates may differ in size and layout but not in
// controls or their order.
const std::vector<ControlRow> kConnectionsControls = {
    {1023, L"SysListView32"}, {1091, L"STATIC"},          {1024, L"COMBOBOX"}, {1009, L"BUTTON"},
    {1032, L"EDIT"},          {1033, L"msctls_updown32"}, {1115, L"STATIC"},   {1034, L"STATIC"},
    {1035, L"STATIC"},        {1036, L"STATIC"},          {1037, L"STATIC"},   {1038, L"STATIC"},
};
const std::vector<ControlRow> kEventLogControls = {{1126, L"STATIC"}, {1128, L"SysListView32"}};
const std::vector<ControlRow> kEventDetailControls = {
    {1137, L"EDIT"}, {1127, L"EDIT"}, {1139, L"EDIT"}, {1002, L"EDIT"}};
// 1137 is a msctls_updown32 here but an EDIT in the event detail dialog above, so rows cannot be
// copied between the two lists by id.
const std::vector<ControlRow> kEventLogOptionsControls = {
    {1134, L"STATIC"}, {1131, L"EDIT"}, {1132, L"msctls_updown32"}, {1135, L"BUTTON"},
    {1136, L"STATIC"}, {1133, L"EDIT"}, {1137, L"msctls_updown32"},
};
// The SIM labels have no id: the program never changes them.
const std::vector<ControlRow> kOptions1Controls = {
    {-1, L"STATIC"},
    {1043, L"EDIT"},
    {-1, L"STATIC"},
    {1045, L"EDIT"},
    {1046, L"BUTTON"},
    {1048, L"BUTTON"},
    {1099, L"STATIC"},
    {1044, L"COMBOBOX"},
    {1100, L"STATIC"},
    {1047, L"COMBOBOX"},
    {1087, L"BUTTON"},
    {1066, L"BUTTON"},
    {1067, L"BUTTON"},
    {1086, L"BUTTON"},
    {1009, L"BUTTON"},
    {1085, L"BUTTON"},
    {1101, L"STATIC"},
    {1083, L"EDIT"},
    {1084, L"msctls_updown32"},
};
// The classes matter as much as the ids: 1111 and 1112 are BUTTONs here, while the ring-tone
// dialog has a STATIC and an EDIT under these numbers.
const std::vector<ControlRow> kOptions2Controls = {
    {1102, L"STATIC"}, {1088, L"COMBOBOX"}, {1110, L"BUTTON"}, {1111, L"BUTTON"},
    {1112, L"BUTTON"}, {1142, L"STATIC"},   {1140, L"EDIT"},   {1141, L"msctls_updown32"},
};

// Each row copies its control list when the table is initialized, so the lists have to be defined
// above it. Sizes follow the shape: 156 by 177 for portrait, 210 by 129 for landscape, and 156 by
// 129 for square and for "all". Template ids follow no such pattern (options 1 has 102, 101 and
// 142), so take them from the resource file.
const std::vector<DialogRow> kDialogs = {
    {"cell history page", "portrait", 192, 156, 177, kCellHistoryControls},
    {"cell history page", "landscape", 193, 210, 129, kCellHistoryControls},
    {"cell history page", "square", 194, 156, 129, kCellHistoryControls},
    {"connections page", "portrait", 130, 156, 177, kConnectionsControls},
    {"connections page", "landscape", 131, 210, 129, kConnectionsControls},
    {"connections page", "square", 138, 156, 129, kConnectionsControls},
    {"event log page", "portrait", 180, 156, 177, kEventLogControls},
    {"event log page", "landscape", 181, 210, 129, kEventLogControls},
    {"event log page", "square", 182, 156, 129, kEventLogControls},
    {"event detail dialog", "portrait", 189, 156, 177, kEventDetailControls},
    {"event detail dialog", "landscape", 190, 210, 129, kEventDetailControls},
    {"event detail dialog", "square", 191, 156, 129, kEventDetailControls},
    {"event log options dialog", "portrait", 186, 156, 177, kEventLogOptionsControls},
    {"event log options dialog", "landscape", 188, 210, 129, kEventLogOptionsControls},
    {"event log options dialog", "square", 187, 156, 129, kEventLogOptionsControls},
    {"options 1 page", "portrait", 102, 156, 177, kOptions1Controls},
    {"options 1 page", "landscape", 101, 210, 129, kOptions1Controls},
    {"options 1 page", "square", 142, 156, 129, kOptions1Controls},
    {"options 2 page", "portrait", 174, 156, 177, kOptions2Controls},
    {"options 2 page", "landscape", 175, 210, 129, kOptions2Controls},
    {"options 2 page", "square", 173, 156, 129, kOptions2Controls},
    {"period dialog", "portrait", 127, 156, 177, kPeriodControls},
    {"period dialog", "landscape", 118, 210, 129, kPeriodControls},
    {"period dialog", "square", 141, 156, 129, kPeriodControls},
    {"custom time dialog", "all", 143, 156, 129, kCustomTimeControls},
    {"week-days dialog", "all", 160, 156, 129, kWeekDaysControls},
    {"ring-tone dialog", "all", 165, 156, 129, kRingToneControls},
    {"sound-level dialog", "all", 162, 156, 129, kSoundLevelControls},
    {"backlight dialog", "all", 163, 156, 129, kBacklightControls},
    {"call-forwarding dialog", "all", 161, 156, 129, kCallForwardControls},
    {"message dialog", "portrait", 157, 156, 177, kMessageControls},
    {"message dialog", "landscape", 158, 210, 129, kMessageControls},
    {"message dialog", "square", 159, 156, 129, kMessageControls},
    {"file chooser dialog", "all", 156, 156, 129, kChooseFileControls},
    {"theme dialog", "all", 164, 156, 129, kThemeControls},
    {"new-location dialog", "all", 167, 156, 129, kAddLocationControls},
    {"place dialog", "portrait", 107, 156, 177, kPlaceControls},
    {"place dialog", "landscape", 108, 210, 129, kPlaceControls},
    {"place dialog", "square", 139, 156, 129, kPlaceControls},
    {"place and icon choice", "portrait", 153, 156, 177, kChoiceControls},
    {"place and icon choice", "landscape", 154, 210, 129, kChoiceControls},
    {"place and icon choice", "square", 155, 156, 129, kChoiceControls},
    {"places page", "portrait", 171, 156, 177, kProfilesControls},
    {"places page", "landscape", 172, 210, 129, kProfilesControls},
    {"places page", "square", 170, 156, 129, kProfilesControls},
    {"main page", "portrait", 166, 156, 177, mainPageControls(1080)},
    {"main page", "landscape", 168, 210, 129, mainPageControls(1081)},
    {"main page", "square", 169, 156, 129, mainPageControls(1080)},
    {"about dialog", "portrait", 115, 156, 177, kAboutControls},
    {"about dialog", "landscape", 116, 210, 129, kAboutControls},
    {"about dialog", "square", 135, 156, 129, kAboutControls},
    {"text viewer", "portrait", 177, 156, 177, kTextViewerControls},
    {"text viewer", "landscape", 179, 210, 129, kTextViewerControls},
    {"text viewer", "square", 178, 156, 129, kTextViewerControls},
};

struct ButtonRow {
    int id;
    const wchar_t* text; // as the button shows it: its own text or its string of the string table
    int menu;            // 0: a command button
};

// The order of the buttons counts, as they are compared by index.
struct BarRow {
    const char* window;
    int barId;
    std::vector<ButtonRow> buttons;
};

// A bar and a menu are looked up under different resource types, so 157 can name both, and a
// dialog template as well. The numbers need not agree: bar 7 of the main window opens menu 4. The
// text viewer's button reads "Menu" but has 0, so it must carry no menu of its own.
const std::vector<BarRow> kBars = {
    {"main window", 7, {{5, L"Hide", 0}, {6, L"Menu", 4}}},
    {"file chooser", 30001, {{2, L"Cancel", 0}, {1, L"OK", 0}}},
    {"dialogs that save", 157, {{2, L"Cancel", 0}, {40006, L"Menu", 157}}},
    {"choice dialogs", 155, {{2, L"Cancel", 0}, {40009, L" ", 0}}},
    {"period dialog", 113, {{2, L"Cancel", 0}, {40009, L"Menu", 113}}},
    {"place dialog", 8, {{2, L"Cancel", 0}, {40009, L"Menu", 8}}},
    {"places page", 171, {{101, L"Cancel", 0}, {40006, L"Menu", 171}}},
    {"main page", 167, {{101, L"Cancel", 0}, {40006, L"Menu", 167}}},
    {"cell history page", 1143, {{2, L"Cancel", 0}, {40006, L"Menu", 1143}}},
    {"options pages", 134, {{101, L"Cancel", 0}, {40006, L"Menu", 134}}},
    {"about dialog", 142, {{101, L"OK", 0}, {40006, L"Menu", 142}}},
    {"text viewer", 124, {{2, L"Cancel", 0}, {40009, L"Menu", 0}}},
    {"connections page", 132, {{101, L"Cancel", 0}, {40006, L"Menu", 132}}},
    {"event log page", 1133, {{2, L"Cancel", 0}, {40006, L"Menu", 1133}}},
};

// The places page's menu: its places and schedule items, every action on entering (40158-40189) and
// on leaving (32 more, but Wi-Fi's 40193 and 40222; 40194 is free), and help.
std::set<int> PlacesPageCommands() {
    std::set<int> commands{40148, 40149, 40150, 40241};
    // 40155 to 40222 are 68 numbers. Without the free one that is 67, and with the four above the
    // set holds 71 commands.
    for (int id = 40155; id <= 40222; ++id)
        commands.insert(id);
    // The menu has no such command, and the sets are compared for equality, so leaving it in would
    // fail the test.
    commands.erase(40194);
    return commands;
}

struct MenuRow {
    const char* window;
    int menuId;
    // A set ignores order and repeats, so it says nothing about where an item sits. kMenuPositions
    // covers that for the menus where the place matters.
    std::set<int> commands; // every command of the menu and its sub-menus
};

// A menu opened by a button in kBars needs its own row here for its commands to be checked; the
// bar test only makes sure that the menu exists. The hold menus have ids of their own and may
// repeat commands of the page's menu, as 170 does with four of 171, or have a different one, as
// 168 does with 40142.
const std::vector<MenuRow> kMenus = {
    {"main window", 4, {40002, 40229, 40231, 40232, 40233, 40235, 40237, 40052, 40053, 40054,
                        40115, 40057, 40109, 40116, 40117, 40118, 40111, 40112, 40095, 40094,
                        40127, 40128, 40129, 40130, 40131, 40132, 40133, 40135, 40136, 40223,
                        40224, 40047, 40048, 40049, 40050, 40059, 40060, 9,     40241, 8}},
    {"dialogs that save", 157, {40043, 40241}},
    {"period dialog", 113, {40022}},
    {"place dialog", 8, {40013}},
    {"places page", 171, PlacesPageCommands()},
    {"places page hold", 170, {40155, 40148, 40149, 40150}},
    {"main page", 167, {40140, 40141, 40241}},
    {"main page hold", 168, {40142}},
    {"cell history page", 1143, {40255, 40256, 40241, 40252}},
    {"cell history hold", 183, {40255, 40256}},
    {"options pages", 134, {40043, 40241}},
    {"about dialog", 142, {40045, 40239}},
    {"connections page", 132, {40040, 40241}},
    {"event log page", 1133, {40002, 40241, 40252, 40250}},
};

struct StringRow {
    int id;
    const wchar_t* text;
};

// Id 8 is a single space and not an empty text; the second button of the choice dialogs in kBars
// is expected to show the same.
const std::vector<StringRow> kStrings = {
    {3, L"Menu"},
    {4, L"Cancel"},
    {6, L"OK"},
    {8, L" "},
};

class ResourceCheckTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, which is enough because no test changes the resources. On
    // failure the loader's own message is printed.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(Resources::Get().Load(kFolder, &error)) << error;
    }
};

// Adds the command of every element below the node, at any depth, but not one on the node itself.
// The set is only added to, so the caller starts with an empty one. A command that does not start
// with a number makes stoi throw, which fails the test.
void collectCommands(const xml::XmlNode& node, std::set<int>& out) {
    for (const xml::XmlNode& child : node.childElements()) {
        if (const auto command = child.getAttribute(L"command")) {
            out.insert(std::stoi(*command));
        }
        // Done for every child, whether or not it has a command, since a sub-menu may carry none
        // itself and still hold items. Command 40160 of menu 171 is reached only at the fifth
        // level.
        collectCommands(child, out);
    }
}

TEST_F(ResourceCheckTest, EveryDialogTemplateParses) {
    // Goes into sub-folders too, so a new file is covered without a row in any table.
    for (const auto& entry : fs::recursive_directory_iterator(kFolder)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        xml::XmlDocument document;
        // A file that does not load ends the test here, while a bad template below is reported and
        // the walk goes on to the next one.
        ASSERT_EQ(document.load(entry.path()).status, xml::XmlLoadStatus::Ok) << entry.path();
        // Only direct children of the root element are looked at, and those that are not dialogs
        // are passed over.
        for (const xml::XmlNode& element : document.documentElement().childElements()) {
            if (element.name() != RT_DIALOG) {
                continue;
            }
            std::string error;
            EXPECT_TRUE(DialogTemplate::FromNode(element, &error)) << entry.path() << ": " << error;
        }
    }
}

TEST_F(ResourceCheckTest, DialogTemplatesHoldTheirWindowsControls) {
    for (const DialogRow& row : kDialogs) {
        std::string error;
        const auto dialog = LoadResource(FindResource(RT_DIALOG, row.templateId), &error);
        // Has to stop the test, since the lines below read through the result.
        ASSERT_TRUE(dialog) << row.window << " " << row.orientation << ": " << error;
        EXPECT_EQ(dialog->width, row.width) << row.window << " " << row.orientation;
        EXPECT_EQ(dialog->height, row.height) << row.window << " " << row.orientation;
        std::vector<ControlRow> controls;
        for (const DialogItemTemplate& item : dialog->items) {
            // The pointer stays valid because dialog lives to the end of this pass, after the
            // comparison.
            controls.push_back(ControlRow{item.id, item.className.c_str()});
        }
        // A missing, extra or swapped control fails as well as a wrong id or class.
        EXPECT_EQ(controls, row.controls) << row.window << " " << row.orientation;
    }
}

TEST_F(ResourceCheckTest, SoftKeyBarsHoldTheirButtons) {
    for (const BarRow& row : kBars) {
        const xml::XmlNode bar = Resources::Get().Find(kResourceSoftKeyBar, row.barId);
        ASSERT_TRUE(bar) << row.window;
        const auto buttons = bar.childElements();
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(buttons.size(), row.buttons.size()) << row.window;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i].getAttribute(L"id").value_or(L""), std::to_wstring(row.buttons[i].id));
            const auto stringId = buttons[i].getAttribute(L"string");
            // A string id takes precedence over the button's own text. A button with neither shows
            // an empty text, which matches no row in kBars.
            const std::wstring shown =
                stringId ? LoadString(std::stoi(*stringId)) : buttons[i].getAttribute(L"text").value_or(L"");
            EXPECT_EQ(shown, row.buttons[i].text) << row.window << " button " << i;
            const auto menu = buttons[i].getAttribute(L"menu");
            // A button without a menu attribute counts as 0, the table's mark for a command
            // button.
            EXPECT_EQ(menu ? std::stoi(*menu) : 0, row.buttons[i].menu) << row.window;
            // The number alone proves little: the menu it names must also be among the loaded
            // resources.
            if (row.buttons[i].menu != 0) {
                EXPECT_TRUE(Resources::Get().Find(kResourceMenu, row.buttons[i].menu)) << row.window;
            }
        }
    }
}

TEST_F(ResourceCheckTest, MenusHoldTheirCommands) {
    for (const MenuRow& row : kMenus) {
        const xml::XmlNode menu = Resources::Get().Find(kResourceMenu, row.menuId);
        ASSERT_TRUE(menu) << row.window;
        std::set<int> commands;
        collectCommands(menu, commands);
        // Equality works both ways, so a command new to the menu fails just like one that is gone.
        EXPECT_EQ(commands, row.commands) << row.window;
    }
}

// An item of a menu by its positions from the top (sub-menus first), and its command.
struct MenuPositionRow {
    int menuId;
    // One index for each level, counted from 0 among the child elements. {2, 0, 0, 0, 2} takes the
    // third item at the top, then the first one three times, then the third, which is 40160.
    std::vector<int> path;
    int command;
};

// The actions on leaving mirror those on entering, 32 higher: {2, 0, 3, 3} is 40189 and {2, 1, 3,
// 3} is 40221. The exception is {2, 1, 0, 1, 1}: its partner is 40162, but 40194 is free, so it
// has 40222. Menu 170 has the place items one level deeper than 171, so 40148 is at {0, 1, 0}
// there and at {1, 0} here.
const std::vector<MenuPositionRow> kMenuPositions = {
    {171, {0, 0}, 40155},          {171, {0, 2}, 40157},
    {171, {1, 0}, 40148},          {171, {1, 2}, 40150},
    {171, {2, 0, 0, 0, 2}, 40160}, {171, {2, 0, 0, 1, 0}, 40161},
    {171, {2, 0, 0, 1, 1}, 40162}, {171, {2, 0, 0, 6, 1}, 40175},
    {171, {2, 0, 1, 1}, 40177},    {171, {2, 0, 2, 0, 1}, 40179},
    {171, {2, 0, 2, 1, 0}, 40180}, {171, {2, 0, 2, 2}, 40182},
    {171, {2, 0, 2, 5}, 40185},    {171, {2, 0, 3, 3}, 40189},
    {171, {2, 1, 0, 0, 0}, 40190}, {171, {2, 1, 0, 1, 0}, 40193},
    {171, {2, 1, 0, 1, 1}, 40222}, {171, {2, 1, 0, 2, 0}, 40195},
    {171, {2, 1, 3, 3}, 40221},    {171, {3}, 40241},
    {170, {0, 1, 0}, 40148},       {170, {0, 1, 2}, 40150},
};

TEST_F(ResourceCheckTest, MenuItemsSitAtTheirPositions) {
    for (const MenuPositionRow& row : kMenuPositions) {
        // This starts as the menu itself and steps down one level for each index in the path.
        xml::XmlNode node = Resources::Get().Find(kResourceMenu, row.menuId);
        ASSERT_TRUE(node) << row.menuId;
        for (const int position : row.path) {
            // Every child element takes up a position, whatever its name, so inserting one shifts
            // the paths of those after it. Comments and text between them do not count.
            const auto children = node.childElements();
            // Checked before the index is used. The cast also turns a negative position into a
            // huge one, which fails here too.
            ASSERT_LT(static_cast<std::size_t>(position), children.size())
                << row.menuId << " " << row.command;
            node = children[static_cast<std::size_t>(position)];
        }
        // An item without a command gives an empty text, so a path that stops at such a sub-menu
        // fails.
        EXPECT_EQ(node.getAttribute(L"command").value_or(L""), std::to_wstring(row.command)) << row.menuId;
    }
}

TEST_F(ResourceCheckTest, StringTableHoldsItsTexts) {
    for (const StringRow& row : kStrings) {
        // Checked apart from the text, so that the output tells a missing entry from a wrong one.
        EXPECT_TRUE(Resources::Get().Find(kResourceString, row.id)) << row.id;
        EXPECT_EQ(LoadString(row.id), row.text) << row.id;
    }
}

} // namespace
} // namespace plat::ui::test

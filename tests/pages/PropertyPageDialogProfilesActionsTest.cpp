// Tests of the Places page's action editing in a real options sheet: the pop-up of a tapped action
// (through taps on the list and on its options), the actions the menu adds through their value dialogs
// (scripted stand-ins in the dialogs' slots), and the ringer level that stays in the action.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ProfilesPageFixture.h"
#include "dialogs/OptionDialog.h"
#include "dialogs/ValueDialogs.h"
#include "platform/device/BacklightDriver.h"
#include "platform/device/SoundSettings.h"
#include "platform/registry/Registry.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"
#include "windows/ButtonOwnDrawImage.h"

using namespace profiles_test;

namespace {

constexpr int kCancel = COptionDialog::kCancelId;
const std::wstring kPopup = COptionDialog::kClassName;

std::vector<int> OptionIds(int kind) {
    std::vector<int> ids;
    for (const Page::ActionOption& option : Page::ActionOptions(kind))
        ids.push_back(option.id);
    return ids;
}

// Slots that answer as the test says; each counts its calls and keeps what it was given.
template <class Values> struct StandIn {
    int calls = 0;
    Values given{};
    std::vector<Values> seen;
    Values answer{};
    int result = 1;
    void Install() {
        CValueDialogs::Install<Values>([this](HWND, Values& values) {
            ++calls;
            given = values;
            seen.push_back(values);
            if (result == 1)
                values = answer;
            return result;
        });
    }
};

// Writes a number of the phone's settings, making its key when it is not there yet.
void SetSetting(const wchar_t* subKey, const wchar_t* name, std::uint32_t value) {
    plat::RegKey key;
    ASSERT_EQ(plat::RegCreateKeyEx(plat::RegRoot::HKCU, subKey, key), 0u);
    plat::RegCloseKey(key);
    ASSERT_EQ(plat::RegistrySetDWORD(plat::RegRoot::HKCU, subKey, name, value), 0u);
}

void SetSetting(const wchar_t* subKey, const wchar_t* name, const std::wstring& text) {
    plat::RegKey key;
    ASSERT_EQ(plat::RegCreateKeyEx(plat::RegRoot::HKCU, subKey, key), 0u);
    plat::RegCloseKey(key);
    ASSERT_EQ(plat::RegistrySetString(plat::RegRoot::HKCU, subKey, name, text), 0u);
}

void InstallEveryOperandsDialog() {
    for (auto install :
         {+[] { CValueDialogs::Install<CValueDialogs::Message>([](HWND, auto&) { return 2; }); },
          +[] { CValueDialogs::Install<CValueDialogs::RingTone>([](HWND, auto&) { return 2; }); },
          +[] { CValueDialogs::Install<CValueDialogs::Backlight>([](HWND, auto&) { return 2; }); }})
        install();
}

class ProfilesActionsTest : public ProfilesPageTest {
protected:
    void SetUp() override {
        ProfilesPageTest::SetUp();
        // The pop-up's images are the installed theme's, as the main window gives them.
        SetMainWindowSkin(CSkinXML::GetInstance());
        m_place = AddPlace(L"Home");
        m_period = AddPeriodRow(m_place, L"Day", 8, 0, 9, 0);
    }
    void TearDown() override {
        SetMainWindowSkin(nullptr);
        ProfilesPageTest::TearDown();
    }
    // The sheet at the page with the period selected and the week-days dialog saving its mask.
    void OnPage(const std::function<void(CTestProfilesPage& page, HWND hwnd)>& step) {
        Run(m_place, [&](CTestProfilesPage& page, HWND hwnd) {
            page.SelectPeriod(m_period);
            page.weekDays = [](int&) { return 1; };
            step(page, hwnd);
        });
    }
    // Taps a cell of the action list; the pop-up, when one is expected, gets the tap on the option.
    void TapAction(HWND page, int row, int column, std::optional<int> option) {
        if (option) {
            script->On(kPopup, [option](HWND popup) { EXPECT_TRUE(TestDriver::TapControl(popup, *option)); });
        }
        EXPECT_TRUE(TestDriver::TapListCell(GetDlgItem(page, Page::kActionList), row, column));
        TestDriver::RunUntilIdle();
    }
    CStrAction Only() {
        const std::vector<CStrAction> actions = StoredActions(m_period);
        EXPECT_EQ(actions.size(), 1u);
        return actions.empty() ? CStrAction() : actions.front();
    }

    int m_place = 0;
    int m_period = 0;
};

TEST_F(ProfilesActionsTest, ThePopUpOffersEachKindsOptionsAndNoChangeOnlyWithItsDialog) {
    struct Case {
        int kind;
        std::vector<int> withoutDialogs;
        std::vector<int> withDialogs;
    };
    const std::vector<Case> cases = {
        {CStrAction::kKindBluetooth, {11, 13, 0, 1, 2}, {11, 13, 0, 1, 2}},
        {CStrAction::kKindWifi, {11, 13, 0, 1}, {11, 13, 0, 1}},
        {CStrAction::kKindPhone, {11, 13, 1, 0}, {11, 13, 1, 0}},
        {CStrAction::kKindRinger, {11, 13, 0, 1, 2}, {11, 13, 0, 1, 2}},
        {CStrAction::kKindBand, {11, 13, 1, 2, 0}, {11, 13, 1, 2, 0}},
        {CStrAction::kKindConnections, {11, 13, 0, 1, 2}, {11, 13, 0, 1, 2}},
        {CStrAction::kKindSendMail, {11, 13}, {11, 13, 12}},
        {CStrAction::kKindSendSms, {11, 13}, {11, 13, 12}},
        {CStrAction::kKindRingTone, {11, 13}, {11, 13, 12}},
        {CStrAction::kKindBacklight, {11, 13}, {11, 13, 12}},
        {CStrAction::kKindVibrate, {11, 13}, {11, 13}},
        {CStrAction::kKindCallForward, {11, 13}, {11, 13}},
        {CStrAction::kKindPower, {11, 13}, {11, 13}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OptionIds(c.kind), c.withoutDialogs) << "kind " << c.kind;
    InstallEveryOperandsDialog();
    for (const Case& c : cases)
        EXPECT_EQ(OptionIds(c.kind), c.withDialogs) << "kind " << c.kind;
    const auto band = Page::ActionOptions(CStrAction::kKindBand);
    EXPECT_EQ(band.back().caption, L"AUTO") << "said as it stands";
    EXPECT_EQ(band.back().skinId, std::wstring(L"band"));
    EXPECT_EQ(band.front().skinId, std::wstring(L"action_delete"));
}

TEST_F(ProfilesActionsTest, ATappedValueBorrowsTheDeviceButtonAndStoresTheChosenValue) {
    // The main window's Bluetooth button, as the pop-up finds it by its skin id.
    CButtonOwnDrawImage bluetooth(&mainWindow, 0, 0, 60, 65, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  L"BT", 103, true, true, 8, nullptr);
    bluetooth.SetConfigId(L"bt");
    mainWindow.RegisterButton(HWND{4242}, &bluetooth);
    AddAction(m_period, CStrAction::kKindBluetooth, CStrAction::kMomentStart, 1);
    OnPage([&](CTestProfilesPage& page, HWND hwnd) {
        script->On(kPopup, [&](HWND popup) {
            EXPECT_FALSE(IsWindowEnabled(hwnd)) << "the page waits under the pop-up";
            auto* dialog = static_cast<COptionDialog*>(CBaseWindow::FromHandle(popup));
            ASSERT_NE(dialog, nullptr);
            std::vector<int> ids;
            for (const auto& option : dialog->GetOptions())
                ids.push_back(option->GetId());
            EXPECT_EQ(ids, (std::vector<int>{11, 13, 0, 1, 2, kCancel}));
            EXPECT_EQ(dialog->FindOption(2)->GetImageSource(), &bluetooth);
            EXPECT_EQ(dialog->FindOption(11)->GetImageSource(), nullptr);
            EXPECT_TRUE(TestDriver::TapControl(popup, 2));
        });
        EXPECT_TRUE(TestDriver::TapListCell(GetDlgItem(hwnd, Page::kActionList), 0, 1));
        TestDriver::RunUntilIdle();
        EXPECT_TRUE(IsWindowEnabled(hwnd));
        EXPECT_TRUE(page.IsModified());
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 1), T(L"DISCOVERABLE"));
        EXPECT_EQ(page.weekDaysAsked, 0) << "a value from the pop-up keeps the days";

        // No pop-up for the empty exit cell or the name.
        TapAction(hwnd, 0, 2, std::nullopt);
        TapAction(hwnd, 0, 0, std::nullopt);
    });
    EXPECT_EQ(Only().GetIntOp1(), 2);
}

TEST_F(ProfilesActionsTest, ThePopUpDeletesSetsTheDaysAndItsCancelChangesNothing) {
    struct Case {
        const char* name;
        int option;
        int weekDaysAnswer;
        bool left;
        int mask;
        bool modified;
    };
    for (const Case& c :
         {Case{"cancel", kCancel, 1, true, 0, false}, Case{"delete", 11, 1, false, 0, true},
          Case{"days saved", 13, 1, true, 5, true}, Case{"days cancelled", 13, 2, true, 0, false}}) {
        SCOPED_TRACE(c.name);
        for (const CStrAction& old : StoredActions(m_period)) {
            CStrAction gone = old;
            m_db->GetActions()->DeleteRecord(gone);
        }
        AddAction(m_period, CStrAction::kKindWifi, CStrAction::kMomentEnd, 1);
        OnPage([&](CTestProfilesPage& page, HWND hwnd) {
            page.weekDays = [&](int& mask) {
                mask = 5;
                return c.weekDaysAnswer;
            };
            TapAction(hwnd, 0, 2, c.option);
            EXPECT_EQ(page.IsModified(), c.modified);
            EXPECT_EQ(Rows(hwnd, Page::kActionList), c.left ? 1 : 0);
        });
        const std::vector<CStrAction> left = StoredActions(m_period);
        ASSERT_EQ(left.size(), c.left ? 1u : 0u);
        if (c.left) {
            EXPECT_EQ(left[0].GetIntOp1(), 1);
            EXPECT_EQ(left[0].GetIntOp2(), c.mask);
        }
    }
}

TEST_F(ProfilesActionsTest, RingerOnTakesTheChosenLevelKeepsItOnACancelAndStoresNoneWithoutTheDialog) {
    StandIn<CValueDialogs::SoundLevel> level;
    level.answer.level = 4;
    level.Install();
    AddAction(m_period, CStrAction::kKindRinger, CStrAction::kMomentStart, 0, 3);
    OnPage([&](CTestProfilesPage&, HWND hwnd) {
        TapAction(hwnd, 0, 1, 2);
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 1), L"ON - 80%");
        level.result = 2;
        TapAction(hwnd, 0, 1, 2);
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 1), L"ON - 80%") << "a cancel keeps it";
    });
    EXPECT_EQ(level.calls, 2);
    EXPECT_EQ(Only().GetIntOp3(), 4);

    // The menu's ringer on: a level into the new action, a cancel keeps it, and a new one gets none.
    level.result = 1;
    level.answer.level = 2;
    OnPage([&](CTestProfilesPage& page, HWND hwnd) {
        SendMessage(hwnd, WM_COMMAND, 40165, 0);
        EXPECT_EQ(m_db->GetActions()->FindOrCreate(m_period, 2, false, 0)->GetIntOp3(), 2);
        level.result = 2;
        SendMessage(hwnd, WM_COMMAND, 40165, 0);
        EXPECT_EQ(m_db->GetActions()->FindOrCreate(m_period, 2, false, 0)->GetIntOp3(), 2);
        SendMessage(hwnd, WM_COMMAND, 40197, 0);
        EXPECT_EQ(m_db->GetActions()->FindOrCreate(m_period, 2, false, 1)->GetIntOp3(), CStrAction::kNoId);
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 2), T(L"ON"));
        EXPECT_EQ(page.weekDaysAsked, 3);
    });

    // Without the sound-level dialog, on stores no level.
    CValueDialogs::Install<CValueDialogs::SoundLevel>({});
    OnPage([&](CTestProfilesPage&, HWND hwnd) {
        TapAction(hwnd, 0, 1, 2);
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 1), T(L"ON"));
    });
    EXPECT_EQ(m_db->GetActions()->FindOrCreate(m_period, 2, false, 0)->GetIntOp3(), CStrAction::kNoId);
}

TEST_F(ProfilesActionsTest, NoChangeEditsTheOperandsInTheirDialogPresetWithTheStoredOnes) {
    StandIn<CValueDialogs::Message> message;
    message.answer = {L"b@x", L"New", L"Body", false};
    message.Install();
    StandIn<CValueDialogs::Backlight> light;
    light.answer = {5, 7};
    light.Install();
    StandIn<CValueDialogs::RingTone> tone;
    tone.answer = {L"Bells", L"\\Windows\\Rings\\Bells.wav", L"r", 4};
    tone.Install();
    CStrAction mail = AddAction(m_period, CStrAction::kKindSendMail, 0, CStrAction::kNoId, -1, L"a@x");
    mail.SetSzOp2(L"Old");
    m_db->GetActions()->Update(mail);
    AddAction(m_period, CStrAction::kKindBacklight, 0, 3 + 10 * 65536);
    CStrAction ring = AddAction(m_period, CStrAction::kKindRingTone, 0, 2, -1, L"\\a.wav");
    ring.SetSzOp3(L"A");
    m_db->GetActions()->Update(ring);
    OnPage([&](CTestProfilesPage& page, HWND hwnd) {
        for (int row = 0; row < 3; ++row)
            TapAction(hwnd, row, 1, 12);
        EXPECT_TRUE(page.IsModified());
    });
    EXPECT_EQ(message.given.to, L"a@x");
    EXPECT_EQ(message.given.subject, L"Old");
    EXPECT_FALSE(message.given.isSms);
    EXPECT_EQ(light.given.batteryLevel, 3);
    EXPECT_EQ(light.given.acLevel, 10);
    EXPECT_EQ(tone.given.filePath, L"\\a.wav");
    EXPECT_EQ(tone.given.displayName, L"A");
    EXPECT_EQ(tone.given.volume, 2);
    for (const CStrAction& action : StoredActions(m_period)) {
        switch (action.GetId()) {
        case CStrAction::kKindSendMail:
            EXPECT_EQ(action.GetSzOp1() + action.GetSzOp2() + action.GetSzOp3(), L"b@xNewBody");
            break;
        case CStrAction::kKindBacklight:
            EXPECT_EQ(action.GetIntOp1(), 5 + 7 * 65536);
            break;
        default:
            EXPECT_EQ(action.GetSzOp1(), L"\\Windows\\Rings\\Bells.wav");
            EXPECT_EQ(action.GetSzOp3(), L"Bells");
            EXPECT_EQ(action.GetIntOp1(), 4);
        }
    }
}

TEST_F(ProfilesActionsTest, AddedActionsStoreWhatTheirDialogGivesAndReplaceOnlyThemeAndBacklight) {
    StandIn<CValueDialogs::Message> message;
    message.answer = {L"555", L"", L"Hi", true};
    message.Install();
    StandIn<CValueDialogs::ChooseFile> file;
    file.answer.filePath = L"\\My Documents\\a.txt";
    file.Install();
    StandIn<CValueDialogs::Theme> theme;
    theme.answer.name = L"\\Windows\\Dark.tsk";
    theme.Install();
    StandIn<CValueDialogs::Backlight> light;
    light.answer = {4, 9};
    light.Install();
    SetSetting(plat::kBacklightKey, plat::kBacklightAcValue, 7);
    SetSetting(plat::kBacklightKey, plat::kBacklightBatteryValue, 3);
    struct Case {
        int command;
        int kind;
        int moment;
        std::size_t afterTwice;
    };
    const std::vector<Case> cases = {
        {40177, CStrAction::kKindSendSms, 0, 2},   {40208, CStrAction::kKindSendMail, 1, 2},
        {40182, CStrAction::kKindOpenFile, 0, 2},  {40215, CStrAction::kKindTodayTheme, 1, 1},
        {40184, CStrAction::kKindBacklight, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        OnPage([&](CTestProfilesPage& page, HWND hwnd) {
            SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
            SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
            EXPECT_EQ(page.weekDaysAsked, 2);
            EXPECT_TRUE(page.IsModified());
        });
        std::vector<CStrAction> kind;
        for (const CStrAction& action : StoredActions(m_period))
            if (action.GetId() == c.kind && action.GetType() == c.moment)
                kind.push_back(action);
        EXPECT_EQ(kind.size(), c.afterTwice);
    }
    ASSERT_EQ(message.seen.size(), 4u);
    EXPECT_TRUE(message.seen[0].isSms);
    EXPECT_FALSE(message.seen[2].isSms);
    const CStrAction* sms = m_db->GetActions()->FindOrCreate(m_period, CStrAction::kKindSendSms, false, 0);
    EXPECT_EQ(sms->GetSzOp1() + L"|" + sms->GetSzOp3(), L"555|Hi");
    EXPECT_EQ(file.given.filter, std::wstring(L"All files\0*.*\0", 14));
    EXPECT_EQ(m_db->GetActions()->FindOrCreate(m_period, CStrAction::kKindOpenFile, false, 0)->GetSzOp1(),
              L"\\My Documents\\a.txt");
    EXPECT_EQ(m_db->GetActions()->FindOrCreate(m_period, CStrAction::kKindTodayTheme, false, 1)->GetSzOp1(),
              L"\\Windows\\Dark.tsk");
    EXPECT_EQ(light.given.acLevel, 7);
    EXPECT_EQ(light.given.batteryLevel, 3);
    EXPECT_EQ(m_db->GetActions()->FindOrCreate(m_period, CStrAction::kKindBacklight, false, 0)->GetIntOp1(),
              4 + 9 * 65536);
}

TEST_F(ProfilesActionsTest, ACancelledDialogOrWeekDaysStoresNothingAndNoPeriodOpensNoDialog) {
    StandIn<CValueDialogs::Theme> theme;
    theme.answer.name = L"Dark";
    theme.Install();
    OnPage([&](CTestProfilesPage& page, HWND hwnd) {
        theme.result = 2;
        SendMessage(hwnd, WM_COMMAND, 40183, 0);
        EXPECT_EQ(page.weekDaysAsked, 0);
        theme.result = 1;
        page.weekDays = [](int&) { return 2; };
        SendMessage(hwnd, WM_COMMAND, 40183, 0);
        EXPECT_EQ(page.weekDaysAsked, 1);
        EXPECT_FALSE(page.IsModified());
    });
    EXPECT_TRUE(StoredActions(m_period).empty());
    EXPECT_EQ(theme.calls, 2);
    Run(AddPlace(L"Empty"), [&](CTestProfilesPage&, HWND hwnd) {
        boxes.ExpectBox(T(L"SELECT PROFILE SCHEDULE"), IDOK);
        SendMessage(hwnd, WM_COMMAND, 40215, 0);
    });
    EXPECT_EQ(theme.calls, 2);
}

TEST_F(ProfilesActionsTest, TheRingToneIsPresetFromTheActionOrTheSettingsAndEditedInPlace) {
    StandIn<CValueDialogs::RingTone> tone;
    tone.answer = {L"Bells", L"\\Windows\\Rings\\Bells.wav", L"vib", 3};
    tone.Install();
    SetSetting(plat::kRingCategoryKey, plat::kRingVolumeValue, 5);
    SetSetting(plat::kRingToneKey, plat::kRingToneScriptValue, L"s1");
    SetSetting(plat::kRingToneKey, plat::kRingToneSoundValue, L"\\Windows\\Rings\\Old.wav");
    std::vector<int> masks;
    OnPage([&](CTestProfilesPage& page, HWND hwnd) {
        page.weekDays = [&](int& mask) {
            masks.push_back(mask);
            mask = 6;
            return 1;
        };
        SendMessage(hwnd, WM_COMMAND, 40185, 0);
        EXPECT_EQ(tone.given.volume, 5);
        EXPECT_EQ(tone.given.ringScript, L"s1");
        EXPECT_EQ(tone.given.filePath, L"\\Windows\\Rings\\Old.wav");
        tone.answer.volume = 1;
        SendMessage(hwnd, WM_COMMAND, 40185, 0);
        EXPECT_EQ(tone.given.volume, 3) << "the stored action's";
        EXPECT_EQ(tone.given.displayName, L"Bells");
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 1), L"Bells");
    });
    EXPECT_EQ(masks, (std::vector<int>{0, 6}));
    const CStrAction ring = Only();
    EXPECT_EQ(ring.GetIntOp1(), 1);
    EXPECT_EQ(ring.GetSzOp2(), L"vib");
    EXPECT_EQ(ring.GetIntOp2(), 6);
}

TEST_F(ProfilesActionsTest, CallForwardingStoresAChangedNumberAndRefusesAnEmptyOne) {
    StandIn<CValueDialogs::CallForward> forward;
    forward.answer.number = L"555";
    forward.Install();
    OnPage([&](CTestProfilesPage& page, HWND hwnd) {
        SendMessage(hwnd, WM_COMMAND, 40179, 0);
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 1), L"ON-555");
        EXPECT_TRUE(forward.given.number.empty());
        forward.answer.number = L"777";
        SendMessage(hwnd, WM_COMMAND, 40179, 0);
        EXPECT_EQ(forward.given.number, L"555") << "preset with the stored number";
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 1), L"ON-777");
        forward.answer.number.clear();
        boxes.ExpectBox(T(L"PLEASE FILL DATA"), IDOK);
        SendMessage(hwnd, WM_COMMAND, 40179, 0);
        EXPECT_EQ(page.weekDaysAsked, 2);
        SendMessage(hwnd, WM_COMMAND, 40210, 0);
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 0, 2), T(L"OFF"));
    });
    EXPECT_EQ(m_db->GetActions()->FindOrCreate(m_period, CStrAction::kKindCallForward, false, 0)->GetSzOp1(),
              L"777");
}

TEST_F(ProfilesActionsTest, MenuItemsWithoutTheirDialogAreGrey) {
    CValueDialogs::Install<CValueDialogs::Theme>([](HWND, CValueDialogs::Theme&) { return 2; });
    OnPage([&](CTestProfilesPage&, HWND hwnd) {
        // Add action > On exit > Misc, and > Messaging.
        const HMENU onExit = GetSubMenu(GetSubMenu(BarMenu(hwnd), 2), 1);
        const HMENU misc = GetSubMenu(onExit, 2);
        const HMENU messaging = GetSubMenu(onExit, 1);
        ASSERT_TRUE(misc);
        ASSERT_TRUE(messaging);
        for (const HMENU menu : {misc, messaging})
            SendMessage(hwnd, WM_INITMENUPOPUP, MenuToParam(menu), 0);
        const auto grey = [](HMENU menu, UINT command) {
            const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
            EXPECT_NE(state, kNoMenuItem) << command;
            return state != kNoMenuItem && (state & MF_GRAYED) != 0;
        };
        EXPECT_FALSE(grey(misc, 40215)) << "the theme dialog is there";
        for (const UINT command : {40214u, 40216u, 40217u})
            EXPECT_TRUE(grey(misc, command)) << command;
        EXPECT_TRUE(grey(messaging, 40208));
        EXPECT_TRUE(grey(messaging, 40209));
        EXPECT_FALSE(grey(misc, 40212)) << "vibrate needs no dialog";
    });
}

} // namespace

// Tests of the two options pages in a real sheet: every setting loaded and stored, the SIM codes sealed
// and never shown, the refresh check's question, the mail and language combos, and typed numbers that
// keep the page and store nothing.
#include "pages/PropertyPageDialogOptions1.h"
#include "pages/PropertyPageDialogOptions2.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "managers/MessageMgr.h"
#include "managers/MobilePhoneMgr.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ControlDescription.h"

namespace {

using namespace plat::ui;
using Options1 = CPropertyPageDialogOptions1;
using Options2 = CPropertyPageDialogOptions2;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

class CTestOptions1 : public Options1 {
public:
    using Options1::Options1;
    int refreshReads = 0;
    int notifications = 3;

protected:
    void ReadRefreshSettings() override { ++refreshReads; }
    int GetLocationNotificationCount() override { return notifications; }
};

class CTestMessageMgr : public CMessageMgr {
public:
    std::vector<std::wstring> accounts;
    void GetMailAccounts(std::vector<std::wstring>& out) override { out = accounts; }
};

// The settings the pages write, as they were before each test.
const std::vector<std::wstring_view> kNumbers = {
    Settings::kTrayIcon,
    Settings::kBacklightMode,
    Settings::kProfileChangeMode,
    Settings::kRefreshLocation,
    Settings::kAwakeToRefreshLocation,
    Settings::kMailProvider,
    Settings::kIntelligentLacMode,
    Settings::kAllowWindowsCloseTvx,
    Settings::kAwakeToExecuteActions,
    Settings::kCellHistoryListNumber,
    Settings::kLocationNotificationReceived,
};

class OptionsPageTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        for (const std::wstring_view name : kNumbers)
            m_saved[std::wstring(name)] = Store().GetDWORD(name);
        Store().GetString(Settings::kLanguage, m_language);
        Store().GetString(Settings::kTheme, m_theme);
        Options1::SetTrayIconHook([this](bool on) {
            trayCalls.push_back(on);
            return true;
        });
        AppHooks hooks;
        hooks.trace = [this](int, const std::wstring& text) { traces.push_back(text); };
        AppHooks::Install(std::move(hooks));
    }
    void TearDown() override {
        AppHooks::Reset();
        Options1::SetTrayIconHook(nullptr);
        for (const auto& [name, value] : m_saved)
            Store().SetDWORD(name, value);
        Store().SetString(Settings::kLanguage, m_language);
        Store().SetString(Settings::kTheme, m_theme);
        DialogFixture::TearDown();
    }

    // Runs the sheet at a page; the step runs on it, then the left key leaves it.
    void RunPage(int index, const std::function<void(HWND page)>& step) {
        CPropertyPage* const page = index == 0 ? static_cast<CPropertyPage*>(&options1) : &options2;
        script->On(CTestSheet::kTitle, [page, step](HWND) {
            step(page->GetHWND());
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(sheet.Run({&options1, &options2}, static_cast<UINT>(index)), 1);
    }
    static bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
    std::vector<std::uint8_t> StoredPin() {
        std::vector<std::uint8_t> buffer(100);
        std::uint32_t size = 0;
        if (Store().QueryValue(Settings::kPin, buffer, size) != 0)
            return {};
        buffer.resize(size);
        return buffer;
    }

    CTestSheet sheet;
    CTestOptions1 options1{sheet.AsSheet()};
    Options2 options2{sheet.AsSheet()};
    std::vector<bool> trayCalls;
    std::vector<std::wstring> traces;

private:
    std::map<std::wstring, std::uint32_t> m_saved;
    std::wstring m_language;
    std::wstring m_theme;
};

struct FlagCase {
    const char* name;
    int page;
    std::wstring_view setting;
    int check;      // the control that shows it
    bool inverted;  // checked when the setting is 0
    int otherRadio; // 0 for a check box
};

const FlagCase kFlags[] = {
    {"tray icon", 0, Settings::kTrayIcon, Options1::kTrayIconCheck, false, 0},
    {"backlight", 0, Settings::kBacklightMode, Options1::kBacklightCheck, true, 0},
    {"change mode", 0, Settings::kProfileChangeMode, Options1::kManualRadio, false,
     Options1::kAutomaticRadio},
    {"awake to refresh", 0, Settings::kAwakeToRefreshLocation, Options1::kAwakeCheck, false, 0},
    {"intelligent LAC", 1, Settings::kIntelligentLacMode, Options2::kIntelligentLacCheck, false, 0},
    {"allow close", 1, Settings::kAllowWindowsCloseTvx, Options2::kAllowCloseCheck, false, 0},
    {"awake for actions", 1, Settings::kAwakeToExecuteActions, Options2::kAwakeCheck, false, 0},
};

TEST_F(OptionsPageTest, EveryFlagIsLoadedAndStoredTheWayItIsShown) {
    Store().SetDWORD(Settings::kRefreshLocation, 15); // the awake check is enabled only with a refresh
    Store().SetDWORD(Settings::kCellHistoryListNumber, 100);
    for (const FlagCase& c : kFlags) {
        for (const std::uint32_t value : {0u, 1u}) {
            Store().SetDWORD(c.setting, value);
            const bool shown = c.inverted ? value == 0 : value != 0;
            RunPage(c.page, [&](HWND page) {
                EXPECT_EQ(Checked(page, c.check), shown) << c.name << " " << value;
                if (c.otherRadio != 0) {
                    EXPECT_EQ(Checked(page, c.otherRadio), !shown) << c.name;
                }
                const int tapped = c.otherRadio != 0 && shown ? c.otherRadio : c.check;
                EXPECT_TRUE(TestDriver::TapControl(page, tapped)) << c.name;
            });
            EXPECT_EQ(Store().GetDWORD(c.setting), value == 0 ? 1u : 0u) << c.name << " " << value;
        }
    }
    EXPECT_EQ(Store().GetDWORD(Settings::kRefreshLocation), 15u) << "stored as loaded";
    EXPECT_EQ(Store().GetDWORD(Settings::kCellHistoryListNumber), 100u);
    // Every leave of the first page tells the main window; the tray case's two leaves show the icon and
    // then take it away.
    ASSERT_EQ(trayCalls.size(), 2 * 4u);
    EXPECT_TRUE(trayCalls[0]);
    EXPECT_FALSE(trayCalls[1]);
}

TEST_F(OptionsPageTest, ASimCodeIsStoredSealedOnlyWhenItIsLongEnoughAndNew) {
    CMobilePhoneMgr phone;
    Store().SetBinaryValue(Settings::kPin, {});
    RunPage(0, [&](HWND page) { SetDlgItemText(page, Options1::kPinEdit, L"123"); });
    EXPECT_TRUE(StoredPin().empty()) << "three characters are not stored";

    RunPage(0, [&](HWND page) {
        EXPECT_EQ(GetDlgItemText(page, Options1::kPinEdit), L"") << "nothing was kept";
        ASSERT_TRUE(TestDriver::TapControl(page, Options1::kPinEdit));
        TestDriver::TypeText(L"1234");
        EXPECT_NE(DescribeControl(GetDlgItem(page, Options1::kPinEdit)).find("\"****\""), std::string::npos);
        EXPECT_EQ(DescribeControl(GetDlgItem(page, Options1::kPinEdit)).find("1234"), std::string::npos);
    });
    std::vector<std::uint8_t> sealed = StoredPin();
    const std::vector<std::uint8_t> plain = plat::WideToUtf16Le(L"1234");
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(std::search(sealed.begin(), sealed.end(), plain.begin(), plain.end()), sealed.end());
    std::size_t count = sealed.size();
    ASSERT_TRUE(VornUtils::Desencriptar(sealed, count));
    EXPECT_EQ(plat::Utf16LeToWide(std::span<const std::uint8_t>(sealed.data(), count)), L"1234");
    EXPECT_EQ(phone.GetPin(), L"1234");

    // The same code again: nothing is written.
    const std::vector<std::uint8_t> marker = {1, 2, 3};
    Store().SetBinaryValue(Settings::kPin, marker);
    RunPage(0, [&](HWND page) {
        EXPECT_EQ(DescribeControl(GetDlgItem(page, Options1::kPinEdit)).find("1234"), std::string::npos);
    });
    EXPECT_EQ(StoredPin(), marker);
    for (const std::wstring& line : traces)
        EXPECT_EQ(line.find(L"1234"), std::wstring::npos) << plat::WideToUtf8(line);
    Store().SetBinaryValue(Settings::kPin, {});
}

TEST_F(OptionsPageTest, ACodeThePhoneCannotTakeGetsABoxAndTheRestIsStored) {
    CMobilePhoneMgr phone;
    Store().SetDWORD(Settings::kTrayIcon, 0);
    boxes.ExpectBox(T(L"ERROR PIN NOT STORED"), IDOK);
    RunPage(0, [&](HWND page) {
        // A paste is not held by the edit's limit.
        SetDlgItemText(page, Options1::kPin2Edit, L"1234567890");
        EXPECT_TRUE(TestDriver::TapControl(page, Options1::kTrayIconCheck));
    });
    EXPECT_EQ(Store().GetDWORD(Settings::kTrayIcon), 1u);
    EXPECT_EQ(phone.GetPin2(), L"");
}

TEST_F(OptionsPageTest, TheRefreshCheckActsAtOnce) {
    Store().SetDWORD(Settings::kRefreshLocation, 20);
    Store().SetDWORD(Settings::kLocationNotificationReceived, 1);
    RunPage(0, [&](HWND page) {
        EXPECT_TRUE(Checked(page, Options1::kRefreshCheck));
        EXPECT_EQ(GetDlgItemText(page, Options1::kRefreshEdit), L"20");
        EXPECT_TRUE(TestDriver::TapControl(page, Options1::kRefreshCheck));
        EXPECT_EQ(Store().GetDWORD(Settings::kRefreshLocation), 0u) << "before the page is left";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, Options1::kRefreshEdit)));

        boxes.ExpectBox(plat::Format(T(L"DEVICE GOT EVENTS"), 3), IDNO);
        EXPECT_TRUE(TestDriver::TapControl(page, Options1::kRefreshCheck));
        EXPECT_TRUE(Checked(page, Options1::kRefreshCheck)) << "No leaves the box checked";
        EXPECT_EQ(Store().GetDWORD(Settings::kRefreshLocation), 0u);

        Store().SetDWORD(Settings::kLocationNotificationReceived, 0);
        CheckDlgButton(page, Options1::kRefreshCheck, BST_UNCHECKED);
        boxes.ExpectBox(plat::Format(T(L"DEVICE DIDNT GET EVENTS"), 3), IDYES);
        EXPECT_TRUE(TestDriver::TapControl(page, Options1::kRefreshCheck));
        EXPECT_EQ(Store().GetDWORD(Settings::kRefreshLocation), 10u);
        EXPECT_EQ(GetDlgItemText(page, Options1::kRefreshEdit), L"10");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, Options1::kRefreshEdit)));
    });
    EXPECT_EQ(Store().GetDWORD(Settings::kRefreshLocation), 10u);
    EXPECT_EQ(options1.refreshReads, 1);
}

TEST_F(OptionsPageTest, TheSortedMailComboStoresTheAccountsPosition) {
    CTestMessageMgr messages;
    messages.accounts = {L"Work", L"Inbox"};
    Store().SetDWORD(Settings::kMailProvider, 1);
    RunPage(0, [&](HWND page) {
        const HWND combo = GetDlgItem(page, Options1::kMailCombo);
        EXPECT_EQ(GetComboItemText(combo, 0), L"Inbox");
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0) << "Inbox is position 1";
        SendMessage(combo, CB_SETCURSEL, 1, 0);
    });
    EXPECT_EQ(Store().GetDWORD(Settings::kMailProvider), 0u);
}

TEST_F(OptionsPageTest, OnlyAChangedLanguageIsStoredAndAsksForARestart) {
    Store().SetString(Settings::kLanguage, L"en");
    RunPage(1, [&](HWND page) {
        const HWND combo = GetDlgItem(page, Options2::kLanguageCombo);
        EXPECT_GE(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    });
    std::wstring language;
    Store().GetString(Settings::kLanguage, language);
    EXPECT_EQ(language, L"en");

    Store().SetString(Settings::kLanguage, L"xx");
    boxes.ExpectBox(T(L"RESTART TO APPLY"), IDOK);
    RunPage(1, [&](HWND page) {
        const HWND combo = GetDlgItem(page, Options2::kLanguageCombo);
        ASSERT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "no language has that tag";
        SendMessage(combo, CB_SETCURSEL, 0, 0);
    });
    Store().GetString(Settings::kLanguage, language);
    EXPECT_EQ(language, L"en");
}

struct NumberCase {
    const char* name;
    int page;
    int edit;
    const wchar_t* typed;
    bool stored;
};

TEST_F(OptionsPageTest, TypedNumbersOutsideTheirRangeKeepThePageAndStoreNothing) {
    const NumberCase cases[] = {
        {"cells beyond the arrows", 1, Options2::kCellsEdit, L"2000", true},
        {"no cells", 1, Options2::kCellsEdit, L"0", false},
        {"too many cells", 1, Options2::kCellsEdit, L"20000", false},
        {"negative cells", 1, Options2::kCellsEdit, L"-1", false},
        {"longest refresh", 0, Options1::kRefreshEdit, L"71582", true},
        {"refresh too long", 0, Options1::kRefreshEdit, L"71583", false},
        {"refresh far too long", 0, Options1::kRefreshEdit, L"99999999999", false},
    };
    for (const NumberCase& c : cases) {
        Store().SetDWORD(Settings::kCellHistoryListNumber, 100);
        Store().SetDWORD(Settings::kRefreshLocation, 15);
        Store().SetDWORD(Settings::kIntelligentLacMode, 0);
        Store().SetDWORD(Settings::kTrayIcon, 0);
        const int flag = c.page == 0 ? Options1::kTrayIconCheck : Options2::kIntelligentLacCheck;
        const std::wstring_view flagSetting =
            c.page == 0 ? Settings::kTrayIcon : Settings::kIntelligentLacMode;
        const int reads = options1.refreshReads;
        if (c.stored) {
            RunPage(c.page, [&](HWND page) {
                SetDlgItemText(page, c.edit, c.typed);
                EXPECT_TRUE(TestDriver::TapControl(page, flag));
            });
        } else {
            const bool cells = c.page == 1;
            boxes.ExpectBox(plat::Format(T(L"NUMBER OUT OF RANGE"), cells ? 1 : 0, cells ? 10'000 : 71'582),
                            IDOK);
            script->On(CTestSheet::kTitle, [&](HWND) {
                const HWND page =
                    (c.page == 0 ? static_cast<CPropertyPage*>(&options1) : &options2)->GetHWND();
                SetDlgItemText(page, c.edit, c.typed);
                EXPECT_TRUE(TestDriver::TapControl(page, flag));
                EXPECT_TRUE(TestDriver::SoftKey(0));
            });
            script->On(CTestSheet::kTitle, [&](HWND) {
                EXPECT_EQ(Store().GetDWORD(flagSetting), 0u) << c.name << ": nothing of the page";
                const HWND page =
                    (c.page == 0 ? static_cast<CPropertyPage*>(&options1) : &options2)->GetHWND();
                EXPECT_TRUE(IsWindowVisible(page)) << c.name << ": the page stays";
                SetDlgItemText(page, c.edit, L"");
                EXPECT_TRUE(TestDriver::SoftKey(0));
            });
            EXPECT_EQ(sheet.Run({&options1, &options2}, static_cast<UINT>(c.page)), 1);
        }
        const std::wstring_view setting =
            c.page == 0 ? Settings::kRefreshLocation : Settings::kCellHistoryListNumber;
        const std::uint32_t before = c.page == 0 ? 15u : 100u;
        EXPECT_EQ(Store().GetDWORD(setting), c.stored ? std::stoul(c.typed) : before) << c.name;
        EXPECT_EQ(options1.refreshReads - reads, c.page == 0 ? 1 : 0) << c.name;
    }
}

} // namespace

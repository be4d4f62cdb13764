// Tests of the connections page in a real sheet over the simulated data connections: the preferred
// connection's combo, the idle hang-up's settings and what they arm, the switches a tap toggles (by the
// entry shown, whatever the manager's list became), the statistics, and status changes from other threads.
#include "pages/PropertyPageConnections.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "PageFixture.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/core/Format.h"
#include "platform/device/RemoteAccess.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/dialogs/Dialog.h"
#include "schedule/ConnectionsMgr.h"

namespace {

using namespace plat::ui;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

// The tests count on this entry being there beside the ones they add; TearDown puts it back if a
// test removed it.
const std::wstring kGprs = plat::kFreshEntryName;

// Counts what the page asks of the idle check, and does it.
class CTestConnectionsPage : public CPropertyPageConnections {
public:
    using CPropertyPageConnections::CPropertyPageConnections;
    int armed = 0;
    int forgotten = 0;

protected:
    // Unlike a mere counter, this goes on to the real method, so that PendingIdleChecks can see
    // the notification it leaves behind.
    void ArmIdleCheck() override {
        ++armed;
        CPropertyPageConnections::ArmIdleCheck();
    }
    void ForgetIdleCheck() override {
        ++forgotten;
        CPropertyPageConnections::ForgetIdleCheck();
    }
};

// Asks the platform's own list and not the manager's copy, so a connection shows here before the
// manager has read it. An unreadable list or an unknown name counts as not connected.
bool IsUp(const std::wstring& name) {
    for (const plat::RasEntryState& entry :
         plat::ListRasEntries().value_or(std::vector<plat::RasEntryState>{}))
        if (entry.name == name)
            return entry.connected;
    return false;
}

// Counts only the notifications carrying the idle check's arguments. A list that can't be read
// counts as none pending.
int PendingIdleChecks() {
    int pending = 0;
    for (const OwnNotifications::Entry& entry :
         OwnNotifications::List().value_or(std::vector<OwnNotifications::Entry>{}))
        if (entry.arguments == CConnectionsMgr::kIdleNotificationArguments)
            ++pending;
    return pending;
}

class ConnectionsPageTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // Notifications outlast a test, so they are cleared first for the pending counts to start
        // at 0. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.equipmentState = plat::kEquipStateFull;
            state.coverage = 1;
            state.connLatencyMs = 0;
        }));
        // The new phone state has to be settled before entries are added and connected.
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        Store().SetDWORD(Settings::kActivateIdle, 0);
        Store().SetDWORD(Settings::kSecondsIdle, 60);
        Store().SetString(Settings::kConnectionPrefered, L"");
        // Together with GPRS this makes two entries, the starting point of the tests.
        Add(L"Internet");
    }
    void TearDown() override {
        // The page goes first, while the manager it points to is still alive and before the
        // entries it shows are taken away.
        page.reset();
        // Holds just the entries still there, since Remove strikes its name from the list.
        for (const std::wstring& name : m_added)
            plat::RemoveRasEntry(name);
        // Put back only if a test removed it, then disconnected, as the entries outlast the
        // fixture.
        if (!HasGprs())
            plat::AddRasEntry(kGprs, plat::kFreshDestinationNetwork);
        plat::SetRasConnected(kGprs, false);
        Store().SetDWORD(Settings::kActivateIdle, 0);
        Store().SetString(Settings::kConnectionPrefered, L"");
        OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; });
        DialogFixture::TearDown();
    }

    static bool HasGprs() {
        for (const plat::RasEntryState& entry :
             plat::ListRasEntries().value_or(std::vector<plat::RasEntryState>{}))
            if (entry.name == kGprs)
                return true;
        return false;
    }
    // What "tavrenolix-device connections add NAME" does.
    void Add(const std::wstring& name) {
        // The network's name is derived from the entry's: Internet gives {net-Internet}. The entry
        // and its provider record have to carry the same one.
        const std::wstring network = L"{net-" + name + L"}";
        ASSERT_EQ(plat::AddRasEntry(name, network), plat::RasEdit::Done);
        const std::wstring path =
            std::wstring(plat::kConnMgrProvidersKey) + L"\\" + plat::kFreshProviderNetworkKey + L"\\" + name;
        ASSERT_TRUE(plat::WriteConnMgrProvider(path, network));
        m_added.push_back(name);
        // The manager works on its own list, so it has to read the entries again before it knows
        // the new one.
        connections.EnumEntries();
    }
    // The manager is not told here; callers run EnumEntries themselves when it should notice.
    void Remove(const std::wstring& name) {
        ASSERT_EQ(plat::RemoveRasEntry(name), plat::RasEdit::Done);
        std::erase(m_added, name);
    }

    HWND Page() const { return page->GetHWND(); }
    HWND List() const { return GetDlgItem(Page(), CPropertyPageConnections::kList); }
    HWND Combo() const { return GetDlgItem(Page(), CPropertyPageConnections::kPreferredCombo); }
    std::vector<std::wstring> ComboItems() const {
        std::vector<std::wstring> items;
        const int count = static_cast<int>(SendMessage(Combo(), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            items.push_back(GetComboItemText(Combo(), i));
        return items;
    }
    // Rows are found by the name shown in the first column, so callers needn't track positions
    // across refills. Gives -1 when no row has the name.
    int RowOf(const std::wstring& name) const {
        const int count = static_cast<int>(SendMessage(List(), LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
            if (TestDriver::ListRowText(List(), row).at(0) == name)
                return row;
        return -1;
    }
    // The background the list painted for a cell.
    COLORREF Cell(int row, int column) {
        // Marks the whole list for painting even if nothing changed, so that the cells read below
        // come from a fresh pass.
        InvalidateRect(List(), nullptr, true);
        UpdateWindow(List());
        for (const ListViewPaintedCell& cell : TestDriver::ListPaintedCells(List()))
            if (cell.row == row && cell.column == column)
                return cell.background;
        ADD_FAILURE() << "cell " << row << "," << column << " was not painted";
        return 0;
    }
    // Returns a copy, which stays valid when the manager rebuilds its list afterwards. It is empty
    // for a name the manager doesn't list.
    std::optional<CConnectionsMgr::EntryInfo> Entry(const std::wstring& name) const {
        for (const CConnectionsMgr::EntryInfo& entry : connections.GetEntries())
            if (entry.name == name)
                return entry;
        return std::nullopt;
    }
    // Runs the sheet with the page; the step runs on it, then the left key closes it (and so stores).
    void RunPage(const std::function<void()>& step) {
        script->On(CTestSheet::kTitle, [&, step](HWND) {
            step();
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(sheet.Run({page.get()}), 1);
    }
    // Up to 400 rounds with a 5 ms sleep each, so it gives up after about two seconds at the
    // earliest. Messages are handled in between, and the condition is asked once more at the end.
    static bool WaitFor(const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 400 && !done(); ++attempt) {
            TestDriver::RunUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    CTestSheet sheet;
    CConnectionsMgr connections;
    // Held by pointer so that TearDown can destroy it before the other members.
    std::unique_ptr<CTestConnectionsPage> page =
        std::make_unique<CTestConnectionsPage>(sheet.AsSheet(), &connections);

private:
    std::vector<std::wstring> m_added;
};

TEST_F(ConnectionsPageTest, TheComboOffersTheEmptyEntryOnlyForTwoOrMoreAndSelectsTheSettingsMatch) {
    struct Case {
        const char* name;
        bool lone; // GPRS only
        const wchar_t* preferred;
        std::vector<std::wstring> items;
        int selected;
    };
    // With one entry the list has no empty line and index 0 is GPRS itself. With two, index 0 is
    // the empty line, which is also what an unknown name selects, and Internet is at 2.
    const Case cases[] = {
        {"one entry", true, L"Nothing", {kGprs}, 0},
        {"two, no match", false, L"Nothing", {L"", kGprs, L"Internet"}, 0},
        {"two, a match", false, L"Internet", {L"", kGprs, L"Internet"}, 2},
    };
    for (const Case& c : cases) {
        // The fixture starts with Internet present. The first case removes it, the second finds it
        // gone and adds it back, and the third leaves it alone.
        if (c.lone)
            Remove(L"Internet");
        else if (!Entry(L"Internet"))
            Add(L"Internet");
        connections.EnumEntries();
        // Set before the page opens, because the selection is made from the stored name at that
        // moment.
        Store().SetString(Settings::kConnectionPrefered, c.preferred);
        RunPage([&] {
            EXPECT_EQ(ComboItems(), c.items) << c.name;
            EXPECT_EQ(SendMessage(Combo(), CB_GETCURSEL, 0, 0), c.selected) << c.name;
        });
    }
}

TEST_F(ConnectionsPageTest, ChoosingInTheComboMakesThatEntryPreferredAndTheEmptyOneNone) {
    RunPage([&] {
        ASSERT_EQ(ComboItems().size(), 3u);
        // Setting the selection from code sends no CBN_SELCHANGE, so the notification a user's
        // choice would bring is sent by hand.
        SendMessage(Combo(), CB_SETCURSEL, 2, 0);
        SendMessage(Page(), WM_COMMAND, MAKEWPARAM(CPropertyPageConnections::kPreferredCombo, CBN_SELCHANGE),
                    HwndToParam(Combo()));
        EXPECT_TRUE(Entry(L"Internet")->preferred);
        EXPECT_FALSE(Entry(kGprs)->preferred);
        // Index 0 is the empty line: choosing it takes the preference from Internet and gives it
        // to nobody.
        SendMessage(Combo(), CB_SETCURSEL, 0, 0);
        SendMessage(Page(), WM_COMMAND, MAKEWPARAM(CPropertyPageConnections::kPreferredCombo, CBN_SELCHANGE),
                    HwndToParam(Combo()));
        EXPECT_FALSE(Entry(L"Internet")->preferred);
        EXPECT_FALSE(Entry(kGprs)->preferred);
    });
}

TEST_F(ConnectionsPageTest, TheIdleBoxArmsTheCheckWhenItGoesOnAndForgetsItWhenItGoesOff) {
    // One connection is up and known to the manager before any case runs.
    ASSERT_EQ(plat::SetRasConnected(kGprs, true), plat::RasEdit::Done);
    connections.EnumEntries();
    struct Case {
        const char* name;
        std::uint32_t before;
        bool tap;
        const wchar_t* seconds; // typed, or null
        int armed;
        int forgotten;
        int pending;
        std::uint32_t storedSeconds;
    };
    // The cases build on each other. The first types 30 and leaves one check pending; the second
    // touches nothing and still finds both. The third switches off, which removes the pending
    // check and keeps 30. The last types 5, and 20 is what gets stored.
    const Case cases[] = {
        {"on", 0, true, L"30", 1, 0, 1, 30},
        {"unchanged on", 1, false, nullptr, 0, 0, 1, 30},
        {"off", 1, true, nullptr, 0, 1, 0, 30},
        {"unchanged off", 0, false, L"5", 0, 0, 0, 20},
    };
    Store().SetDWORD(Settings::kSecondsIdle, 60);
    for (const Case& c : cases) {
        Store().SetDWORD(Settings::kActivateIdle, c.before);
        // The same page object is used in each case, so its counters start over here.
        page->armed = page->forgotten = 0;
        RunPage([&] {
            EXPECT_EQ(IsDlgButtonChecked(Page(), CPropertyPageConnections::kIdleCheck) == BST_CHECKED,
                      c.before != 0)
                << c.name;
            if (c.tap) {
                EXPECT_TRUE(TestDriver::TapControl(Page(), CPropertyPageConnections::kIdleCheck)) << c.name;
            }
            const bool on = IsDlgButtonChecked(Page(), CPropertyPageConnections::kIdleCheck) == BST_CHECKED;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(Page(), CPropertyPageConnections::kSecondsEdit)), on)
                << c.name;
            if (c.seconds != nullptr) {
                const HWND edit = GetDlgItem(Page(), CPropertyPageConnections::kSecondsEdit);
                // In the last case the box is off and the page has the field disabled. It is
                // enabled by hand so that the text can be typed anyway.
                EnableWindow(edit, true);
                SetFocus(edit);
                // Emptied first, so that the typed digits replace the old number and aren't added
                // to it.
                SetDlgItemText(Page(), CPropertyPageConnections::kSecondsEdit, L"");
                TestDriver::TypeText(c.seconds);
            }
            // Still inside the step, before the soft key: settings are written when the sheet
            // closes, not on the tap.
            EXPECT_EQ(Store().GetDWORD(Settings::kActivateIdle), c.before)
                << "nothing stored yet: " << c.name;
        });
        // Checked after the sheet has closed, as arming and forgetting belong to storing the
        // settings.
        EXPECT_EQ(page->armed, c.armed) << c.name;
        EXPECT_EQ(page->forgotten, c.forgotten) << c.name;
        EXPECT_EQ(PendingIdleChecks(), c.pending) << c.name;
        EXPECT_EQ(Store().GetDWORD(Settings::kSecondsIdle), c.storedSeconds) << c.name;
    }
}

TEST_F(ConnectionsPageTest, ATapOnTheConnectedCellConnectsAndTheCellTurnsGreenWithTheStatusChange) {
    RunPage([&] {
        const int row = RowOf(L"Internet");
        ASSERT_GE(row, 0);
        EXPECT_EQ(Cell(row, CPropertyPageConnections::kColumnName),
                  CPropertyPageConnections::kNameBackground);
        EXPECT_EQ(Cell(row, CPropertyPageConnections::kColumnEnabled), CPropertyPageConnections::kOnColour);
        EXPECT_EQ(Cell(row, CPropertyPageConnections::kColumnConnected),
                  CPropertyPageConnections::kOffColour);
        ASSERT_TRUE(TestDriver::TapListCell(List(), row, CPropertyPageConnections::kColumnConnected));
        // The tap on the list passes the focus on to the combo.
        EXPECT_EQ(GetFocus(), Combo());
        // Connecting doesn't finish within the tap, so the test waits for the platform to report
        // the entry as up.
        ASSERT_TRUE(WaitFor([] { return IsUp(L"Internet"); }));
        // What the main window does with the connection service's notice.
        connections.NewEvent();
        TestDriver::RunUntilIdle();
        // The row is looked up again, since the status change may have refilled the list.
        EXPECT_EQ(Cell(RowOf(L"Internet"), CPropertyPageConnections::kColumnConnected),
                  CPropertyPageConnections::kOnColour);
        EXPECT_EQ(Cell(RowOf(kGprs), CPropertyPageConnections::kColumnConnected),
                  CPropertyPageConnections::kOffColour);

        // The enabled switch changes at once.
        ASSERT_TRUE(TestDriver::TapListCell(List(), RowOf(kGprs), CPropertyPageConnections::kColumnEnabled));
        EXPECT_FALSE(Entry(kGprs)->enabled);
        EXPECT_EQ(Cell(RowOf(kGprs), CPropertyPageConnections::kColumnEnabled),
                  CPropertyPageConnections::kOffColour);
    });
    const std::wstring path =
        std::wstring(plat::kConnMgrProvidersKey) + L"\\" + plat::kFreshProviderNetworkKey + L"\\" + kGprs;
    // The switch was stored in the registry, which TearDown leaves alone, so it is turned on again
    // for the tests that follow.
    plat::RegistrySetDWORD(plat::RegRoot::HKLM, path, plat::kProviderEnabledValue, 1);
}

TEST_F(ConnectionsPageTest, ATapTogglesTheEntryItsRowNamesAfterTheManagersListWasRebuilt) {
    Add(L"Work");
    RunPage([&] {
        // The rows are GPRS 0, Internet 1, Work 2.
        ASSERT_EQ(RowOf(L"Internet"), 1);
        ASSERT_EQ(RowOf(L"Work"), 2);
        UpdateWindow(List());
        // The manager rebuilds its list (a connection event) before the page hears of it.
        Remove(kGprs);
        connections.EnumEntries();
        // The manager now has Internet at 0 and Work at 1, while the screen still has Internet in
        // row 1. Taking the row as an index into the manager's list would toggle Work.
        ASSERT_TRUE(TestDriver::TapListCell(List(), 1, CPropertyPageConnections::kColumnAlwaysOn));
        EXPECT_TRUE(Entry(L"Internet")->alwaysOn);
        EXPECT_FALSE(Entry(L"Work")->alwaysOn);

        // An entry that is gone is not toggled: the list is only refreshed.
        Remove(L"Work");
        connections.EnumEntries();
        // The page hasn't refreshed yet, so the row of the removed entry can still be tapped.
        const int work = RowOf(L"Work");
        ASSERT_GE(work, 0);
        ASSERT_TRUE(TestDriver::TapListCell(List(), work, CPropertyPageConnections::kColumnEnabled));
        EXPECT_EQ(RowOf(L"Work"), -1);
        // Only Internet is left of the three.
        EXPECT_EQ(page->GetRows().size(), 1u);
    });
}

TEST_F(ConnectionsPageTest, TrafficShowsInWholeKilobytes) {
    // Just under 1024 bytes gives 0 and 2048 gives 2: the part of a kilobyte is cut off, not
    // rounded up.
    for (const auto& [bytes, kilobytes] : {std::pair{1023u, 0}, std::pair{2048u, 2}}) {
        RunPage([&, bytes = bytes, kilobytes = kilobytes] {
            connections.SetEntryTraffic(0, std::nullopt, bytes);
            // The refresh listener's call after an idle check; it only posts.
            page->Notify(0, 0);
            TestDriver::RunUntilIdle();
            EXPECT_EQ(GetDlgItemText(Page(), CPropertyPageConnections::kTrafficLabel),
                      plat::Format(T(L"TRAFFIC"), kilobytes));
        });
    }
}

TEST_F(ConnectionsPageTest, StatusChangesFromAnotherThreadOnlyPostAndThePageDrawsItsOwnCopy) {
    RunPage([&] {
        constexpr int kChanges = 300;
        // Written by the phone thread and read by both loops, so it has to be atomic. It goes up
        // only after a round is complete.
        std::atomic<int> fired{0};
        std::thread phone([&] {
            for (; fired < kChanges; ++fired) {
                connections.EnumEntries();
                connections.FireStatusChanged(0);
            }
        });
        // This thread keeps painting while the other rebuilds the manager's list, which is when
        // drawing from that list directly would collide with the rebuild.
        while (fired < kChanges) {
            InvalidateRect(List(), nullptr, true);
            TestDriver::RunUntilIdle();
        }
        phone.join();
        // The last posts may have come after the loop's final pass, so they are handled once more
        // before the rows are checked.
        TestDriver::RunUntilIdle();
        // Still one row per entry after 300 refreshes: each one replaces the rows and adds none.
        EXPECT_EQ(page->GetRows().size(), 2u);
        EXPECT_EQ(Cell(RowOf(L"Internet"), CPropertyPageConnections::kColumnEnabled),
                  CPropertyPageConnections::kOnColour);
    });
    // The page is gone from the screen: posts to its window fail quietly.
    connections.FireStatusChanged(0);
    TestDriver::RunUntilIdle();
}

} // namespace

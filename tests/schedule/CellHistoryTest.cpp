// Tests of the cell history: its bound and order, the places its entries resolve to by the location mode,
// re-resolution after the data changed, and its listeners; also the location manager's look-ups.
#include "schedule/CellHistory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "LocationFixture.h"
#include "platform/core/Event.h"
#include "schedule/RilMgr.h"

namespace schedule_test {
namespace {

// Feeds made-up cell and area numbers into a bounded history and compares what it keeps, what it
// tells its listener and which place an entry resolves to. The bindings go through the fixture's
// in-folder database, so a test sets up places and bindings, adds a cell, then reads the entry
// back. Resolution is remembered per entry, which is why the tests that change a binding or the
// mode call InvalidatePlaces before they expect a new answer. The last test asks the location
// manager directly instead of the history.
constexpr int kCell = 1001;
constexpr int kLac = 20;

class CountListener : public ICellHistoryListener {
public:
    void OnEntryCount(int count) override { counts.push_back(count); }
    std::vector<int> counts;
};

class CellHistoryTest : public LocationFixture {
protected:
    void SetUp() override {
        LocationFixture::SetUp();
        // AddPlace, BindLac and BindCell go through m_db, which stays null until this call, so it
        // must come before any of them.
        OpenDatabase();
    }
};

struct BoundCase {
    unsigned maximum;
    int additions;
    std::vector<int> cellIds; // newest first
    std::vector<int> told;
};

TEST_F(CellHistoryTest, KeepsAtMostItsBoundNewestFirst) {
    // With a bound of 3 and four additions, cell 1 is dropped when cell 4 arrives. The count told
    // therefore runs 1, 2, 3, 3: an addition that leaves the count unchanged is still reported. A
    // bound of 0 keeps nothing, yet the listener hears 0.
    const BoundCase cases[] = {
        {3, 4, {4, 3, 2}, {1, 2, 3, 3}},
        {1, 2, {2}, {1, 1}},
        {0, 1, {}, {0}},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.maximum);
        CCellHistory history(c.maximum);
        CountListener listener;
        history.AddListener(&listener);
        for (int i = 1; i <= c.additions; ++i)
            history.AddCell(i, kLac);
        std::vector<int> cellIds;
        for (int i = 0; i < history.GetCount(); ++i)
            cellIds.push_back(history.GetEntry(i)->GetCellId(false));
        EXPECT_EQ(c.cellIds, cellIds);
        EXPECT_EQ(c.told, listener.counts);
        // The index equal to the count is one past the oldest entry and gives an empty optional.
        EXPECT_FALSE(history.GetEntry(history.GetCount()).has_value());
    }
}

TEST_F(CellHistoryTest, EachEntryTakesThePlaceOfItsKeyByTheLocationMode) {
    struct Case {
        const char* name;
        uint32_t mode;
        bool bindCell;
        bool bindLac;
        int placeId; // 1 = the place bound, 0 = default
        std::wstring placeName;
    };
    const int home = AddPlace(L"Home");
    const Case cases[] = {
        {"LAC bound", 0, false, true, home, L"Home"},
        {"LAC mode ignores cells", 0, true, false, 0, L"Unknown place"},
        {"cell bound", 1, true, false, home, L"Home"},
        {"nothing bound", 1, false, false, 0, L"Unknown place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the bindings of the previous case are removed. The
        // place itself stays, which keeps the key in home valid.
        m_db->GetCells()->DeleteAll();
        m_db->GetLACs()->DeleteAll();
        SetSetting(Settings::kLocationMode, c.mode);
        if (c.bindCell)
            BindCell(kCell, home);
        if (c.bindLac)
            BindLac(kLac, home);
        CCellHistory history(5);
        history.AddCell(kCell, kLac);
        auto entry = history.GetEntry(0);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(c.placeId, entry->GetPlaceId());
        EXPECT_EQ(c.placeName, entry->GetPlaceName());
    }
}

TEST_F(CellHistoryTest, ABindingToAMissingPlaceLeavesTheEntryUnresolved) {
    // No place with key 99 was inserted. This differs from having no binding, which resolves to
    // the default place 0.
    BindLac(kLac, 99);
    CCellHistory history(5);
    history.AddCell(kCell, kLac);
    EXPECT_EQ(CCellHistoryEntry::kPlaceNotResolved, history.GetEntry(0)->GetPlaceId());
}

TEST_F(CellHistoryTest, AfterInvalidationTheNewBindingIsRead) {
    CCellHistory history(5);
    history.AddCell(kCell, kLac);
    ASSERT_EQ(0, history.GetEntry(0)->GetPlaceId());

    const int work = AddPlace(L"Work");
    BindLac(kLac, work);
    EXPECT_EQ(0, history.GetEntry(0)->GetPlaceId()); // resolved entries are kept until invalidated
    history.InvalidatePlaces();
    EXPECT_EQ(L"Work", history.GetEntry(0)->GetPlaceName());
}

TEST_F(CellHistoryTest, AModeSwitchIsFollowedByTheNextResolution) {
    const int home = AddPlace(L"Home");
    BindCell(kCell, home);
    CCellHistory history(5);
    history.AddCell(kCell, kLac);
    // The mode has not been set yet, so the cell binding is ignored and the entry resolves to the
    // default place. Reading it here also makes the entry resolved, which the invalidation below
    // has to undo.
    ASSERT_EQ(0, history.GetEntry(0)->GetPlaceId());

    SetSetting(Settings::kLocationMode, 1);
    history.InvalidatePlaces();
    EXPECT_EQ(home, history.GetEntry(0)->GetPlaceId());
}

TEST_F(CellHistoryTest, ClearEmptiesAndTellsTheListenersZeroEvenWhenEmpty) {
    CCellHistory history(5);
    CountListener listener;
    history.AddListener(&listener);
    // Clearing an empty history accounts for the first 0 in the expected counts.
    history.Clear();
    history.AddCell(kCell, kLac);
    history.Clear();
    EXPECT_EQ(0, history.GetCount());
    EXPECT_EQ((std::vector<int>{0, 1, 0}), listener.counts);

    history.RemoveListener(&listener);
    history.AddCell(kCell, kLac);
    EXPECT_EQ((std::vector<int>{0, 1, 0}), listener.counts);
}

// A listener told on the radio's thread may need the GUI thread while that thread removes another
// listener: the removal must not wait for it.
TEST_F(CellHistoryTest, RemovingAListenerDoesNotWaitForAnotherListenersCall) {
    CCellHistory history(5);
    CountListener other;
    std::promise<void> otherRemoved;
    std::future<void> removedSeen = otherRemoved.get_future();
    plat::Event entered(true, false);
    std::atomic<bool> sawRemoval{false};
    class WaitingListener : public ICellHistoryListener {
    public:
        explicit WaitingListener(std::function<void()> call) : m_call(std::move(call)) {}
        void OnEntryCount(int) override { m_call(); }

    private:
        std::function<void()> m_call;
    } waiting([&] {
        entered.Set();
        // Bounded, so that the deadlock shows as a failure.
        sawRemoval = removedSeen.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    });
    history.AddListener(&waiting);
    history.AddListener(&other);
    std::thread adding([&] { history.AddCell(kCell, kLac); });
    entered.Wait();
    history.RemoveListener(&other);
    otherRemoved.set_value();
    adding.join();
    EXPECT_TRUE(sawRemoval);
    EXPECT_TRUE(other.counts.empty());
    history.RemoveListener(&waiting);
}

TEST_F(CellHistoryTest, TheLocationManagerFindsThePlaceOfTheCurrentKey) {
    const int home = AddPlace(L"Home");
    BindLac(kLac, home);
    BindLac(30, 99); // bound to a place that is gone
    CRilMgr manager;
    struct Case {
        int lac;
        bool known;
        int placeId;
        std::wstring name;
    };
    // Known means that the area code has a binding, not that its place exists. Code 30 is known
    // and yields key 99 with an empty name, while the unbound 40 is unknown and leaves key -1.
    for (const Case& c :
         {Case{kLac, true, home, L"Home"}, Case{30, true, 99, L""}, Case{40, false, -1, L""}}) {
        SCOPED_TRACE(c.lac);
        manager.SetLac(c.lac);
        EXPECT_EQ(c.known, manager.IsLocationKnown());
        CStrPlace place;
        EXPECT_EQ(c.known, manager.GetPlaceOfLocation(place));
        EXPECT_EQ(c.placeId, place.GetKey());
        EXPECT_EQ(c.name, place.GetName());
    }
}

} // namespace
} // namespace schedule_test

// The radio interface: replies with the records' layout, failures without data, and notices when
// the serving cell or the signal changes.
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/device/Ril.h"
#include "tests/platform/device/PhoneFixture.h"

namespace plat::test {
namespace {

// The tests change the simulated phone's state and check what one client of the radio interface
// hears about it. The two callbacks registered in SetUp copy replies into m_results and notices
// into m_notices, under one lock. Take settles the phone and then empties one of these lists, so
// an assertion sees just what came since the list was last taken. The payloads are then checked as
// raw 32-bit words at fixed offsets, which pins the records' layout and not just their field
// values.
struct Received {
    uint32_t code = 0;
    int32_t command = 0;
    std::vector<uint8_t> data;
};

// Copying with memcpy works at offsets of any alignment. Nothing checks the range, so data must
// hold at least offset + 4 bytes.
uint32_t Word(const std::vector<uint8_t>& data, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, data.data() + offset, sizeof(value));
    return value;
}

class RilTest : public PhoneFixture {
protected:
    void SetUp() override {
        PhoneFixture::SetUp();
        // The starting cell, 1001 in area 20, is in place before the client registers; the tests
        // expect these numbers back.
        Change([](PhoneState& s) {
            s.cellId = 1001;
            s.lac = 20;
        });
        Settle();
        auto onResult = [this](uint32_t code, int32_t command, const void* data, uint32_t size, uintptr_t) {
            Keep(m_results, code, command, data, size);
        };
        auto onNotify = [this](uint32_t code, const void* data, uint32_t size, uintptr_t) {
            Keep(m_notices, code, 0, data, size);
        };
        ASSERT_EQ(0, RIL_Initialize(1, onResult, onNotify, kRilNotifyClassNetwork | kRilNotifyClassRadioState,
                                    0, &m_ril));
    }
    void TearDown() override {
        RIL_Deinitialize(m_ril);
        PhoneFixture::TearDown();
    }
    // Copies the bytes during the callback, so nothing depends on the pointer afterwards. A null
    // pointer is stored as an empty vector whatever the size says, which is how a failure without
    // data is recognised.
    void Keep(std::vector<Received>& into, uint32_t code, int32_t command, const void* data, uint32_t size) {
        std::lock_guard lock(m_lock);
        const auto* bytes = static_cast<const uint8_t*>(data);
        into.push_back(
            {code, command, bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{}});
    }
    // Settle has to come before the lock: Keep needs the same lock to store whatever is still on
    // its way. The exchange leaves the list empty for the next step.
    std::vector<Received> Take(std::vector<Received>& from) {
        Settle();
        std::lock_guard lock(m_lock);
        return std::exchange(from, {});
    }
    // Takes the whole list and drops the notices with other codes, so a second call for another
    // code after the same change would find nothing.
    std::vector<Received> NoticesOf(uint32_t code) {
        std::vector<Received> all = Take(m_notices), chosen;
        for (Received& r : all)
            if (r.code == code)
                chosen.push_back(std::move(r));
        return chosen;
    }

    HRil m_ril = 0;
    std::mutex m_lock;
    std::vector<Received> m_results; // guarded by m_lock
    std::vector<Received> m_notices; // guarded by m_lock
};

TEST_F(RilTest, CellTowerReplyCarriesTheLacAndCellAtTheirOffsets) {
    // The positive return value is the command's number, not the answer. The answer comes through
    // onResult and carries the same number, which ties the two together.
    int32_t command = RIL_GetCellTowerInfo(m_ril);
    ASSERT_GT(command, 0);
    std::vector<Received> results = Take(m_results);
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(kRilResultOk, results[0].code);
    EXPECT_EQ(command, results[0].command);
    ASSERT_EQ(sizeof(RilCellTowerInfo), results[0].data.size());
    EXPECT_EQ(20u, Word(results[0].data, 16));
    EXPECT_EQ(1001u, Word(results[0].data, 20));
}

TEST_F(RilTest, RequestsWithoutRadioOrCoverageFailWithoutData) {
    struct Case {
        const char* name;
        int equipment;
        int coverage;
    };
    // Each case sets both fields, so the second one switches the radio back on and fails for lack
    // of coverage alone.
    const Case cases[] = {{"radio off", kEquipStateMinimum, 1}, {"no coverage", kEquipStateFull, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Change([&](PhoneState& s) {
            s.equipmentState = c.equipment;
            s.coverage = c.coverage;
        });
        // The request is still accepted with a positive number; the failure shows in the reply.
        ASSERT_GT(RIL_GetCellTowerInfo(m_ril), 0);
        std::vector<Received> results = Take(m_results);
        ASSERT_EQ(1u, results.size());
        EXPECT_NE(kRilResultOk, results[0].code);
        EXPECT_TRUE(results[0].data.empty());
    }
}

TEST_F(RilTest, SignalReplyHoldsStrengthAndRange) {
    ASSERT_GT(RIL_GetSignalQuality(m_ril), 0);
    std::vector<Received> results = Take(m_results);
    ASSERT_EQ(1u, results.size());
    ASSERT_EQ(sizeof(RilSignalQuality), results[0].data.size());
    EXPECT_EQ(kRilSignalHasStrength | kRilSignalHasRange, Word(results[0].data, 4));
    // Negative levels are compared as unsigned words: -82 is stored as 4294967214. The strength at
    // offset 8 is followed by the low and high ends of the range, -113 and -51.
    EXPECT_EQ(static_cast<uint32_t>(-82), Word(results[0].data, 8));
    EXPECT_EQ(static_cast<uint32_t>(-113), Word(results[0].data, 12));
    EXPECT_EQ(static_cast<uint32_t>(-51), Word(results[0].data, 16));
}

TEST_F(RilTest, AMoveWhileRegisteredIsNoticedOnce) {
    // Drops whatever was noticed up to here, so the count below belongs to the move alone.
    Take(m_notices);
    Change([](PhoneState& s) { s.cellId = 1002; });
    std::vector<Received> moves = NoticesOf(kRilNotifyLocationUpdate);
    ASSERT_EQ(1u, moves.size());
    // The notice has its own layout: area at offset 4 and cell at 8, where the reply to a request
    // has them at 16 and 20.
    EXPECT_EQ(20u, Word(moves[0].data, 4));
    EXPECT_EQ(1002u, Word(moves[0].data, 8));

    // A change that has nothing to do with the cell must not repeat the location notice.
    Change([](PhoneState& s) { s.batteryPercent = 10; });
    EXPECT_TRUE(NoticesOf(kRilNotifyLocationUpdate).empty());
}

TEST_F(RilTest, NoMoveIsNoticedWhileTheRadioIsOffButTheReturnIs) {
    // Nothing is dropped first, so the empty result also covers switching the radio off.
    Change([](PhoneState& s) { s.equipmentState = kEquipStateMinimum; });
    Change([](PhoneState& s) { s.cellId = 2002; });
    EXPECT_TRUE(NoticesOf(kRilNotifyLocationUpdate).empty());

    // Switching on gives a single notice, with the cell reached in the meantime, 2002.
    Change([](PhoneState& s) { s.equipmentState = kEquipStateFull; });
    std::vector<Received> moves = NoticesOf(kRilNotifyLocationUpdate);
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(2002u, Word(moves[0].data, 8));
}

TEST_F(RilTest, SignalChangesAreNoticedAndDeinitialisedClientsHearNothing) {
    Take(m_notices);
    Change([](PhoneState& s) { s.signalStrength = -60; });
    std::vector<Received> signal = NoticesOf(kRilNotifySignalQuality);
    ASSERT_EQ(1u, signal.size());
    EXPECT_EQ(static_cast<uint32_t>(-60), Word(signal[0].data, 8));

    RIL_Deinitialize(m_ril);
    Change([](PhoneState& s) { s.cellId = 3003; });
    // Taken without a filter: after the client is gone, no notice of any kind may arrive.
    EXPECT_TRUE(Take(m_notices).empty());
    EXPECT_EQ(kRilErrInvalidHandle, RIL_GetCellTowerInfo(m_ril));
}

TEST_F(RilTest, WithoutCoverageTheSignalIsTheWeakestAndItsLossAndReturnAreNoticed) {
    Take(m_notices);
    Change([](PhoneState& s) { s.coverage = 0; });
    std::vector<Received> signal = NoticesOf(kRilNotifySignalQuality);
    ASSERT_EQ(1u, signal.size());
    EXPECT_EQ(static_cast<uint32_t>(-113), Word(signal[0].data, 8));
    // Without coverage the signal request still brings data, holding the bottom of the range,
    // while a cell tower request in the same state fails without data.
    ASSERT_GT(RIL_GetSignalQuality(m_ril), 0);
    std::vector<Received> results = Take(m_results);
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(static_cast<uint32_t>(-113), Word(results[0].data, 8));

    // The state's own strength was never changed, so the notice on return shows -82 again.
    Change([](PhoneState& s) { s.coverage = 1; });
    signal = NoticesOf(kRilNotifySignalQuality);
    ASSERT_EQ(1u, signal.size());
    EXPECT_EQ(static_cast<uint32_t>(-82), Word(signal[0].data, 8));
}

} // namespace
} // namespace plat::test

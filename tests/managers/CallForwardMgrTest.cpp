// Tests of CCallForwardMgr: forwarding on and off through the line with the request's own number, the
// line closed after each request, refused numbers, failing answers and the forward list's layout.
#include "managers/CallForwardMgr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ChangeMgrFixture.h"
#include "platform/device/Telephony.h"

namespace changetest {
namespace {

constexpr const wchar_t* kNumber = L"+34600111222";

class CallForwardMgrTest : public ChangeMgrFixture {
protected:
    void Request(CCallForwardMgr& manager, int on, const std::wstring& number) {
        const int before = manager.GetExecutedCount();
        manager.RequestForward(on, number, 0);
        RunUntilIdle(manager, before);
    }
    void ExpectLineClosed() {
        EXPECT_EQ(plat::OpenLines(), 0);
        EXPECT_EQ(plat::OpenLineApplications(), 0);
    }
};

TEST_F(CallForwardMgrTest, OnLeavesTheNumberOnTheLineAndClosesIt) {
    CCallForwardMgr manager;
    Request(manager, 1, kNumber);
    EXPECT_EQ(Phone().State().forwardOn, 1);
    EXPECT_EQ(Phone().State().forwardNumber, kNumber);
    ExpectLineClosed();
    EXPECT_EQ(Cursor(), (std::vector<bool>{true, false}));
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusNotRead);
}

TEST_F(CallForwardMgrTest, OffCancelsForwardingWithoutANumber) {
    Change([](plat::PhoneState& s) {
        s.forwardOn = 1;
        s.forwardNumber = kNumber;
    });
    CCallForwardMgr manager;
    Request(manager, 0, L"");
    EXPECT_EQ(Phone().State().forwardOn, 0);
    EXPECT_EQ(Phone().State().forwardNumber, L"");
    ExpectLineClosed();
}

TEST_F(CallForwardMgrTest, EachRequestForwardsToItsOwnNumber) {
    CCallForwardMgr manager;
    const int before = manager.GetExecutedCount();
    manager.RequestForward(1, L"111", 0);
    manager.RequestForward(1, L"222", 0);
    RunUntilIdle(manager, before, 2);
    EXPECT_EQ(Phone().State().forwardNumber, L"222");
    ExpectLineClosed();
}

struct RefusedCase {
    const char* name;
    const wchar_t* number;
};

class RefusedNumberTest : public CallForwardMgrTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNumberTest, IsLoggedAndNothingIsForwarded) {
    Change([](plat::PhoneState& s) { s.forwardNumber = L"555"; });
    CCallForwardMgr manager;
    Request(manager, 1, GetParam().number);
    EXPECT_EQ(Phone().State().forwardOn, 0);
    EXPECT_EQ(Phone().State().forwardNumber, L"555");
    bool logged = false;
    for (const auto& event : m_hooks.Events())
        logged = logged || event.resume == L"Call forwarding: refused";
    EXPECT_TRUE(logged);
    EXPECT_TRUE(Cursor().empty()) << "no line was asked";
}

INSTANTIATE_TEST_SUITE_P(Numbers, RefusedNumberTest,
                         ::testing::Values(RefusedCase{"TwentyCharacters", L"+3460011122233344455"},
                                           RefusedCase{"Separator", L"12;34"},
                                           RefusedCase{"PlusInside", L"34+600"}, RefusedCase{"Empty", L""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallForwardMgrTest, NineteenCharactersAreForwardedWhole) {
    CCallForwardMgr manager;
    Request(manager, 1, L"+346001112223334445");
    EXPECT_EQ(Phone().State().forwardNumber, L"+346001112223334445");
}

struct FailingCase {
    const char* name;
    void (*setup)(plat::PhoneState&);
    const wchar_t* traced;
};

class FailingReplyTest : public CallForwardMgrTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingReplyTest, IsTracedByNameAndChangesNothing) {
    Change(GetParam().setup);
    CCallForwardMgr manager;
    Request(manager, 1, kNumber);
    EXPECT_EQ(Phone().State().forwardOn, 0);
    EXPECT_TRUE(Traced(GetParam().traced));
    ExpectLineClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailingReplyTest,
    ::testing::Values(FailingCase{"FaultNumber",
                                  [](plat::PhoneState& s) {
                                      s.failForward = static_cast<int>(plat::kLineErrResourceUnavail);
                                  },
                                  L"LINEERR_RESOURCEUNAVAIL"},
                      FailingCase{"RadioOff",
                                  [](plat::PhoneState& s) { s.equipmentState = plat::kEquipStateMinimum; },
                                  L"LINEERR_OPERATIONFAILED"},
                      FailingCase{"Unregistered", [](plat::PhoneState& s) { s.registrationWanted = 0; },
                                  L"LINEERR_OPERATIONFAILED"},
                      FailingCase{"LineDoesNotOpen",
                                  [](plat::PhoneState& s) {
                                      s.failLineOpenError = static_cast<int>(plat::kLineErrResourceUnavail);
                                  },
                                  L"lineOpen LINEERR_RESOURCEUNAVAIL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallForwardMgrTest, ForwardListHasTheNumberAtItsOffset) {
    const std::vector<uint8_t> list = CCallForwardMgr::BuildForwardList(kNumber);
    ASSERT_EQ(list.size(), 97u);
    auto u32 = [&](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, list.data() + at, sizeof(value));
        return value;
    };
    EXPECT_EQ(u32(0), 97u);
    EXPECT_EQ(u32(4), 1u);
    EXPECT_EQ(u32(8), plat::kLineForwardModeUnconditional);
    EXPECT_EQ(u32(24), 40u);
    EXPECT_EQ(u32(28), 56u);
    std::wstring number;
    for (size_t at = 56; list[at] != 0 || list[at + 1] != 0; at += 2)
        number.push_back(static_cast<wchar_t>(list[at] | (list[at + 1] << 8)));
    EXPECT_EQ(number, kNumber);
}

TEST_F(CallForwardMgrTest, NamesOfItsValues) {
    CCallForwardMgr manager;
    EXPECT_EQ(manager.GetName(), L"Call forwarding");
    EXPECT_EQ(manager.GetStatusName(1), L"on");
    EXPECT_EQ(manager.GetStatusName(0), L"off");
}

} // namespace
} // namespace changetest

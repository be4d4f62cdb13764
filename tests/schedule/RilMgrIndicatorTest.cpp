// Tests of the location manager's indicator hook: replacing it waits for a call in progress.
#include "schedule/RilMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "foundation/AppHooks.h"

namespace {

TEST(RilMgrIndicatorTest, ClearingTheHookWaitsForACallInProgress) {
    AppHooks hooks;
    hooks.hasMainWindow = [] { return true; };
    AppHooks::Install(hooks);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> cleared{false};
    std::atomic<bool> clearedDuringCall{false};
    CRilMgr::SetIndicatorHook([&](CRilMgr::Indicator) {
        entered.set_value();
        released.wait();
        // The owner of the hook would be gone now if clearing had not waited.
        clearedDuringCall = cleared.load();
    });

    std::thread radio([] { CRilMgr::RefreshSignalIndicator(); });
    entered.get_future().wait();
    std::thread owner([&] {
        CRilMgr::SetIndicatorHook(nullptr);
        cleared = true;
    });
    // Time for a clearing that does not wait to return.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release.set_value();
    radio.join();
    owner.join();

    EXPECT_FALSE(clearedDuringCall.load());
    EXPECT_TRUE(cleared.load());
    AppHooks::Reset();
}

TEST(RilMgrIndicatorTest, TheHookMayReplaceItselfFromInsideItsCall) {
    AppHooks hooks;
    hooks.hasMainWindow = [] { return true; };
    AppHooks::Install(hooks);
    int calls = 0;
    CRilMgr::SetIndicatorHook([&](CRilMgr::Indicator) {
        ++calls;
        CRilMgr::SetIndicatorHook(nullptr);
    });
    CRilMgr::RefreshBatteryIndicator();
    CRilMgr::RefreshBatteryIndicator();
    EXPECT_EQ(calls, 1);
    AppHooks::Reset();
}

} // namespace

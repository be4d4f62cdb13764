// ManagerFixture: a manager of the sound or Bluetooth side over a memory phone, with a virtual clock,
// recorded hooks, a memory store of timed notifications and a recording status listener.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/MemoryNotificationStore.h"
#include "foundation/OwnNotifications.h"
#include "platform/registry/DeviceDb.h"
#include "tests/foundation/RecordingHooks.h"
#include "tests/foundation/TempDeviceFolder.h"
#include "tests/managers/PhoneMgrFixture.h"
#include "tests/platform/device/PhoneFixture.h"

namespace managertest {

using phonetest::RecordingListener;

const std::map<std::wstring, std::wstring> kTexts{
    {L"EVENT_LOG_MGR_SPEAKER_NAME", L"Ringer"},
    {L"EVENT_LOG_MGR_SPEAKER_STATUS_OFF", L"off"},
    {L"EVENT_LOG_MGR_SPEAKER_STATUS_VIBRATE", L"vibrate"},
    {L"EVENT_LOG_MGR_SPEAKER_STATUS_ON", L"on"},
    {L"EVENT_LOG_MGR_BT_NAME", L"Bluetooth"},
    {L"EVENT_LOG_MGR_BT_STATUS_OFF", L"off"},
    {L"EVENT_LOG_MGR_BT_STATUS_CONNECTABLE", L"on"},
    {L"EVENT_LOG_MGR_BT_STATUS_DISCOVERABLE", L"discoverable"},
    {L"EVENT_LOG_MGR_CHANGED_STATUS_RESUME", L"%s: %s"},
    {L"EVENT_LOG_MGR_CHANGED_STATUS_DESCRIPTION", L"%s: %s -> %s"},
    {L"EVENT_LOG_MGR_UNKNOWN_STATUS", L"unknown"},
};

template <class Manager> class ManagerFixture : public plat::test::PhoneFixture {
protected:
    static constexpr auto kBound = std::chrono::seconds(60);

    void SetUp() override {
        PhoneFixture::SetUp();
        plat::DeviceDb::SetWatcherEnabled(false);
        OwnNotifications::SetStore(m_store);
    }
    void TearDown() override {
        Destroy();
        OwnNotifications::SetStore(nullptr);
        plat::DeviceDb::SetWatcherEnabled(true);
        PhoneFixture::TearDown();
    }

    Manager& Make() {
        m_manager = std::make_unique<Manager>();
        EXPECT_TRUE(m_manager->AddStatusListener(&m_listener));
        return *m_manager;
    }

    plat::VirtualClock& Clock() { return m_hooks.Clock(); }

    // Destroys the manager once it has settled. Its worker may still be in the pause after a last
    // command (the poll may have queued one) while the destructor waits for it: the clock moves enough
    // for that pause, but never near the worker's stop bound, past which a running command is let go.
    void Destroy() {
        if (!m_manager)
            return;
        Settle();
        std::atomic<bool> done{false};
        std::thread destroyer([&] {
            m_manager.reset();
            done = true;
        });
        constexpr int kMaxSteps = 40;
        for (int steps = 0; !done;) {
            if (steps < kMaxSteps && Clock().WaitForTimedWaiters(2, 1)) {
                Clock().AdvanceBy(100);
                ++steps;
            } else {
                std::this_thread::yield();
            }
        }
        destroyer.join();
    }

    // Moves the clock in steps while the code under test sleeps on it (beside the threads that always
    // do, such as a poll), until done() holds, bounded in real time. The clock never runs ahead of the
    // worker, so a poll cannot flood it.
    void PumpUntil(const std::function<bool()>& done, uint64_t stepMs = 100) {
        const auto bound = std::chrono::steady_clock::now() + kBound;
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), bound) << "condition never held";
            if (Clock().WaitForTimedWaiters(m_backgroundSleepers + 1, 1))
                Clock().AdvanceBy(stepMs);
        }
    }
    // The worker has run everything queued and the phone has delivered its changes.
    void Settle() {
        PumpUntil([&] { return m_manager->IsIdle() && Phone().WaitIdle(0); });
    }

    std::vector<std::wstring> OwnTimers() const {
        std::vector<std::wstring> timers;
        if (const auto own = OwnNotifications::List())
            for (const auto& entry : *own)
                timers.push_back(entry.arguments.value_or(L""));
        return timers;
    }
    void ArmTimer(int value) {
        m_manager->SetTimeLimitNotification(m_manager->GetId(), 30, value);
        ASSERT_EQ(OwnTimers().size(), 1u);
    }
    // The DEBUG entries of status changes.
    std::vector<std::wstring> ChangeEntries() const {
        std::vector<std::wstring> found;
        for (const auto& event : m_hooks.Events())
            if (event.severity == kSeverityDebug)
                found.push_back(event.description);
        return found;
    }

    TempDeviceFolder m_device;
    RecordingHooks m_hooks{kTexts};
    std::shared_ptr<MemoryNotificationStore> m_store = std::make_shared<MemoryNotificationStore>();
    RecordingListener m_listener;
    std::unique_ptr<Manager> m_manager;
    // Threads of the manager that sleep on the clock all the time (the ringer's poll).
    size_t m_backgroundSleepers = 0;
};

} // namespace managertest

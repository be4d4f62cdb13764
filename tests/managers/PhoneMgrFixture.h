// PhoneMgrFixture: a phone manager over a memory phone, a temporary device folder for its settings, a
// virtual clock, recorded hooks and boxes, and a wait until the manager, its worker and the phone settle.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "foundation/IStatusListener.h"
#include "foundation/MemoryNotificationStore.h"
#include "foundation/OwnNotifications.h"
#include "foundation/VornUtils.h"
#include "managers/MobilePhoneMgr.h"
#include "managers/PhoneMgrHooks.h"
#include "platform/device/Power.h"
#include "platform/device/Telephony.h"
#include "platform/registry/DeviceDb.h"
#include "tests/foundation/RecordingHooks.h"
#include "tests/foundation/TempDeviceFolder.h"
#include "tests/platform/device/PhoneFixture.h"

namespace phonetest {

const std::map<std::wstring, std::wstring> kTexts{
    {L"EVENT_LOG_MGR_PHONE_NAME", L"Phone"},
    {L"EVENT_LOG_MGR_PHONE_STATUS_ON", L"on"},
    {L"EVENT_LOG_MGR_PHONE_STATUS_OFF", L"off"},
    {L"EVENT_LOG_MGR_CHANGED_STATUS_RESUME", L"%s: %s"},
    {L"EVENT_LOG_MGR_CHANGED_STATUS_DESCRIPTION", L"%s: %s -> %s"},
    {L"UNKNOWN", L"unknown"},
    {L"ERROR UNLOCKING", L"The SIM refused the stored code"},
};

class RecordingListener : public IStatusListener {
public:
    using Call = std::tuple<int, int, int>; // status, manager, reason
    void StatusChanged(int status, int managerId, int reason) override {
        std::lock_guard lock(m_lock);
        m_calls.emplace_back(status, managerId, reason);
    }
    const std::wstring& GetName() override { return m_name; }
    std::vector<Call> Calls() const {
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    int CountReason(int reason) const {
        int count = 0;
        for (const Call& call : Calls())
            count += std::get<2>(call) == reason ? 1 : 0;
        return count;
    }

private:
    const std::wstring m_name = L"listener";
    mutable std::mutex m_lock;
    std::vector<Call> m_calls; // guarded by m_lock
};

class PhoneMgrFixture : public plat::test::PhoneFixture {
protected:
    // Real-time bound of a settle: generous, it only ends a test that would otherwise hang.
    static constexpr auto kSettleBound = std::chrono::seconds(60);

    void SetUp() override {
        PhoneFixture::SetUp();
        plat::DeviceDb::SetWatcherEnabled(false);
        OwnNotifications::SetStore(m_store);
        VornUtils::SetBoxHook([this](const std::wstring& text, const std::wstring&, unsigned) {
            std::lock_guard lock(m_lock);
            m_boxes.push_back(text);
            return VornUtils::kAnswerOk;
        });
        CPhoneMgrHooks hooks;
        hooks.clearManualBand = [this] { ++m_manualBandCleared; };
        hooks.clearLocationKey = [this] { ++m_locationCleared; };
        hooks.closePinWindow = [this] { ++m_pinWindowClosed; };
        hooks.exclamationBeep = [this] { ++m_beeps; };
        CPhoneMgrHooks::Install(std::move(hooks));
        plat::ClearPowerEvents();
    }
    void TearDown() override {
        if (m_manager)
            Settle();
        m_manager.reset();
        EXPECT_EQ(plat::OpenLineApplications(), 0);
        EXPECT_EQ(plat::OpenLines(), 0);
        CPhoneMgrHooks::Reset();
        VornUtils::SetBoxHook(nullptr);
        OwnNotifications::SetStore(nullptr);
        plat::DeviceDb::SetWatcherEnabled(true);
        PhoneFixture::TearDown();
    }

    CMobilePhoneMgr& Make() {
        m_manager = std::make_unique<CMobilePhoneMgr>();
        EXPECT_TRUE(m_manager->AddStatusListener(&m_listener));
        return *m_manager;
    }
    // A manager whose first read is done, so requests are judged on a known status.
    CMobilePhoneMgr& MakeRead() {
        CMobilePhoneMgr& manager = Make();
        manager.RefreshStatus(true);
        Settle();
        return manager;
    }

    // Moves the virtual clock while anything sleeps, until the worker is idle, no switch runs and the
    // phone has delivered everything; the same worker round seen twice around the phone's check.
    void Settle() {
        const auto bound = std::chrono::steady_clock::now() + kSettleBound;
        while (std::chrono::steady_clock::now() < bound) {
            if (m_hooks.Clock().WaitForTimedWaiters(1, 1))
                m_hooks.Clock().AdvanceBy(100);
            const int executed = m_manager->GetExecutedCount();
            if (!m_manager->IsIdle() || m_manager->IsOperationInProgress() || !Phone().WaitIdle(0))
                continue;
            if (m_manager->IsIdle() && m_manager->GetExecutedCount() == executed)
                return;
        }
        FAIL() << "the phone manager did not settle";
    }

    // Runs the clock until done() holds, bounded like Settle.
    template <class Done> void PumpUntil(Done done) {
        const auto bound = std::chrono::steady_clock::now() + kSettleBound;
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), bound) << "condition never held";
            if (m_hooks.Clock().WaitForTimedWaiters(1, 1))
                m_hooks.Clock().AdvanceBy(100);
        }
    }

    // Initialize on a thread of its own, the clock running: a refused PIN vibrates on the calling thread.
    void Initialize(CMobilePhoneMgr& manager) {
        std::atomic<bool> done{false};
        std::thread caller([&] {
            manager.Initialize();
            done = true;
        });
        PumpUntil([&] { return done.load(); });
        caller.join();
    }

    std::vector<std::wstring> Boxes() const {
        std::lock_guard lock(m_lock);
        return m_boxes;
    }
    std::vector<std::wstring> PowerEventNames() const {
        std::vector<std::wstring> names;
        for (const auto& event : plat::PowerEvents())
            names.push_back(event.what);
        return names;
    }
    std::vector<std::wstring> OwnTimers() const {
        std::vector<std::wstring> timers;
        const auto own = OwnNotifications::List();
        if (own)
            for (const auto& entry : *own)
                timers.push_back(entry.arguments.value_or(L""));
        return timers;
    }

    TempDeviceFolder m_device;
    RecordingHooks m_hooks{kTexts};
    std::shared_ptr<MemoryNotificationStore> m_store = std::make_shared<MemoryNotificationStore>();
    std::atomic<int> m_manualBandCleared{0};
    std::atomic<int> m_locationCleared{0};
    std::atomic<int> m_pinWindowClosed{0};
    std::atomic<int> m_beeps{0};
    RecordingListener m_listener;
    std::unique_ptr<CMobilePhoneMgr> m_manager;

private:
    mutable std::mutex m_lock;
    std::vector<std::wstring> m_boxes; // guarded by m_lock
};

} // namespace phonetest

// ChangeMgrFixture: what the managers that only apply changes (backlight, beam, power, call forwarding)
// are tested over: a memory phone, a temporary device folder for the registry and settings, a virtual
// clock, recorded hooks, boxes and traces, and a pump that runs the clock until a manager settles.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/AppHooks.h"
#include "foundation/MemoryNotificationStore.h"
#include "foundation/Mgr.h"
#include "foundation/OwnNotifications.h"
#include "platform/registry/DeviceDb.h"
#include "tests/foundation/RecordingHooks.h"
#include "tests/foundation/TempDeviceFolder.h"
#include "tests/platform/device/PhoneFixture.h"

namespace changetest {

const std::map<std::wstring, std::wstring> kTexts{
    {L"EVENT_LOG_MGR_BACKLIGHT_NAME", L"Backlight"},
    {L"EVENT_LOG_MGR_BEAM_NAME", L"Beam"},
    {L"EVENT_LOG_MGR_BEAM_STATUS_ON", L"on"},
    {L"EVENT_LOG_MGR_BEAM_STATUS_OFF", L"off"},
    {L"EVENT_LOG_MGR_CPU_NAME", L"Power state"},
    {L"EVENT_LOG_MGR_CALLFORWARD_NAME", L"Call forwarding"},
    {L"EVENT_LOG_MGR_CALLFORWARD_STATUS_ON", L"on"},
    {L"EVENT_LOG_MGR_CALLFORWARD_STATUS_OFF", L"off"},
    {L"EVENT_LOG_MGR_CALLFORWARD_REFUSED_RESUME", L"%s: refused"},
    {L"EVENT_LOG_MGR_CALLFORWARD_REFUSED_DESCRIPTION", L"%s: refused %s"},
    {L"EVENT_LOG_MGR_CHANGING_STATUS_RESUME", L"%s -> %s"},
    {L"EVENT_LOG_MGR_CHANGING_STATUS_DESCRIPTION", L"%s changes to %s"},
    {L"BACKLIGHT DIALOG NOT FOUND", L"no backlight dialog"},
};

class ChangeMgrFixture : public plat::test::PhoneFixture {
protected:
    static constexpr auto kSettleBound = std::chrono::seconds(60);

    void SetUp() override {
        PhoneFixture::SetUp();
        plat::DeviceDb::SetWatcherEnabled(false);
        // Time limits go to a store in memory: no launcher may start the program for a test.
        OwnNotifications::SetStore(m_store);
        AppHooks hooks = *AppHooks::Current();
        hooks.postTextBox = [this](const std::wstring& text, const std::wstring&) { Record(m_boxes, text); };
        hooks.trace = [this](int, const std::wstring& text) { Record(m_traces, text); };
        hooks.resolutionMode = [this] { return m_resolutionMode.load(); };
        hooks.setWaitCursor = [this](bool waiting) { Record(m_cursor, waiting); };
        AppHooks::Install(std::move(hooks));
    }
    void TearDown() override {
        OwnNotifications::SetStore(nullptr);
        plat::DeviceDb::SetWatcherEnabled(true);
        PhoneFixture::TearDown();
    }

    // Runs the clock until the manager has run `commands` more commands than before and is idle.
    void RunUntilIdle(CMgr& manager, int executedBefore, int commands = 1) {
        const auto bound = std::chrono::steady_clock::now() + kSettleBound;
        while (manager.GetExecutedCount() < executedBefore + commands || !manager.IsIdle()) {
            ASSERT_LT(std::chrono::steady_clock::now(), bound) << "the manager did not settle";
            // The clock moves only once the phone has delivered what it was asked, so a wait for the
            // line's answer never times out in virtual time while the answer is on its way.
            if (m_hooks.Clock().WaitForTimedWaiters(1, 1) && Phone().WaitIdle(0))
                m_hooks.Clock().AdvanceBy(100);
        }
        ASSERT_TRUE(Phone().WaitIdle());
    }
    // A change through the base's request, run to its end.
    void Force(CMgr& manager, int value) {
        const int before = manager.GetExecutedCount();
        manager.ForceStatus(value, 0, 0, 0);
        RunUntilIdle(manager, before);
    }

    std::vector<std::wstring> Boxes() const { return Copy(m_boxes); }
    std::vector<std::wstring> Traces() const { return Copy(m_traces); }
    std::vector<bool> Cursor() const { return Copy(m_cursor); }
    bool Traced(const std::wstring& part) const {
        for (const auto& trace : Traces())
            if (trace.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    TempDeviceFolder m_device;
    RecordingHooks m_hooks{kTexts};
    std::atomic<int> m_resolutionMode{1};
    std::shared_ptr<MemoryNotificationStore> m_store = std::make_shared<MemoryNotificationStore>();

private:
    template <class T> void Record(std::vector<T>& list, T value) {
        std::lock_guard lock(m_lock);
        list.push_back(std::move(value));
    }
    template <class T> std::vector<T> Copy(const std::vector<T>& list) const {
        std::lock_guard lock(m_lock);
        return list;
    }

    mutable std::mutex m_lock;
    std::vector<std::wstring> m_boxes;  // guarded by m_lock
    std::vector<std::wstring> m_traces; // guarded by m_lock
    std::vector<bool> m_cursor;         // guarded by m_lock
};

} // namespace changetest

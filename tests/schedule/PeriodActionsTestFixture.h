// PeriodActionsTestFixture: a fresh device folder and database with one place and period, recording
// managers that note when (on the virtual clock) each change reached them, and recorded hooks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/DB.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "data/TableActions.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/MemoryNotificationStore.h"
#include "foundation/Mgr.h"
#include "foundation/OwnNotifications.h"
#include "platform/device/TodayApplet.h"
#include "platform/registry/DeviceDb.h"
#include "schedule/PeriodActions.h"
#include "tests/foundation/RecordingHooks.h"
#include "tests/foundation/TempDeviceFolder.h"

namespace period_actions_test {

// Supplies the period-action tests with a stored place and period, managers that log changes
// instead of making them, and helpers to add actions and read back results. A test adds managers
// and actions, builds a CPeriodActions on the same database, starts it and pumps the virtual
// clock; RecordingMgr then writes into the shared AppliedLog. Log entries come from
// RecordingHooks, whose short texts below make them easy to compare. Lifetimes matter: the
// managers refer to the log, and the actions object holds a plain pointer to the database.
inline const std::map<std::wstring, std::wstring> kTexts{
    {L"EVENT_LOG_MGR_START_SCHEDULE_RESUME", L"start %s %s"},
    {L"EVENT_LOG_MGR_END_SCHEDULE_RESUME", L"end %s %s"},
    {L"EVENT_LOG_MGR_ACTION_SKIPPED_RESUME", L"skipped %s"},
    {L"EVENT_LOG_MGR_ACTION_OPEN_FILE_RESUME", L"opened %s"},
    {L"EVENT_LOG_MGR_ACTION_RING_TONE_RESUME", L"tone %s"},
    {L"EVENT_LOG_MGR_ACTION_THEME_RESUME", L"theme %s"},
};

struct Applied {
    // Tests also log changes made through a hook rather than a manager, under the id -1.
    int managerId;
    int value;
    uint64_t atMs; // virtual clock
};

// Every change the recording managers ran, in the order they ran.
class AppliedLog {
public:
    void Add(Applied applied) {
        // Tests poll Count while changes may still be arriving, so additions and reads share one
        // lock.
        std::lock_guard lock(m_lock);
        m_applied.push_back(applied);
    }
    std::vector<Applied> All() const {
        std::lock_guard lock(m_lock);
        // A copy is returned, so callers can index and search it without holding the lock.
        return m_applied;
    }
    size_t Count() const {
        std::lock_guard lock(m_lock);
        return m_applied.size();
    }

private:
    mutable std::mutex m_lock;
    std::vector<Applied> m_applied; // guarded by m_lock
};

class RecordingMgr : public CMgr {
public:
    RecordingMgr(int id, AppliedLog& log) : CMgr(id), m_testId(id), m_log(log) {}
    // Stopping has to happen here, while the overrides and m_log still exist. By the time the base
    // destructor runs, a pending change could no longer reach ForceStatusChild of this class.
    ~RecordingMgr() override { Stop(); }

    void Initialize() override {}
    int GetId() const override { return m_testId; }
    void RefreshStatusChild() override {}
    void ForceStatusChild(int newStatus, int) override {
        // The time is taken when the change is run, not when it was asked for, which is what makes
        // delays measurable.
        m_log.Add({m_testId, newStatus, plat::Clock::Get().MonotonicMs()});
    }
    void SwitchOn() override {}
    void HandleCommand(int, int) override {}
    std::wstring GetName() override { return L"mgr" + std::to_wstring(m_testId); }

private:
    const int m_testId;
    // The log must outlive the manager; the fixture declares m_applied before m_managers so that
    // it is destroyed later.
    AppliedLog& m_log;
};

class PeriodActionsTestFixture : public ::testing::Test {
protected:
    // The virtual clock starts on a Monday.
    static constexpr int kMonday = 1;

    void SetUp() override {
        // Keeps registry watches from running a watcher thread beside the virtual clock; TearDown
        // switches it back on for other tests.
        plat::DeviceDb::SetWatcherEnabled(false);
        OwnNotifications::SetStore(m_store);
        // Starts from a copy of the hooks in force, so replacing the vibration hook leaves the
        // others as they were.
        AppHooks hooks = *AppHooks::Current();
        hooks.vibrate = [this](int ms) {
            std::lock_guard lock(m_vibrateLock);
            m_vibrations.push_back(ms);
        };
        AppHooks::Install(std::move(hooks));
        m_db = std::make_unique<CDB>(m_device.Path() / "tavren.db");
        m_db->OpenDB();
        CStrPlace place(L"Office", L"", L"p.png", CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        CStrPeriod period;
        period.SetName(L"Morning");
        // The key is read after Insert, which assigns it; the same holds for m_periodId below.
        period.SetIdPlace(place.GetKey());
        period.SetBegin({2024, 1, 1, 1, 8, 5, 0, 0});
        period.SetEnd({2024, 1, 1, 1, 12, 30, 0, 0});
        m_db->GetPeriods()->Insert(period);
        m_periodId = period.GetKey();
    }
    void TearDown() override {
        plat::TodayApplet::Close();
        // Destroying the managers stops them, so it comes before the database and the notification
        // store are taken away.
        m_managers.clear();
        m_db.reset();
        OwnNotifications::SetStore(nullptr);
        plat::DeviceDb::SetWatcherEnabled(true);
    }

    void AddManagers(std::initializer_list<int> ids) {
        for (int id : ids)
            m_managers.push_back(std::make_unique<RecordingMgr>(id, m_applied));
    }
    void AddAction(int kind, int moment, int value, int mask = 0, std::wstring sz1 = {},
                   std::wstring sz2 = {}, int intOp3 = -1) {
        CStrAction action;
        action.SetId(kind);
        action.SetIdPeriod(m_periodId);
        action.SetType(moment);
        action.SetIntOp1(value);
        action.SetIntOp2(mask);
        action.SetIntOp3(intOp3);
        action.SetSzOp1(sz1);
        action.SetSzOp2(sz2);
        m_db->GetActions()->Insert(action);
    }
    std::unique_ptr<CPeriodActions> MakeActions(CPeriodActions::Hooks hooks = {}) {
        return std::make_unique<CPeriodActions>(std::move(hooks), m_db.get());
    }
    // Moves the virtual clock until count changes have run and every manager is idle again.
    void PumpUntilApplied(size_t count) {
        m_hooks.PumpUntil([&] { return m_applied.Count() >= count && AllIdle(); });
    }
    bool AnyApplied(int managerId) const {
        const auto applied = m_applied.All();
        return std::any_of(applied.begin(), applied.end(),
                           [managerId](const Applied& one) { return one.managerId == managerId; });
    }
    bool AllIdle() const {
        for (const auto& manager : m_managers)
            if (!manager->IsIdle())
                return false;
        return true;
    }
    std::vector<std::wstring> Resumes() const {
        std::vector<std::wstring> resumes;
        for (const auto& event : m_hooks.Events())
            if (event.category == CMgr::kCategorySchedule)
                resumes.push_back(event.resume);
        return resumes;
    }
    std::vector<int> Vibrations() {
        std::lock_guard lock(m_vibrateLock);
        return m_vibrations;
    }

    TempDeviceFolder m_device;
    RecordingHooks m_hooks{kTexts};
    std::shared_ptr<MemoryNotificationStore> m_store = std::make_shared<MemoryNotificationStore>();
    std::unique_ptr<CDB> m_db;
    int m_periodId = 0;
    AppliedLog m_applied;
    std::vector<std::unique_ptr<RecordingMgr>> m_managers;
    std::mutex m_vibrateLock;
    std::vector<int> m_vibrations; // guarded by m_vibrateLock
};

} // namespace period_actions_test

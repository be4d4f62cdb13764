// ScheduleTestFixture: a fresh device folder with a real database volume, a memory-backed phone, recorded
// application hooks over a virtual clock, timed notifications in memory and a box responder, for the
// schedule engine and the period editing.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "data/TableCell.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/MemoryNotificationStore.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/VornUtils.h"
#include "platform/registry/DeviceDb.h"
#include "schedule/CellHistory.h"
#include "tests/foundation/RecordingHooks.h"
#include "tests/foundation/TempDeviceFolder.h"
#include "tests/platform/device/PhoneFixture.h"

namespace schedule_test {

// Short texts in place of the translated ones, with the same placeholders, so that tests can
// compare complete messages such as "intersects %s" once filled in.
inline const std::map<std::wstring, std::wstring> kScheduleTexts{
    {L"FRAME 24 NOT POSSIBLE", L"whole day"},
    {L"PERIOD INTERSECTS", L"intersects %s"},
    {L"CONFIRM PERIOD SPLIT", L"split %s/%s"},
    {L"EVENT_LOG_MGR_START_SCHEDULE_RESUME", L"start %s %s"},
};

// Shared base of the schedule tests. Derived fixtures call its SetUp first and its TearDown last,
// because their objects use the database, the store and the clock held here.
class ScheduleTestFixture : public plat::test::PhoneFixture {
protected:
    struct Box {
        std::wstring text;
        unsigned type;
    };

    void SetUp() override {
        PhoneFixture::SetUp();
        // Registry watches must not add a watcher thread to the virtual clock's timed waiters.
        plat::DeviceDb::SetWatcherEnabled(false);
        // Replaces the device's notification store, so armed timers stay in memory, where a test
        // can list them.
        OwnNotifications::SetStore(m_store);
        // Message boxes are recorded and answered at once. The hook may be called from another
        // thread, hence the lock.
        VornUtils::SetBoxHook([this](const std::wstring& text, const std::wstring&, unsigned type) {
            std::lock_guard lock(m_boxLock);
            m_boxes.push_back({text, type});
            // Yes/no questions get the answer that the test has set in m_answer; other boxes get
            // OK.
            return (type & VornUtils::kBoxYesNo) != 0 ? m_answer.load() : VornUtils::kAnswerOk;
        });
        // The history is a singleton that outlives a test, so it is cleared here and again in
        // TearDown.
        CCellHistory::GetInstance()->Clear();
        m_db = std::make_unique<CDB>(m_device.Path() / "tavren.db");
        m_db->OpenDB();
    }
    // The database is closed before the hooks and the store are taken away. The box hook captures
    // this fixture and must not outlive it.
    void TearDown() override {
        CCellHistory::GetInstance()->Clear();
        m_db.reset();
        VornUtils::SetBoxHook(nullptr);
        OwnNotifications::SetStore(nullptr);
        plat::DeviceDb::SetWatcherEnabled(true);
        PhoneFixture::TearDown();
    }

    static void SetSetting(std::wstring_view name, uint32_t value) {
        CRegistrySettings::GetInstance()->SetDWORD(name, value);
    }
    static uint32_t GetSetting(std::wstring_view name) {
        return CRegistrySettings::GetInstance()->GetDWORD(name);
    }

    // Insert writes the new key into the record, which is why the key can be read from it
    // afterwards. Tests use this key and do not assume a number.
    int AddPlace(const std::wstring& name) {
        CStrPlace place(name, L"", L"p.png", CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        return place.GetKey();
    }
    void BindCell(int cellId, int placeId) {
        CStrCell cell;
        cell.SetValue(cellId);
        cell.SetPlace(placeId);
        m_db->GetCells()->Insert(cell);
    }
    // Builds a period without storing it. Just the hour and minute of the limits are set; an end
    // before the begin means a period that wraps midnight.
    static CStrPeriod MakePeriod(const std::wstring& name, int placeId, int beginHour, int beginMinute,
                                 int endHour, int endMinute) {
        CStrPeriod period;
        period.SetName(name);
        period.SetIdPlace(placeId);
        plat::SystemTime begin;
        begin.hour = static_cast<uint16_t>(beginHour);
        begin.minute = static_cast<uint16_t>(beginMinute);
        plat::SystemTime end;
        end.hour = static_cast<uint16_t>(endHour);
        end.minute = static_cast<uint16_t>(endMinute);
        period.SetBegin(begin);
        period.SetEnd(end);
        return period;
    }
    // Stores the period through the table and returns the key that Insert gave it.
    int InsertPeriod(const std::wstring& name, int placeId, int beginHour, int beginMinute, int endHour,
                     int endMinute) {
        CStrPeriod period = MakePeriod(name, placeId, beginHour, beginMinute, endHour, endMinute);
        m_db->GetPeriods()->Insert(period);
        return period.GetKey();
    }
    // Returns a copy made under the lock, so a test can examine it while another thread adds a
    // box.
    std::vector<Box> Boxes() const {
        std::lock_guard lock(m_boxLock);
        return m_boxes;
    }

    TempDeviceFolder m_device;
    RecordingHooks m_hooks{kScheduleTexts};
    std::shared_ptr<MemoryNotificationStore> m_store = std::make_shared<MemoryNotificationStore>();
    std::unique_ptr<CDB> m_db;
    // Yes unless a test changes it; atomic because the box hook may read it on another thread.
    std::atomic<int> m_answer{VornUtils::kAnswerYes};
    mutable std::mutex m_boxLock;
    std::vector<Box> m_boxes; // guarded by m_boxLock
};

} // namespace schedule_test

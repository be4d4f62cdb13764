// LocationFixture: a fresh device folder with the program's settings, a memory-backed phone, recorded
// hooks over a virtual clock and timed notifications in memory, for the location manager and the history.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrLAC.h"
#include "data/StrPlace.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePlaces.h"
#include "foundation/IStatusListener.h"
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

inline const std::map<std::wstring, std::wstring> kTexts{
    {L"EVENT_LOG_MGR_CHANGE_POS_RESUME", L"now %d/%d"},
    {L"EVENT_LOG_MGR_CHANGE_POS_DESCRIPTION", L"from %d/%d to %d/%d"},
    {L"UNKNOWN", L"Unknown place"},
};

// Records every status change it is told, with the thread-safe copies tests read.
class RecordingStatusListener : public IStatusListener {
public:
    void StatusChanged(int status, int managerId, int reason) override {
        {
            std::lock_guard lock(m_lock);
            m_calls.emplace_back(status, managerId, reason);
        }
        m_called.notify_all();
    }
    const std::wstring& GetName() override { return m_name; }

    int CountOf(int reason) const {
        std::lock_guard lock(m_lock);
        return CountLocked(reason);
    }
    // For changes fired on another thread: real time, bounded. False when they did not come.
    bool WaitForCount(int reason, int count) {
        std::unique_lock lock(m_lock);
        return m_called.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return CountLocked(reason) >= count; });
    }

private:
    int CountLocked(int reason) const {
        int count = 0;
        for (const auto& call : m_calls)
            count += std::get<2>(call) == reason ? 1 : 0;
        return count;
    }

    const std::wstring m_name = L"recorder";
    mutable std::mutex m_lock;
    std::condition_variable m_called;
    std::vector<std::tuple<int, int, int>> m_calls; // guarded by m_lock
};

class LocationFixture : public plat::test::PhoneFixture {
protected:
    static constexpr unsigned kHistoryBound = 10;

    void SetUp() override {
        PhoneFixture::SetUp();
        // Registry watches must not add a watcher thread to the virtual clock's timed waiters.
        plat::DeviceDb::SetWatcherEnabled(false);
        OwnNotifications::SetStore(m_store);
        VornUtils::SetBoxHook(
            [](const std::wstring&, const std::wstring&, unsigned) { return VornUtils::kAnswerOk; });
        // The process-wide history reads its bound once, in whichever test first uses it.
        SetSetting(Settings::kCellHistoryListNumber, kHistoryBound);
        CCellHistory::GetInstance()->Clear();
    }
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
    // A real database volume in the device folder, which becomes the process-wide one.
    CDB& OpenDatabase() {
        m_db = std::make_unique<CDB>(m_device.Path() / "tavren.db");
        m_db->OpenDB();
        return *m_db;
    }
    int AddPlace(const std::wstring& name) {
        CStrPlace place(name, L"", L"p.png", CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        return place.GetKey();
    }
    template <class Record, class Table> void Bind(Table* table, int value, int placeId) {
        Record location;
        location.SetValue(value);
        location.SetPlace(placeId);
        table->Insert(location);
    }
    void BindLac(int lac, int placeId) { Bind<CStrLAC>(m_db->GetLACs(), lac, placeId); }
    void BindCell(int cellId, int placeId) { Bind<CStrCell>(m_db->GetCells(), cellId, placeId); }

    TempDeviceFolder m_device;
    RecordingHooks m_hooks{kTexts};
    std::shared_ptr<MemoryNotificationStore> m_store = std::make_shared<MemoryNotificationStore>();
    std::unique_ptr<CDB> m_db;
};

} // namespace schedule_test

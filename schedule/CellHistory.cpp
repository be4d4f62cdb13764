// CCellHistory: additions with their bound, copies handed out resolved, invalidation after data changes,
// and the listeners, told outside the history's lock.
#include "schedule/CellHistory.h"

#include <algorithm>

#include "data/DB.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/core/Clock.h"

// Keeps a bounded list of recent cells, newest first, and tells registered listeners its size
// after an addition or a clearing. Entries and the listener list share m_lock, while
// m_deliveryLock covers the calls to listeners. Where both are held, m_deliveryLock is taken
// first; the data store's lock comes after m_lock. Places are resolved when a cell is added, and
// again on access once they have been invalidated.
CCellHistory* CCellHistory::GetInstance() {
    static CCellHistory* const s_instance =
        new CCellHistory(CRegistrySettings::GetInstance()->GetDWORD(Settings::kCellHistoryListNumber));
    return s_instance;
}

CCellHistory::CCellHistory(unsigned maximum) : m_maximum(maximum) {}

void CCellHistory::AddCell(int cellId, int lac) {
    auto entry = std::make_unique<CCellHistoryEntry>(cellId, lac, plat::GetLocalTime());
    // Resolved before the lock is taken: the look-up reads the tables.
    entry->ResolvePlace();
    int count = 0;
    {
        std::lock_guard lock(m_lock);
        m_entries.push_front(std::move(entry));
        // With a bound of 3, a fourth entry pushes out the oldest. With a bound of 0 the new entry
        // itself goes at once and the count is 0.
        if (m_entries.size() > m_maximum)
            m_entries.pop_back();
        count = static_cast<int>(m_entries.size());
    }
    NotifyListeners(count);
}

int CCellHistory::GetCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_entries.size());
}

std::optional<CCellHistoryEntry> CCellHistory::GetEntry(int index) {
    std::lock_guard lock(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return std::nullopt;
    CCellHistoryEntry& entry = *m_entries[static_cast<size_t>(index)];
    // Unresolved after InvalidatePlaces or an earlier look-up that failed. The result is stored in
    // the list's entry, so later calls need not repeat it.
    if (entry.GetPlaceId() == CCellHistoryEntry::kPlaceNotResolved)
        entry.ResolvePlace();
    return entry;
}

void CCellHistory::Clear() {
    {
        std::lock_guard lock(m_lock);
        m_entries.clear();
    }
    NotifyListeners(0);
}

void CCellHistory::InvalidatePlaces() {
    // Held until the table caches are dropped too, so GetEntry cannot resolve a reset entry from
    // the old caches in between.
    std::lock_guard lock(m_lock);
    for (auto& entry : m_entries)
        entry->SetPlaceId(CCellHistoryEntry::kPlaceNotResolved);
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return;
    std::lock_guard dbLock(db->GetLock());
    db->GetCells()->InvalidateCache();
    db->GetLACs()->InvalidateCache();
}

void CCellHistory::AddListener(ICellHistoryListener* listener) {
    m_listeners.Add(listener);
}

void CCellHistory::RemoveListener(ICellHistoryListener* listener) {
    m_listeners.Remove(listener);
}

void CCellHistory::NotifyListeners(int count) {
    m_listeners.ForEach([count](ICellHistoryListener* listener) { listener->OnEntryCount(count); });
}

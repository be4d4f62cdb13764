// CCellHistory: the most recent changes of the serving cell, newest first and bounded by the setting
// "cell_history_list_number", each with the place its key belongs to; kept in memory only.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/ListenerList.h"
#include "schedule/CellHistoryEntry.h"
#include "schedule/ICellHistoryListener.h"

class CCellHistory {
public:
    // The process-wide history, made on the first call (its bound read then); never destroyed.
    static CCellHistory* GetInstance();

    // A history of at most maximum entries (tests; the process-wide one reads its bound from the settings).
    explicit CCellHistory(unsigned maximum);
    virtual ~CCellHistory() = default;
    CCellHistory(const CCellHistory&) = delete;
    CCellHistory& operator=(const CCellHistory&) = delete;

    // Records a change to (cellId, lac) at the local time, resolved, as the newest entry; the oldest one
    // goes when the bound is passed. Then tells the listeners the count.
    void AddCell(int cellId, int lac);
    int GetCount() const;
    // A copy of the entry at index (0 = newest), its place resolved first; nothing outside the list.
    std::optional<CCellHistoryEntry> GetEntry(int index);
    // Empties the list and tells the listeners 0.
    void Clear();
    // Every entry is looked up again at its next access, in freshly read tables.
    void InvalidatePlaces();

    // Appends (a listener added twice is told twice).
    void AddListener(ICellHistoryListener* listener);
    // Removes the first equal pointer; once it returns the listener is not being told anything.
    void RemoveListener(ICellHistoryListener* listener);

    unsigned GetMaximum() const { return m_maximum; }

private:
    void NotifyListeners(int count);

    const unsigned m_maximum;
    // Taken before the data store's own lock, never inside it.
    mutable std::mutex m_lock;
    std::deque<std::unique_ptr<CCellHistoryEntry>> m_entries; // guarded by m_lock; front is the newest
    // Told outside m_lock; a removal waits only for a call of that listener.
    CListenerList<ICellHistoryListener> m_listeners;
};

// CCellHistoryEntry: the entry's accessors and the look-up of its place through the location table
// (cells or LACs, by the location mode) and the places table.
#include "schedule/CellHistoryEntry.h"

#include <mutex>

#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrPlace.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"

CCellHistoryEntry::CCellHistoryEntry(int cellId, int lac, const plat::SystemTime& time)
    : m_cellId(cellId), m_lac(lac), m_time(time) {}

int CCellHistoryEntry::GetCellId(bool resolve) {
    if (resolve)
        ResolveIfNeeded();
    return m_cellId;
}

int CCellHistoryEntry::GetLac(bool resolve) {
    if (resolve)
        ResolveIfNeeded();
    return m_lac;
}

const plat::SystemTime& CCellHistoryEntry::GetTime() {
    ResolveIfNeeded();
    return m_time;
}

const std::wstring& CCellHistoryEntry::GetPlaceName() {
    ResolveIfNeeded();
    return m_placeName;
}

void CCellHistoryEntry::ResolveIfNeeded() {
    if (m_placeId == kPlaceNotResolved)
        ResolvePlace();
}

void CCellHistoryEntry::ResolvePlace() {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return;
    try {
        // The record's kind, the key taken from the entry and the table all follow the same location mode.
        std::unique_ptr<CStrLocation> location = CreateLocationRecord();
        const bool byCell = dynamic_cast<CStrCell*>(location.get()) != nullptr;
        location->SetValue(byCell ? m_cellId : m_lac);
        std::lock_guard lock(db->GetLock());
        if (!db->GetLocationTable()->FindAndFill(*location)) {
            m_placeId = kDefaultPlace;
            m_placeName = AppHooks::GetText(L"UNKNOWN");
            return;
        }
        CStrPlace place;
        place.SetKey(location->GetPlace());
        if (!db->GetPlaces()->FindAndFill(place))
            return;
        m_placeId = place.GetKey();
        m_placeName = place.GetName();
    } catch (...) {
        // A failing store leaves the entry unresolved; the next access tries again.
        TraceLog(kTraceError, L"CCellHistoryEntry::ResolvePlace: error al buscar el lugar de %d/%d", m_cellId,
                 m_lac);
    }
}

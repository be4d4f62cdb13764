// CCellHistoryEntry: one change of the serving cell: the cell id and LAC seen, when, and the place that
// claims its key (the cell id or the LAC, by the location mode), looked up on demand.
#pragma once

#include <string>

#include "platform/core/SystemTime.h"

class CCellHistoryEntry {
public:
    // Not looked up yet; 0 is the default place (no place claims the key).
    static constexpr int kPlaceNotResolved = -1;
    static constexpr int kDefaultPlace = 0;

    CCellHistoryEntry(int cellId, int lac, const plat::SystemTime& time);
    virtual ~CCellHistoryEntry() = default;
    CCellHistoryEntry(const CCellHistoryEntry&) = default;
    CCellHistoryEntry& operator=(const CCellHistoryEntry&) = default;

    int GetCellId(bool resolve);
    int GetLac(bool resolve);
    const plat::SystemTime& GetTime();
    const std::wstring& GetPlaceName();
    int GetPlaceId() const { return m_placeId; }
    void SetPlaceId(int placeId) { m_placeId = placeId; }

    // Looks the entry's key up in the location table and takes its place's ID and name. A key that no
    // place claims gives the default place with the translated "UNKNOWN"; a binding whose place row is
    // missing (or no open database) leaves the entry unresolved, to be tried again at the next access.
    void ResolvePlace();

private:
    void ResolveIfNeeded();

    int m_cellId;
    int m_lac;
    plat::SystemTime m_time;
    int m_placeId = kPlaceNotResolved;
    std::wstring m_placeName;
};

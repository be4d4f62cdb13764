// CStrLocation: clearing, the shared trace form and the choice of record by location mode.
// The mode is read anew on each call, so a changed setting applies to the next record.
#include "data/StrLocation.h"

#include "data/StrCell.h"
#include "data/StrLAC.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/core/Format.h"

void CStrLocation::Clear() {
    m_value = 0;
    m_place = 0;
}

std::wstring CStrLocation::TraceForm(const wchar_t* format) const {
    return plat::FormatN(kMaxTraceChars, format, GetOid(), m_value, m_place);
}

std::unique_ptr<CStrLocation> CreateLocationRecord() {
    if (CRegistrySettings::GetInstance()->GetDWORD(Settings::kLocationMode) != 0) {
        return std::make_unique<CStrCell>();
    }
    return std::make_unique<CStrLAC>();
}

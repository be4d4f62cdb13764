// CButtonWifi: the looks and status words of its manager's statuses -1, 0, 1, 2 and any other.
#include "windows/ButtonWifi.h"

#include "foundation/Mgr.h"

namespace {

// Statuses -1, 0, 1 and 2; the last entry stands for any other status.
using Look = CButtonDevice::Look;
constexpr Look kLooks[] = {Look::kDisabled, Look::kOff, Look::kOn, Look::kDisabled, Look::kDisabled};
constexpr const wchar_t* kTexts[] = {L"DISABLED", L"OFF", L"ON", L"UNKNOWN", L"UNKNOWN"};

int Row(int status) {
    return status >= -1 && status <= 2 ? status + 1 : 4;
}

} // namespace

CButtonWifi::CButtonWifi(CBaseWindow* parent, int x, int y, int width, int height, HINSTANCE instance,
                         const wchar_t* offUnpressed, const wchar_t* offPressed, const wchar_t* onPressed,
                         const wchar_t* onUnpressed, const wchar_t* disabled, const wchar_t* caption, int id,
                         bool stretch, bool transparent, int margin, const wchar_t* overlay)
    : CButtonDevice(parent, x, y, width, height, instance, offUnpressed, offPressed, onPressed, onUnpressed,
                    disabled, nullptr, caption, id, stretch, transparent, margin, overlay, nullptr, nullptr) {
    m_name = L"CButtonWifi";
    // Without a Wi-Fi manager the button starts off.
    const CMgr* manager = CMgr::GetMgr(CMgr::kIdWifi);
    m_status = manager != nullptr && manager->GetStatus() != 0 ? 1 : 0;
}

CButtonDevice::Look CButtonWifi::LookFor(int status) const {
    return kLooks[Row(status)];
}

const wchar_t* CButtonWifi::TextKeyFor(int status) const {
    return kTexts[Row(status)];
}

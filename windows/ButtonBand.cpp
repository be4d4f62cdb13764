// CButtonBand: the looks and status words of its manager's statuses -1, 0, 1, 2 and any other.
#include "windows/ButtonBand.h"

namespace {

// Statuses -1, 0, 1 and 2; the last entry stands for any other status.
using Look = CButtonDevice::Look;
constexpr Look kLooks[] = {Look::kDisabled, Look::kExtra, Look::kOff, Look::kOn, Look::kDisabled};
constexpr const wchar_t* kTexts[] = {L"DISABLED", L"BAND AUTO", L"BAND 2G", L"BAND 3G", L"??"};

int Row(int status) {
    return status >= -1 && status <= 2 ? status + 1 : 4;
}

} // namespace

CButtonBand::CButtonBand(CBaseWindow* parent, int x, int y, int width, int height, HINSTANCE instance,
                         const wchar_t* offUnpressed, const wchar_t* offPressed, const wchar_t* onPressed,
                         const wchar_t* onUnpressed, const wchar_t* disabled, const wchar_t* extra,
                         const wchar_t* caption, int id, bool stretch, bool transparent, int margin,
                         const wchar_t* overlay)
    : CButtonDevice(parent, x, y, width, height, instance, offUnpressed, offPressed, onPressed, onUnpressed,
                    disabled, extra, caption, id, stretch, transparent, margin, overlay, L"auto_pressed",
                    L"auto_unpressed") {
    m_name = L"CButtonBand";
}

CButtonDevice::Look CButtonBand::LookFor(int status) const {
    return kLooks[Row(status)];
}

const wchar_t* CButtonBand::TextKeyFor(int status) const {
    return kTexts[Row(status)];
}

// CButtonSpeaker: the ringer button: off, vibrate and on.
// Statuses of its manager map onto the device button's looks and status words.
#pragma once

#include "windows/ButtonDevice.h"

class CButtonSpeaker : public CButtonDevice {
public:
    // The extra image name comes after the disabled one and names both extra images.
    CButtonSpeaker(CBaseWindow* parent, int x, int y, int width, int height, HINSTANCE instance,
                   const wchar_t* offUnpressed, const wchar_t* offPressed, const wchar_t* onPressed,
                   const wchar_t* onUnpressed, const wchar_t* disabled, const wchar_t* extra,
                   const wchar_t* caption, int id, bool stretch, bool transparent, int margin,
                   const wchar_t* overlay = nullptr);

private:
    Look LookFor(int status) const override;
    const wchar_t* TextKeyFor(int status) const override;
};

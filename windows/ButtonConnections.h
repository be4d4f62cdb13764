// CButtonConnections: the data connections button: disabled, off and on.
// Statuses of its manager map onto the device button's looks and status words.
#pragma once

#include "windows/ButtonDevice.h"

class CButtonConnections : public CButtonDevice {
public:
    CButtonConnections(CBaseWindow* parent, int x, int y, int width, int height, HINSTANCE instance,
                       const wchar_t* offUnpressed, const wchar_t* offPressed, const wchar_t* onPressed,
                       const wchar_t* onUnpressed, const wchar_t* disabled, const wchar_t* caption, int id,
                       bool stretch, bool transparent, int margin, const wchar_t* overlay = nullptr);

protected:
    void StatusChangedChild() override;

private:
    Look LookFor(int status) const override;
    const wchar_t* TextKeyFor(int status) const override;
};

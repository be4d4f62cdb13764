// IOwnerDrawButton: what the window base needs of an owner-drawn button it routes drawing, focus keys
// and the flow layout to. The window that created a button owns it; the base never deletes one.
#pragma once

#include "platform/ui/WindowTypes.h"

class IOwnerDrawButton {
public:
    virtual ~IOwnerDrawButton() = default;

    virtual plat::ui::HWND GetHWND() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    // Whether the button takes part in its parent's flow layout.
    virtual bool IsAutoLocate() = 0;
    // Draws the button for a WM_DRAWITEM the parent received; returns the message result.
    virtual plat::ui::LRESULT DrawItem(plat::ui::HWND parent, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                       plat::ui::LPARAM lParam) = 0;
};

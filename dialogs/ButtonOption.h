// CButtonOption: an option of a pop-up: a skinned button that may show the image another button (the
// device button whose state it offers) has for a given status, with a small caption and no top text.
#pragma once

#include <string>

#include "windows/ButtonOwnDrawImage.h"

class CButtonOption : public CButtonOwnDrawImage {
public:
    // The image name (may be null) stands for all five images; no overlay.
    CButtonOption(CBaseWindow* parent, int width, int height, HINSTANCE instance, const wchar_t* imageName,
                  const wchar_t* caption, int id, bool stretch, bool transparent, int margin);
    ~CButtonOption() override;

    // The window, as the base makes it, without reading the skin again: the caller has read it.
    plat::ui::HWND Create() override;
    plat::ui::LRESULT DrawItem(plat::ui::HWND parent, plat::ui::UINT message, plat::ui::WPARAM wParam,
                               plat::ui::LPARAM lParam) override;

    // The button whose image for this option's status is drawn (not owned; null: its own images).
    void SetImageSource(CButtonOwnDrawImage* source) { m_imageSource = source; }
    CButtonOwnDrawImage* GetImageSource() const { return m_imageSource; }
    // The status whose image the option borrows.
    void SetStatus(int status) { m_status = status; }
    std::wstring GetImageName() const { return m_images[kOffUnpressed].fileName; }

private:
    plat::ui::HBITMAP ChooseImage(bool pressed, int& width, int& height, int& x, int& y, int& r, int& g,
                                  int& b);
    void DrawFill(plat::ui::HDC dc, const plat::ui::RECT& item, bool focused, bool pressed) const;
    void DrawImage(plat::ui::HDC dc, const plat::ui::RECT& item, bool pressed);
    void DrawCaption(plat::ui::HDC dc, const plat::ui::RECT& item) const;

    CButtonOwnDrawImage* m_imageSource = nullptr;
};

// The demo's one window: a vertical gradient, an image and a line of text over the work area. Each tap
// swaps the gradient's colours and counts the taps in the text.
#pragma once

#include "platform/ui/Windowing.h"

#include <filesystem>

namespace uidemo {

class DemoWindow {
public:
    explicit DemoWindow(const std::filesystem::path& image);
    ~DemoWindow();
    DemoWindow(const DemoWindow&) = delete;
    DemoWindow& operator=(const DemoWindow&) = delete;

    // Registers the class and creates the window over the work area, shown. False when it cannot.
    bool Create();
    plat::ui::HWND hwnd() const { return m_hwnd; }
    int taps() const { return m_taps; }

private:
    plat::ui::LRESULT proc(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                           plat::ui::LPARAM lParam);
    void paint(plat::ui::HWND hwnd);
    void drawImage(plat::ui::HDC dc, int x, int y);

    std::filesystem::path m_imageFile;
    plat::ui::HBITMAP m_image;
    plat::ui::HFONT m_font;
    plat::ui::HWND m_hwnd;
    int m_taps = 0;
};

} // namespace uidemo

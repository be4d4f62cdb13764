// Shared pieces of the window tests of the shell: a window on the window base whose handlers a test
// chooses, and a plain owner-drawn child button the base can route drawing, keys and layout to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ButtonControl.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "windows/BaseWindow.h"

class CTestWindow : public CBaseWindow {
public:
    static constexpr const wchar_t* kClassName = L"ShellTestWindow";
    using Handler =
        std::function<plat::ui::LRESULT(plat::ui::HWND, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM)>;

    explicit CTestWindow(plat::ui::RECT bounds = {0, 26, 240, 294}, bool automaticLayout = false)
        : CBaseWindow(automaticLayout), m_bounds(bounds) {}
    ~CTestWindow() override {
        if (plat::ui::IsWindow(m_hwnd))
            plat::ui::DestroyWindow(m_hwnd);
        UnregisterWindow(m_hwnd);
    }

    void SetLayout(int buttonWidth, int buttonHeight, int resolutionMode) {
        m_buttonWidth = buttonWidth;
        m_buttonHeight = buttonHeight;
        m_resolutionMode = resolutionMode;
    }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    void Layout() { Relayout(kRelayoutReorderShell); }

    Handler onCommand;
    Handler onPaint;
    bool createSeenBeforeRegistration = false;
    CSkinXML* skin = nullptr;
    std::vector<std::wstring> topTexts;

    CSkinXML* GetSkin() override { return skin != nullptr ? skin : CBaseWindow::GetSkin(); }
    void SetTopText(const std::wstring& text) override { topTexts.push_back(text); }

protected:
    bool InitGUI(HINSTANCE, const std::wstring&, int) override {
        plat::ui::WNDCLASS windowClass;
        windowClass.lpszClassName = kClassName;
        windowClass.lpfnWndProc = &CBaseWindow::StaticWndProc;
        windowClass.hbrBackground = plat::ui::HBRUSH{plat::ui::GetStockObject(plat::ui::WHITE_BRUSH).value};
        if (!plat::ui::RegisterClass(windowClass))
            return false;
        SetCreatingWindow(this);
        m_hwnd = plat::ui::CreateWindowEx(0, kClassName, L"test", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE,
                                          m_bounds.left, m_bounds.top, m_bounds.width(), m_bounds.height(),
                                          plat::ui::HWND{}, 0, nullptr);
        if (!m_hwnd)
            return false;
        RegisterWindow(m_hwnd, this);
        return true;
    }
    plat::ui::LRESULT OnCreate(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                               plat::ui::LPARAM lParam) override {
        createSeenBeforeRegistration = FromHandle(hwnd) == nullptr;
        return CBaseWindow::OnCreate(hwnd, message, wParam, lParam);
    }
    plat::ui::LRESULT OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override {
        return onCommand ? onCommand(hwnd, message, wParam, lParam)
                         : CBaseWindow::OnCommand(hwnd, message, wParam, lParam);
    }
    plat::ui::LRESULT OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                              plat::ui::LPARAM lParam) override {
        return onPaint ? onPaint(hwnd, message, wParam, lParam)
                       : CBaseWindow::OnPaint(hwnd, message, wParam, lParam);
    }

private:
    plat::ui::RECT m_bounds;
};

// An owner-drawn child of the system button class that only counts its drawings.
class CPlainButton : public IOwnerDrawButton {
public:
    CPlainButton(plat::ui::HWND parent, int id, int width, int height, bool autoLocate = true,
                 plat::ui::POINT at = {})
        : m_width(width), m_height(height), m_autoLocate(autoLocate) {
        m_hwnd = plat::ui::CreateWindowEx(0, plat::ui::kButtonClass, L"",
                                          plat::ui::WS_CHILD | plat::ui::WS_VISIBLE | plat::ui::BS_OWNERDRAW,
                                          at.x, at.y, width, height, parent, id, nullptr);
    }

    plat::ui::HWND GetHWND() const override { return m_hwnd; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    void SetWidth(int width) override { m_width = width; }
    void SetHeight(int height) override { m_height = height; }
    bool IsAutoLocate() override { return m_autoLocate; }
    plat::ui::LRESULT DrawItem(plat::ui::HWND, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM) override {
        ++draws;
        return 1;
    }

    int draws = 0;

private:
    plat::ui::HWND m_hwnd;
    int m_width;
    int m_height;
    bool m_autoLocate;
};

// A child's rectangle in its parent's client coordinates.
inline plat::ui::RECT ChildRect(plat::ui::HWND parent, plat::ui::HWND child) {
    plat::ui::RECT screen;
    plat::ui::GetWindowRect(child, screen);
    plat::ui::POINT origin{screen.left, screen.top};
    plat::ui::ScreenToClient(parent, origin);
    return plat::ui::RECT{origin.x, origin.y, origin.x + screen.width(), origin.y + screen.height()};
}

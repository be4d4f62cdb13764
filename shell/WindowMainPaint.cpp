// CWindowMain: painting of the background, the battery and signal indicators, the texts and the debug
// line, and the layout of its buttons.
#include "shell/WindowMain.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

using namespace plat::ui;

void CWindowMain::LoadSkin() {
    m_skin.DetectScreen();
    m_skin.Load();
    ++m_skinLoads;
}

LRESULT CWindowMain::OnPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CBaseWindow::OnPaint(hwnd, message, wParam, lParam);
}

void CWindowMain::ReorderShell() {
    CBaseWindow::ReorderShell();
}

void CWindowMain::OnLayoutDone() {}

void CWindowMain::DrawDebugInfo(HDC) {}

void CWindowMain::DrawTopText(HDC) {}

void CWindowMain::InvalidateIndicator(int) {}

RECT CWindowMain::GetBatteryIconRect() const {
    std::lock_guard lock(m_rectsLock);
    return m_batteryIconRect;
}

RECT CWindowMain::GetSignalIconRect() const {
    std::lock_guard lock(m_rectsLock);
    return m_signalIconRect;
}

RECT CWindowMain::GetBatteryBarRect() const {
    std::lock_guard lock(m_rectsLock);
    return m_batteryBarRect;
}

RECT CWindowMain::GetSignalBarRect() const {
    std::lock_guard lock(m_rectsLock);
    return m_signalBarRect;
}

RECT CWindowMain::GetDebugRect() const {
    std::lock_guard lock(m_rectsLock);
    return m_debugRect;
}

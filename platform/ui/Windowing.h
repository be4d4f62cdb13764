// The window calls the application makes, by the names it uses: classes, windows, geometry, focus,
// messages and loops, timers and painting. Stale and null handles are refused quietly.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <string>
#include <string_view>

namespace plat::ui {

// ---- Classes ---------------------------------------------------------------------------------------
// Registering a class that exists already is harmless (the first registration stays) and succeeds.
bool RegisterClass(const WNDCLASS& windowClass);
bool UnregisterClass(std::wstring_view className);
bool GetClassInfo(std::wstring_view className, WNDCLASS& out);
std::wstring GetClassName(HWND hwnd);

// ---- Windows ---------------------------------------------------------------------------------------
// Sends WM_CREATE and then WM_SIZE before it returns. A WM_CREATE answer of -1 destroys the window and
// gives a null handle. CW_USEDEFAULT for a top-level window means the work area.
HWND CreateWindowEx(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                    std::uint32_t style, int x, int y, int width, int height, HWND parent, int id,
                    void* createParam);
HWND CreateWindow(std::wstring_view className, std::wstring_view title, std::uint32_t style, int x, int y,
                  int width, int height, HWND parent, int id, void* createParam);
// Sends WM_DESTROY to the window, then to its children; the handle is stale afterwards.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
bool IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
// Finds a top-level window of this process by class and title (empty means any); then asks the remote
// window finder (another copy of the program).
HWND FindWindow(std::wstring_view className, std::wstring_view title);

bool SetWindowText(HWND hwnd, std::wstring_view text);
std::wstring GetWindowText(HWND hwnd);

std::intptr_t GetWindowLong(HWND hwnd, int index);
// Returns the previous value; GWL_WNDPROC is not changed this way (use SetWindowProc).
std::intptr_t SetWindowLong(HWND hwnd, int index, std::intptr_t value);
// The per-window hook: the new procedure sees every message first and passes on through CallWindowProc.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
LRESULT CallWindowProc(const WNDPROC& proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// What a window does with a message its procedure leaves alone.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Visibility, state and z-order -----------------------------------------------------------------
// Returns whether the window was visible before. Showing never activates except SW_SHOWNORMAL,
// SW_SHOWMAXIMIZED and SW_RESTORE.
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);
// Any thread, never blocks. Returns whether the window was disabled before.
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);
bool BringWindowToTop(HWND hwnd);

// ---- Geometry --------------------------------------------------------------------------------------
// Flags as numbers (SWP_*). A child is never activated by moving it.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
// The window's rectangle in screen coordinates.
bool GetWindowRect(HWND hwnd, RECT& out);
// (0, 0, width, height): windows here have no frame.
bool GetClientRect(HWND hwnd, RECT& out);
bool ClientToScreen(HWND hwnd, POINT& point);
bool ScreenToClient(HWND hwnd, POINT& point);
// The visible window under a screen point (deepest child), or null.
HWND WindowFromPoint(POINT point);

// ---- Focus, activation, capture --------------------------------------------------------------------
// Focus changes send WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new one; returns the old.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Activation sends WM_ACTIVATE to the old and the new top-level window; returns the old one.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();

// ---- Cursor and metrics ----------------------------------------------------------------------------
// Only IDC_ARROW and IDC_WAIT exist; any other id gives a null cursor.
HCURSOR LoadCursor(int id);
// Returns the previous cursor. The wait cursor is drawn by nobody here; tests read it back.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// SM_CXSCREEN and SM_CYSCREEN: the screen's size; 0 for other indexes.
int GetSystemMetrics(int index);

// ---- Messages --------------------------------------------------------------------------------------
// Any thread, never blocks. False (quietly) for a stale handle.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool PostThreadMessage(std::uint32_t threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Direct call on the owner's thread; from another thread marshalled to the owner, blocking until it
// answers (this thread answers sends made to it meanwhile). 0 for a stale handle.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// 0 when WM_QUIT was read, 1 otherwise. A null filter window takes the thread's messages for any window.
int GetMessage(MSG& msg, HWND filter, UINT minMessage, UINT maxMessage);
bool PeekMessage(MSG& msg, HWND filter, UINT minMessage, UINT maxMessage, UINT removeFlags);
// Key presses that make a character post WM_CHAR after the key message.
bool TranslateMessage(const MSG& msg);
LRESULT DispatchMessage(const MSG& msg);
// The same string always gives the same number, from kFirstRegisteredMessage up; 0 for an empty one.
UINT RegisterWindowMessage(std::wstring_view name);
// The calling thread's own id, as PostThreadMessage takes it.
std::uint32_t GetCurrentThreadId();

// ---- Timers ----------------------------------------------------------------------------------------
// WM_TIMER (or the procedure) after every elapse on the window's thread, timed by plat::Clock.
// Setting an existing id again restarts it. Returns the id, 0 on a bad window.
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs, TIMERPROC proc = {});
bool KillTimer(HWND hwnd, std::uintptr_t id);

// ---- Painting --------------------------------------------------------------------------------------
// Any thread, never blocks. A null rectangle means the whole client area; a null handle is a no-op.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
bool GetUpdateRect(HWND hwnd, RECT* out, bool erase);
// Paints at once when the window has something invalid (re-entrant: a paint handler may update another
// window, its parent included).
bool UpdateWindow(HWND hwnd);
bool RedrawWindow(HWND hwnd, const RECT* rect, UINT flags);
// Validates the window (so a handler that throws does not bring a stream of paints), erases through
// WM_ERASEBKGND when asked and gives a DC clipped to the invalid part.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT& paint);
bool EndPaint(HWND hwnd, const PAINTSTRUCT& paint);
// A DC on the window's client area. It reads back what is on screen beneath the window.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
bool ReleaseDC(HWND hwnd, HDC dc);

} // namespace plat::ui

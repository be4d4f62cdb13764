// CBaseWindow: the window map and the window under creation, the guarded class procedure, the dispatch
// table with its catches, button registration and drawing, focus keys and the flow layout.
#include "windows/BaseWindow.h"

#include <algorithm>
#include <mutex>

#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/RegistrySettings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/ui/ButtonControl.h"
#include "platform/ui/InputPanel.h"
#include "platform/ui/Windowing.h"
#include "skin/SkinXML.h"

using namespace plat::ui;

namespace {

// SetWindowPos flags of the layout: keep the z-order of the button and of its owner.
constexpr UINT kKeepZOrder = SWP_NOZORDER | SWP_NOOWNERZORDER;

// The map is read by every window procedure; windows of several GUI threads may use it at once.
std::mutex s_windowsLock;
std::map<HWND, CBaseWindow*> s_windows;  // guarded by s_windowsLock
CBaseWindow* s_creatingWindow = nullptr; // guarded by s_windowsLock
CBaseWindow* s_mainWindow = nullptr;     // guarded by s_windowsLock

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

void ShowArrowCursor() {
    SetCursor(LoadCursor(IDC_ARROW));
}

} // namespace

CBaseWindow::CBaseWindow(bool automaticLayout) : m_automaticLayout(automaticLayout) {}

CBaseWindow::~CBaseWindow() {
    m_buttonList.clear();
    m_buttonMap.clear();
    std::lock_guard lock(s_windowsLock);
    std::erase_if(s_windows, [this](const auto& entry) { return entry.second == this; });
    if (s_creatingWindow == this)
        s_creatingWindow = nullptr;
    if (s_mainWindow == this)
        s_mainWindow = nullptr;
}

// ---- Process-wide routes -------------------------------------------------------------------------------

void CBaseWindow::SetCreatingWindow(CBaseWindow* window) {
    std::lock_guard lock(s_windowsLock);
    s_creatingWindow = window;
}

void CBaseWindow::RegisterWindow(HWND hwnd, CBaseWindow* window) {
    std::lock_guard lock(s_windowsLock);
    s_windows[hwnd] = window;
}

void CBaseWindow::UnregisterWindow(HWND hwnd) {
    std::lock_guard lock(s_windowsLock);
    s_windows.erase(hwnd);
}

CBaseWindow* CBaseWindow::FromHandle(HWND hwnd) {
    std::lock_guard lock(s_windowsLock);
    const auto found = s_windows.find(hwnd);
    return found != s_windows.end() ? found->second : nullptr;
}

void CBaseWindow::SetMainWindow(CBaseWindow* window) {
    std::lock_guard lock(s_windowsLock);
    s_mainWindow = window;
}

CBaseWindow* CBaseWindow::GetMainWindow() {
    std::lock_guard lock(s_windowsLock);
    return s_mainWindow;
}

LRESULT CBaseWindow::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    try {
        CBaseWindow* window = nullptr;
        {
            std::lock_guard lock(s_windowsLock);
            const auto found = s_windows.find(hwnd);
            window = found != s_windows.end() ? found->second : s_creatingWindow;
        }
        result = window ? window->WindowProc(hwnd, message, wParam, lParam)
                        : DefWindowProc(hwnd, message, wParam, lParam);
    } catch (...) {
        // WindowProc catches whatever its handlers throw; what reaches here broke the dispatch itself.
        if (CRegistrySettings::GetDebugFlag())
            VornUtils::ProcesarExcepcion(L"CBaseWindow::StaticWndProc: fault in the window procedure");
        AppHooks::RequestRestart();
        result = 0;
    }
    ShowArrowCursor();
    return result;
}

// ---- Dispatch ------------------------------------------------------------------------------------------

bool CBaseWindow::Create(HINSTANCE instance, const std::wstring& commandLine, int showCommand) {
    m_instance = instance;
    const bool created = InitGUI(instance, commandLine, showCommand);
    if (m_automaticLayout)
        Relayout(kRelayoutReorderShell);
    return created;
}

LRESULT CBaseWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    try {
        result = Dispatch(hwnd, message, wParam, lParam);
    } catch (const CBaseException& fault) {
        ReportHandlerFault(hwnd, message, plat::Format(T(L"ERROR WITH STRING PARAM"), fault.GetMessage()));
        result = 0;
    } catch (...) {
        ReportHandlerFault(hwnd, message, T(L"THERE WAS AN ERROR"));
        result = 0;
    }
    ShowArrowCursor();
    return result;
}

LRESULT CBaseWindow::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(hwnd, message, wParam, lParam);
    case WM_DESTROY:
        return OnDestroy(hwnd, message, wParam, lParam);
    case WM_SIZE:
        return OnSize(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
        return OnSetFocus(hwnd, message, wParam, lParam);
    case WM_KILLFOCUS:
        return OnKillFocus(hwnd, message, wParam, lParam);
    case WM_PAINT:
        return Paint(hwnd, message, wParam, lParam);
    case WM_CLOSE:
        return OnClose(hwnd, message, wParam, lParam);
    case WM_DRAWITEM:
        return OnDrawItem(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        return OnKeyUp(hwnd, message, wParam, lParam);
    case WM_INITDIALOG:
        return OnInitDialog(hwnd, message, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(hwnd, message, wParam, lParam);
    case WM_INITMENUPOPUP:
        return OnInitMenuPopup(hwnd, message, wParam, lParam);
    default:
        return OnMessage(hwnd, message, wParam, lParam);
    }
}

namespace {

// A child's rectangle in its parent's client coordinates; empty when it cannot be had.
RECT ClientRectOfChild(HWND parent, HWND child) {
    RECT bounds;
    if (!GetWindowRect(child, bounds))
        return RECT{};
    POINT corner{bounds.left, bounds.top};
    if (!ScreenToClient(parent, corner))
        return RECT{};
    return OffsetRectBy(bounds, corner.x - bounds.left, corner.y - bounds.top);
}

} // namespace

LRESULT CBaseWindow::Paint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MarkChildrenUnderUpdate(hwnd);
    return OnPaint(hwnd, message, wParam, lParam);
}

void CBaseWindow::MarkChildrenUnderUpdate(HWND hwnd) {
    // The invalid part is kept as one rectangle: two small changes far apart make one that covers
    // children neither of them touched. The window paints all of it without clipping its children, so
    // every child under it must paint again after it. Marking a child can widen the rectangle again.
    std::vector<HWND> marked;
    RECT update;
    while (GetUpdateRect(hwnd, &update, false)) {
        bool widened = false;
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (std::find(marked.begin(), marked.end(), child) != marked.end() || !IsWindowVisible(child))
                continue;
            if (IntersectRects(ClientRectOfChild(hwnd, child), update).empty())
                continue;
            marked.push_back(child);
            InvalidateRect(child, nullptr, true);
            widened = true;
        }
        if (!widened)
            break;
    }
}

void CBaseWindow::ReportHandlerFault(HWND hwnd, UINT message, const std::wstring& text) {
    const bool painting = message == WM_PAINT || message == WM_DRAWITEM;
    if (painting) {
        // A paint handler that threw before BeginPaint left the window invalid.
        if (message == WM_PAINT)
            ValidateRect(hwnd, nullptr);
        if (m_paintFaultShown) {
            TraceLog(kTraceError, L"CBaseWindow: painting fault again: %s", text);
            return;
        }
        m_paintFaultShown = true;
    }
    TraceLog(kTraceError, L"CBaseWindow: handler fault on message %u: %s", message, text);
    VornUtils::TextBox(hwnd, L"%s", text);
}

// ---- Default handlers ----------------------------------------------------------------------------------

LRESULT CBaseWindow::OnEnterButton(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

LRESULT CBaseWindow::OnInitDialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!SHSipPreference(hwnd, SIP_UP))
        TraceLog(kTraceWarning, L"CBaseWindow::OnInitDialog: input panel wish refused");
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnSetFocus(HWND, UINT, WPARAM, LPARAM) {
    for (IOwnerDrawButton* button : m_buttonList) {
        if (IsWindowEnabled(button->GetHWND())) {
            SetFocus(button->GetHWND());
            break;
        }
    }
    return 0;
}

LRESULT CBaseWindow::OnKillFocus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnInitMenuPopup(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

LRESULT CBaseWindow::OnKeyUp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (static_cast<int>(wParam)) {
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
        MoveFocus(+1);
        break;
    case VK_LEFT:
    case VK_UP:
        MoveFocus(-1);
        break;
    case kEnterButtonKey:
        OnEnterButton(hwnd, message, wParam, lParam);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnSize(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CBaseWindow::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

CSkinXML* CBaseWindow::GetSkin() {
    return CSkinXML::GetInstance();
}

void CBaseWindow::SetTopText(const std::wstring&) {}

// ---- Buttons -------------------------------------------------------------------------------------------

void CBaseWindow::RegisterButton(HWND buttonWindow, IOwnerDrawButton* button) {
    if (!buttonWindow || button == nullptr)
        throw CBaseException(T(L"ERROR REGISTERING BUTTON"));
    m_buttonList.push_back(button);
    m_buttonMap[buttonWindow] = button;
}

LRESULT CBaseWindow::OnDrawItem(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    const auto found = item != nullptr ? m_buttonMap.find(item->hwndItem) : m_buttonMap.end();
    if (found == m_buttonMap.end())
        throw CBaseException(L"No se encontro el objeto owner draw");
    return found->second->DrawItem(hwnd, message, wParam, lParam);
}

// ---- Focus keys ----------------------------------------------------------------------------------------

IOwnerDrawButton* CBaseWindow::FindFocusTarget(int direction) const {
    const int count = static_cast<int>(m_buttonList.size());
    if (count == 0)
        return nullptr;
    const HWND focus = GetFocus();
    const auto focused =
        std::find_if(m_buttonList.begin(), m_buttonList.end(),
                     [focus](IOwnerDrawButton* button) { return button->GetHWND() == focus; });
    int index = 0;
    if (focused != m_buttonList.end())
        index = (static_cast<int>(focused - m_buttonList.begin()) + direction + count) % count;
    for (int tried = 0; tried < count; ++tried) {
        IOwnerDrawButton* candidate = m_buttonList[static_cast<std::size_t>(index)];
        if (IsWindowEnabled(candidate->GetHWND()))
            return candidate;
        index = (index + direction + count) % count;
    }
    return nullptr;
}

void CBaseWindow::MoveFocus(int direction) {
    if (IOwnerDrawButton* target = FindFocusTarget(direction))
        SetFocus(target->GetHWND());
}

// ---- Layout --------------------------------------------------------------------------------------------

void CBaseWindow::Relayout(int how) {
    if (how == kRelayoutReorderShell)
        ReorderShell();
}

CBaseWindow::FlowCursor CBaseWindow::StartFlow() const {
    FlowCursor cursor;
    if (!GetClientRect(m_hwnd, cursor.client)) {
        TraceLog(kTraceWarning, L"CBaseWindow: no client rectangle to lay the buttons out in");
        cursor.client = RECT{};
    }
    cursor.y = cursor.client.bottom -
               (m_resolutionMode == kResolutionHigh ? kFlowBottomMarginHigh : kFlowBottomMarginNormal);
    return cursor;
}

RECT CBaseWindow::FlowNext(FlowCursor& cursor, IOwnerDrawButton& button) {
    if (button.IsAutoLocate()) {
        button.SetWidth(m_buttonWidth);
        button.SetHeight(m_buttonHeight);
    }
    const int width = button.GetWidth();
    const int height = button.GetHeight();
    if (cursor.x > cursor.client.right - width) {
        cursor.x = 0;
        cursor.y -= height;
    }
    const RECT place{cursor.x, cursor.y - height, cursor.x + width, cursor.y};
    m_flowEndX = place.right;
    m_flowTop = place.top;
    cursor.x += width;
    return place;
}

void CBaseWindow::ReorderShell() {
    FlowCursor cursor = StartFlow();
    for (IOwnerDrawButton* button : m_buttonList) {
        const RECT place = FlowNext(cursor, *button);
        if (button->IsAutoLocate() &&
            !SetWindowPos(button->GetHWND(), HWND{}, place.left, place.top, place.right - place.left,
                          place.bottom - place.top, kKeepZOrder))
            TraceLog(kTraceWarning, L"CBaseWindow::ReorderShell: button not placed");
    }
    OnLayoutDone();
}

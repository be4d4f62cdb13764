// CTextViewerWindow: reading the file, the window and its painting, scrolling and closing, and the
// modal loop that shows it.
#include "windows/TextViewerWindow.h"

#include <algorithm>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

using namespace plat::ui;

namespace {

// Reads a text file once, when the viewer is constructed, and paints it in a popup that keys
// scroll and keys or a tap close. ShowModal drives the whole life: it creates the window, runs a
// modal loop until the window is gone and gives the focus back. OnPaint and Scroll share m_scroll
// and both rely on TextHeight, so measuring and drawing must keep the same font, width and format.
constexpr int kTitleFontHeight = 16;
constexpr int kTextFontHeight = 13;
constexpr COLORREF kTitleBackground = RGB(29, 84, 160);
constexpr COLORREF kTitleInk = RGB(255, 255, 255);
constexpr COLORREF kTextInk = RGB(0, 0, 0);
// Used for measuring and for drawing alike; a flag changed in one place only would make the scroll
// limit disagree with the painted text. DT_NOPREFIX keeps an ampersand in the text visible.
constexpr unsigned kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;

// CR LF becomes a lone line feed. A carriage return on its own goes without leaving a break, so
// "a\rb" becomes "ab".
std::wstring WithoutCarriageReturns(std::wstring text) {
    std::erase(text, L'\r');
    return text;
}

// Draws with a font made for it and puts the previous one back.
class ScopedFont {
public:
    // Keep each use in its own block, so that the font is taken out before EndPaint or ReleaseDC
    // gives up the context.
    ScopedFont(HDC dc, int height, int weight) : m_dc(dc), m_font(CreateFont(height, weight, L"Tahoma")) {
        m_previous = SelectObject(dc, m_font);
    }
    ~ScopedFont() {
        // The old font goes back first, because GDI does not delete a font that is still selected.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_font);
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC m_dc;
    HFONT m_font;
    HFONT m_previous;
};

} // namespace

std::wstring CTextViewerWindow::ReadTextFile(const std::wstring& phonePath) {
    if (phonePath.empty())
        return {};
    std::error_code error;
    const auto bytes = plat::ReadFileBytes(plat::HostPath(phonePath), &error);
    if (!bytes) {
        TraceLog(kTraceWarning, L"CTextViewerWindow: %s not read", phonePath);
        return {};
    }
    // The size test guards the two index reads; an empty or one-byte file is taken as UTF-8.
    if (bytes->size() >= 2 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xFE)
        return WithoutCarriageReturns(plat::Utf16LeToWide(*bytes));
    std::string_view utf8(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    return WithoutCarriageReturns(plat::Utf8ToWide(utf8));
}

void CTextViewerWindow::ShowModal(int templateId, const std::wstring& title, const std::wstring& phonePath) {
    CTextViewerWindow viewer(templateId, title, phonePath);
    // Noted before Create, since showing the viewer moves the focus.
    const HWND previousFocus = GetFocus();
    if (!viewer.Create(0, L"", SW_SHOW)) {
        TraceLog(kTraceError, L"CTextViewerWindow: window not created");
        return;
    }
    const HWND hwnd = viewer.GetHWND();
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    // Tests the handle, not the object: the viewer is a local that outlives its window here.
    ModalLoop::Run([hwnd] { return !IsWindow(hwnd); });
    // The earlier window may have been destroyed while the viewer was open.
    if (IsWindow(previousFocus))
        SetFocus(previousFocus);
}

CTextViewerWindow::CTextViewerWindow(int templateId, std::wstring title, const std::wstring& phonePath)
    : CBaseWindow(false), m_templateId(templateId), m_title(std::move(title)), m_path(phonePath),
      m_contents(ReadTextFile(phonePath)) {}

CTextViewerWindow::~CTextViewerWindow() {
    // The window still exists when a quit ended the modal loop. Destroying it in this destructor
    // lets virtual calls still reach this class's OnDestroy.
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

bool CTextViewerWindow::InitGUI(HINSTANCE, const std::wstring&, int showCommand) {
    WNDCLASS windowClass;
    windowClass.lpszClassName = std::wstring(kClassName);
    windowClass.lpfnWndProc = &CBaseWindow::StaticWndProc;
    windowClass.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).value};
    if (!RegisterClass(windowClass)) {
        TraceLog(kTraceError, L"CTextViewerWindow: class not registered");
        return false;
    }
    // Must come before CreateWindowEx, which sends messages before it returns the handle;
    // RegisterWindow can bind the handle only afterwards.
    SetCreatingWindow(this);
    m_hwnd = CreateWindowEx(WS_EX_TOPMOST, kClassName, m_title, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, HWND{}, 0, nullptr);
    if (!m_hwnd)
        return false;
    RegisterWindow(m_hwnd, this);
    ShowWindow(m_hwnd, showCommand);
    return true;
}

LRESULT CTextViewerWindow::OnPaint(HWND hwnd, UINT, WPARAM, LPARAM) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, paint);
    if (!dc)
        return 0;
    RECT client;
    GetClientRect(hwnd, client);
    const HBRUSH titleBrush = CreateSolidBrush(kTitleBackground);
    FillRect(dc, RECT{0, 0, client.right, kTitleHeight}, titleBrush);
    DeleteObject(titleBrush);
    SetBkMode(dc, TRANSPARENT);
    {
        ScopedFont font(dc, kTitleFontHeight, FW_BOLD);
        const COLORREF previous = SetTextColor(dc, kTitleInk);
        RECT titleArea{kMargin, 0, client.right - kMargin, kTitleHeight};
        DrawText(dc, m_title, titleArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        SetTextColor(dc, previous);
    }
    {
        ScopedFont font(dc, kTextFontHeight, FW_NORMAL);
        // Keeps scrolled text off the title strip: at scroll 32 the text starts at 24 + 4 - 32 =
        // -4. The title is drawn earlier because this clip would hide it.
        IntersectClipRect(dc, 0, kTitleHeight, client.right, client.bottom);
        const COLORREF previous = SetTextColor(dc, kTextInk);
        RECT textArea{kMargin, kTitleHeight + kMargin - m_scroll, client.right - kMargin,
                      kTitleHeight + kMargin - m_scroll + TextHeight()};
        DrawText(dc, m_contents, textArea, kTextFormat);
        SetTextColor(dc, previous);
    }
    EndPaint(hwnd, paint);
    return 0;
}

int CTextViewerWindow::TextHeight() {
    const HDC dc = GetDC(m_hwnd);
    if (!dc)
        return 0;
    RECT client;
    GetClientRect(m_hwnd, client);
    // The same width as the text area in OnPaint: a client 240 wide gives 232. DT_CALCRECT then
    // measures the wrapped height without drawing.
    RECT measured{0, 0, client.right - 2 * kMargin, 0};
    int height = 0;
    {
        ScopedFont font(dc, kTextFontHeight, FW_NORMAL);
        height = m_contents.empty() ? 0 : DrawText(dc, m_contents, measured, kTextFormat | DT_CALCRECT);
    }
    ReleaseDC(m_hwnd, dc);
    return height;
}

void CTextViewerWindow::Scroll(int delta) {
    RECT client;
    GetClientRect(m_hwnd, client);
    const int visible = client.bottom - kTitleHeight - 2 * kMargin;
    // With a client 320 high, 288 are visible, so a text of 400 scrolls to 112 at most; Down at
    // 104 stops there instead of at 120. The floor of 0 covers text that fits and keeps the
    // clamp's bounds in order.
    const int limit = std::max(0, TextHeight() - visible);
    const int scroll = std::clamp(m_scroll + delta, 0, limit);
    if (scroll != m_scroll) {
        m_scroll = scroll;
        InvalidateRect(m_hwnd, nullptr, true);
    }
}

void CTextViewerWindow::OnKeyDown(int key) {
    switch (key) {
    case VK_DOWN:
        Scroll(kScrollStep);
        break;
    case VK_UP:
        Scroll(-kScrollStep);
        break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_BACK:
    case VK_TSOFT1:
    case VK_TSOFT2:
        PostMessage(m_hwnd, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

LRESULT CTextViewerWindow::OnDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Undoes the RegisterWindow of InitGUI while the object still lives.
    UnregisterWindow(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CTextViewerWindow::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        OnKeyDown(static_cast<int>(wParam));
        return 0;
    case WM_LBUTTONUP:
        // Client coordinates: a release at y 23 closes, one at 24 is on the text and does nothing.
        if (GET_Y_LPARAM(lParam) < kTitleHeight)
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

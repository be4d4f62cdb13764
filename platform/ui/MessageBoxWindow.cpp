// The message box window: a framed box centred over the work area with a caption strip, an icon, the
// text broken into lines and a row of push buttons. Return and the left soft key take the first button,
// Escape and the right soft key the last.
#include "platform/ui/MessageBoxWindow.h"

#include "platform/ui/ButtonControl.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <mutex>

namespace plat::ui {

namespace {

// Runs one modal box per object. Run creates the hidden window with its button children, lists it
// among the open boxes, shows it and pumps a nested loop until m_done is set or the window is
// gone. Button commands, keys, a close and the responder's answer all come in through Proc and end
// in finish, where the first answer stands. Proc finds its object through the window's user data,
// so the object has to outlive the window; Run destroys the window before it returns. The
// responder and the list of open boxes are shared by all threads, each under its own mutex.
constexpr const wchar_t* kBoxClass = L"MessageBoxWindow";
// Asks the responder once the box is up and painted.
constexpr UINT kMsgAskResponder = WM_USER + 0x3A1;

// Sizes on the normal-resolution screens.
constexpr int kMargin = 8;
constexpr int kCaptionHeight = 20;
constexpr int kIconSize = 28;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 10;
constexpr int kFontHeight = 14;

constexpr COLORREF kCaptionColor = RGB(0, 0, 128);

std::mutex s_responderMutex;
MessageBoxResponder s_responder; // guarded by s_responderMutex

// Returns a copy, so the responder is called without the lock held and may itself call
// SetMessageBoxResponder without a deadlock.
MessageBoxResponder currentResponder() {
    std::lock_guard lock(s_responderMutex);
    return s_responder;
}

std::mutex s_openMutex;
std::vector<OpenMessageBox> s_open; // guarded by s_openMutex; in the order the boxes came up

struct IconLook {
    COLORREF color;
    const wchar_t* glyph;
};

// Only the icon bits count: type 0x34 (Yes/No with the exclamation icon) masks to 0x30. An empty
// result also tells layout to reserve no room for an icon.
std::optional<IconLook> iconLook(UINT type) {
    switch (type & kBoxIconMask) {
    case MB_ICONHAND:
        return IconLook{RGB(200, 0, 0), L"X"};
    case MB_ICONQUESTION:
        return IconLook{RGB(0, 90, 200), L"?"};
    case MB_ICONEXCLAMATION:
        return IconLook{RGB(220, 170, 0), L"!"};
    case MB_ICONASTERISK:
        return IconLook{RGB(0, 90, 200), L"i"};
    default:
        return std::nullopt;
    }
}

const wchar_t* buttonText(int id) {
    switch (id) {
    case IDYES:
        return L"Yes";
    case IDNO:
        return L"No";
    default:
        return L"OK";
    }
}

void registerClass() {
    WNDCLASS cls;
    cls.lpfnWndProc = &MessageBoxWindow::Proc;
    cls.lpszClassName = kBoxClass;
    RegisterClass(cls);
}

} // namespace

// The result is a snapshot: a box in it may already be down when the caller looks at it.
std::vector<OpenMessageBox> OpenMessageBoxes() {
    std::lock_guard lock(s_openMutex);
    return s_open;
}

void MessageBoxWindow::addToOpen() {
    OpenMessageBox open{m_window, m_type, m_caption, m_text, {}};
    for (int id : m_buttons) {
        open.buttons.emplace_back(buttonText(id));
    }
    // The entry is built before the lock is taken, so the lock covers only the insertion. m_window
    // must be set by then, as removeFromOpen finds the entry by it.
    std::lock_guard lock(s_openMutex);
    s_open.push_back(std::move(open));
}

void MessageBoxWindow::removeFromOpen() {
    std::lock_guard lock(s_openMutex);
    // Matched by handle instead of taking the last entry, because boxes on different threads can
    // close in any order.
    std::erase_if(s_open, [this](const OpenMessageBox& open) { return open.box == m_window; });
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    std::lock_guard lock(s_responderMutex);
    // The swap leaves the old responder in the parameter, which is then handed back to the caller.
    std::swap(s_responder, responder);
    return responder;
}

MessageBoxWindow::MessageBoxWindow(HWND owner, std::wstring text, std::wstring caption, UINT type)
    : m_owner(owner), m_text(std::move(text)), m_caption(std::move(caption)), m_type(type) {
    // The order matters: Return takes the front button and dismissal the back one. There is always
    // at least one, so front() and back() are valid.
    if ((type & kBoxButtonsMask) == MB_YESNO) {
        m_buttons = {IDYES, IDNO};
    } else {
        m_buttons = {IDOK};
    }
    m_scale = Screen::Get().barHeight() > 26 ? 2 : 1;
}

int MessageBoxWindow::dismissAnswer() const {
    return m_buttons.back();
}

// Later answers are ignored. Run relies on this when it calls finish with the dismissal answer
// after the loop, which only counts if nothing was chosen.
void MessageBoxWindow::finish(int answer) {
    if (!m_done) {
        m_answer = answer;
        m_done = true;
    }
}

// Fixes the width first, since the text wraps to it, and then takes the height from the measured
// text. At scale 1 on a work area 240 wide, the box is 224 wide; with an icon the text starts at
// 44 and gets 172.
void MessageBoxWindow::layout(int& width, int& height) {
    const RECT work = Screen::Get().workArea();
    width = std::min(work.width() - 2 * kMargin * m_scale, 300 * m_scale);
    const int iconSpace = iconLook(m_type) ? (kIconSize + kMargin) * m_scale : 0;
    const int textLeft = kMargin * m_scale + iconSpace;
    const int textWidth = width - textLeft - kMargin * m_scale;
    // A memory context is enough, as the window does not exist yet. The font must match the one
    // paint uses for the text, or the lines would break differently from what was measured.
    const HDC dc = CreateCompatibleDC({});
    const HFONT font = CreateFont(kFontHeight * m_scale, FW_NORMAL, L"Tahoma");
    const HFONT oldFont = SelectObject(dc, font);
    RECT measured{0, 0, textWidth, 0};
    DrawText(dc, m_text, measured, DT_WORDBREAK | DT_CALCRECT);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    const int top = (kCaptionHeight + kMargin) * m_scale;
    const int bodyHeight = std::max(measured.height(), iconSpace ? kIconSize * m_scale : 0);
    const int buttonsHeight = (kButtonHeight + 2 * kMargin) * m_scale;
    // At scale 1, text 40 high gives 28 + 40 + 40 = 108. A text too long for the work area is cut
    // off above the button row, so the buttons stay reachable.
    height = std::min(work.height(), top + bodyHeight + buttonsHeight);
    m_textRect = RECT{textLeft, top, textLeft + textWidth, height - buttonsHeight};
}

bool MessageBoxWindow::create() {
    registerClass();
    int width = 0;
    int height = 0;
    layout(width, height);
    const RECT work = Screen::Get().workArea();
    const int x = work.left + (work.width() - width) / 2;
    const int y = work.top + (work.height() - height) / 2;
    // Created without WS_VISIBLE, so the box stays hidden until its buttons exist. The last
    // argument reaches Proc in WM_CREATE and ties the window to this object.
    m_window =
        CreateWindowEx(WS_EX_TOPMOST, kBoxClass, m_caption, WS_POPUP, x, y, width, height, m_owner, 0, this);
    if (!m_window) {
        return false;
    }
    const int buttonWidth = kButtonWidth * m_scale;
    const int gap = kButtonGap * m_scale;
    // Two buttons at scale 1 take 2 * 60 + 10 = 130; in a box 224 wide they start at 47 and 117.
    const int rowWidth =
        static_cast<int>(m_buttons.size()) * buttonWidth + (static_cast<int>(m_buttons.size()) - 1) * gap;
    int left = (width - rowWidth) / 2;
    const int top = height - (kButtonHeight + kMargin) * m_scale;
    for (int id : m_buttons) {
        // The child id is the answer itself, which WM_COMMAND brings back. On failure the box
        // window is left for Run to destroy.
        if (!CreateWindowEx(0, kButtonClass, buttonText(id), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, left, top,
                            buttonWidth, kButtonHeight * m_scale, m_window, id, nullptr)) {
            return false;
        }
        left += buttonWidth + gap;
    }
    return true;
}

int MessageBoxWindow::Run() {
    // Both are read before the owner is disabled and the box shown, since either step can move
    // them.
    const HWND previousActive = GetActiveWindow();
    const HWND previousFocus = GetFocus();
    // Only a box that disabled its owner enables it again: the owner may have been disabled already
    // by a pop-up that is still up beneath the box.
    const bool disabledOwner = m_owner && IsWindowEnabled(m_owner);
    if (disabledOwner) {
        EnableWindow(m_owner, false);
    }
    // A box of a worker thread does not take the activation from another thread's window: that would
    // send to a thread that may be waiting for this one.
    const bool activates = !previousActive || WindowManager::Get().isOwnedByCurrentThread(previousActive);
    if (create()) {
        addToOpen();
        ShowWindow(m_window, activates ? SW_SHOWNORMAL : SW_SHOWNA);
        // Paints at once, so the responder finds a painted box.
        UpdateWindow(m_window);
        // Posted instead of called, so the responder runs inside the nested loop like any other
        // source of an answer.
        if (currentResponder()) {
            PostMessage(m_window, kMsgAskResponder, 0, 0);
        }
        // The window check ends the loop when something else destroys the box; otherwise m_done
        // might never be set.
        if (!ModalLoop::Run([this] { return m_done || !IsWindow(m_window); })) {
            finish(dismissAnswer());
        }
    }
    // Also supplies the answer when create failed and no box was shown.
    finish(dismissAnswer());
    if (m_window) {
        // Unlisted before its window goes. If a button could not be created the box was never
        // listed, and this does nothing.
        removeFromOpen();
        DestroyWindow(m_window);
    }
    // Comes before the focus is given back, because a disabled window cannot take it.
    if (disabledOwner) {
        EnableWindow(m_owner, true);
    }
    // The loop ran arbitrary messages, so the earlier windows may have been destroyed meanwhile.
    if (activates && previousActive && IsWindow(previousActive)) {
        SetActiveWindow(previousActive);
    }
    if (activates && previousFocus && IsWindow(previousFocus)) {
        SetFocus(previousFocus);
    }
    return m_answer;
}

void MessageBoxWindow::askResponder() {
    // Fetched again, as the responder may have been removed since the message was posted.
    const MessageBoxResponder responder = currentResponder();
    if (!responder) {
        return;
    }
    const int answer = responder(MessageBoxInfo{m_owner, m_window, m_text, m_caption, m_type});
    if (answer != 0) {
        finish(answer);
    }
}

void MessageBoxWindow::paint() {
    PAINTSTRUCT paintInfo;
    const HDC dc = BeginPaint(m_window, paintInfo);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(m_window, client);
    const HPEN oldPen = SelectObject(dc, HPEN{GetStockObject(BLACK_PEN).value});
    const HBRUSH oldBrush = SelectObject(dc, HBRUSH{GetStockObject(WHITE_BRUSH).value});
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    const HBRUSH captionBrush = CreateSolidBrush(kCaptionColor);
    // Inset by one pixel to leave the frame visible.
    const RECT captionRect{1, 1, client.right - 1, kCaptionHeight * m_scale};
    FillRect(dc, captionRect, captionBrush);
    DeleteObject(captionBrush);

    const HFONT bold = CreateFont(kFontHeight * m_scale, FW_BOLD, L"Tahoma");
    const HFONT normal = CreateFont(kFontHeight * m_scale, FW_NORMAL, L"Tahoma");
    const HFONT oldFont = SelectObject(dc, bold);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, RGB(255, 255, 255));
    RECT captionText{captionRect.left + kMargin * m_scale, captionRect.top, captionRect.right,
                     captionRect.bottom};
    DrawText(dc, m_caption, captionText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (auto look = iconLook(m_type)) {
        const int size = kIconSize * m_scale;
        const RECT icon{kMargin * m_scale, m_textRect.top, kMargin * m_scale + size, m_textRect.top + size};
        const HBRUSH iconBrush = CreateSolidBrush(look->color);
        FillRect(dc, icon, iconBrush);
        DeleteObject(iconBrush);
        RECT glyph = icon;
        // Drawn while the caption's white bold font is still selected, so it has to come before
        // the switch to the normal one.
        DrawText(dc, look->glyph, glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, normal);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT text = m_textRect;
    DrawText(dc, m_text, text, DT_WORDBREAK);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    // The old font goes back in before bold and normal are deleted, since a selected object must
    // not be deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(bold);
    DeleteObject(normal);
    EndPaint(m_window, paintInfo);
}

LRESULT MessageBoxWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        SetWindowLong(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(create->lpCreateParams));
        return 0;
    }
    // Null before WM_CREATE has stored the object and after WM_DESTROY has cleared it.
    auto* box = reinterpret_cast<MessageBoxWindow*>(GetWindowLong(hwnd, GWL_USERDATA));
    if (!box) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        box->paint();
        return 0;
    case WM_COMMAND:
        box->finish(LOWORD(wParam));
        return 0;
    case kMsgAskResponder:
        box->askResponder();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_TSOFT1) {
            box->finish(box->m_buttons.front());
        } else if (wParam == VK_ESCAPE || wParam == VK_TSOFT2) {
            box->finish(box->dismissAnswer());
        }
        return 0;
    case WM_CLOSE:
        // Only records the answer; the window stays until Run takes it down.
        box->finish(box->dismissAnswer());
        return 0;
    case WM_DESTROY:
        SetWindowLong(hwnd, GWL_USERDATA, 0);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui

// COptionDialog: the options' geometry (rows of three when they are wider than the parent), the nested
// loop that ends on the pop-up's own flag, the tap, and the painting of the frame and title.
#include "dialogs/OptionDialog.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

using namespace plat::ui;

namespace {

constexpr int kDefaultY = 30;
// Room for the title above the options and the frame below them.
constexpr int kTitleAndFrameHeight = 35;
// The window is this much wider than its one row of options.
constexpr int kRowSlack = 10;
constexpr int kFirstRowX = 3;
constexpr int kNextRowsX = 5;
constexpr int kRowGap = 2;
// What FitAndShow keeps free right of and below the last options.
constexpr int kFitMargin = 5;

constexpr int kTitleFontHeight = 12;
constexpr int kTitleFontWeight = 700;
constexpr int kTitleFontQuality = 5;
constexpr int kTitleTop = 5;
constexpr int kTitleBottom = 20;
constexpr int kFramePenWidth = 3;
constexpr COLORREF kFrameColour = RGB(50, 200, 50);
constexpr COLORREF kFillColour = RGB(168, 255, 188);

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

} // namespace

COptionDialog::COptionDialog(std::wstring title, int x, int y, int width, int height, HWND parent,
                             CBaseWindow* owner)
    : CBaseWindow(false), m_title(std::move(title)), m_x(x), m_y(y), m_width(width), m_height(height),
      m_owner(owner), m_parentWindow(parent) {}

COptionDialog::~COptionDialog() {
    // The options' windows go with the pop-up's; the objects after them.
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    m_options.clear();
}

void COptionDialog::AddOption(std::unique_ptr<CButtonOption> option) {
    if (option)
        m_options.push_back(std::move(option));
}

CButtonOption* COptionDialog::FindOption(int id) const {
    for (const auto& option : m_options) {
        if (option->GetId() == id)
            return option.get();
    }
    return nullptr;
}

std::unique_ptr<CButtonOption> COptionDialog::MakeOption(const wchar_t* configId, int id) {
    auto option = std::make_unique<CButtonOption>(this, kOptionWidth, kOptionHeight, m_instance, nullptr,
                                                  T(L"CANCEL").c_str(), id, true, true, kOptionMargin);
    option->SetConfigId(configId);
    option->GetConfigFromXML();
    return option;
}

// ---- Window ------------------------------------------------------------------------------------------

bool COptionDialog::CreatePopupWindow(const wchar_t* className, int x, int y, int width, int height) {
    WNDCLASS windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &CBaseWindow::StaticWndProc;
    windowClass.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).value};
    windowClass.lpszClassName = className;
    RegisterClass(windowClass);
    SetCreatingWindow(this);
    m_hwnd = CreateWindowEx(0, className, className, WS_POPUP, x, y, width, height, HWND{}, 0, nullptr);
    SetCreatingWindow(nullptr);
    if (!m_hwnd) {
        TraceLog(kTraceError, L"Error creando dialogo");
        return false;
    }
    RegisterWindow(m_hwnd, this);
    return true;
}

bool COptionDialog::InitGUI(HINSTANCE, const std::wstring&, int) {
    auto cancel = MakeOption(L"cancel", kCancelId);
    m_cancel = cancel.get();
    m_options.push_back(std::move(cancel));

    RECT parent{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (m_parentWindow)
        GetWindowRect(m_parentWindow, parent);
    const int parentWidth = parent.width();
    int width = m_width;
    if (width == 0) {
        for (const auto& option : m_options)
            width += option->GetWidth();
    }
    // Rows as soon as one row would not fit inside the window with its left margin.
    const bool severalRows = width + kFirstRowX > parentWidth;
    const int optionCount = static_cast<int>(m_options.size());
    const int rows = severalRows ? (optionCount + kOptionsPerRow - 1) / kOptionsPerRow : 1;
    const int x = m_x != 0 ? m_x : std::max(0, parent.right / 2 - width / 2);
    const int y = m_y != 0 ? m_y : kDefaultY;
    const int height = m_height != 0 ? m_height : rows * m_cancel->GetHeight() + kTitleAndFrameHeight;

    if (!CreatePopupWindow(kClassName, x, y, std::min(parentWidth, width + kRowSlack), height))
        return false;
    LayOutOptions(severalRows);
    FitAndShow();
    return true;
}

void COptionDialog::LayOutOptions(bool severalRows) {
    int x = kFirstRowX;
    int y = kOptionsTop;
    int count = 0;
    for (const auto& option : m_options) {
        if (count >= kOptionsPerRow && severalRows) {
            y += m_cancel->GetHeight() + kRowGap;
            x = kNextRowsX;
            count = 0;
        }
        option->SetX(x);
        option->SetY(y);
        option->Create();
        x += option->GetWidth();
        ++count;
    }
}

void COptionDialog::FitAndShow() {
    RECT bounds;
    GetWindowRect(m_hwnd, bounds);
    int width = bounds.width();
    int height = bounds.height();
    for (const auto& option : m_options) {
        width = std::max(width, option->GetRect().x + option->GetWidth() + kFitMargin);
        height = std::max(height, option->GetRect().y + option->GetHeight() + kFitMargin);
    }
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    width = std::min(width, screenWidth);
    height = std::min(height, screenHeight);
    const int x = std::clamp(bounds.left, 0, screenWidth - width);
    const int y = std::clamp(bounds.top, 0, screenHeight - height);
    if (x != bounds.left || y != bounds.top || width != bounds.width() || height != bounds.height())
        SetWindowPos(m_hwnd, HWND{}, x, y, width, height, SWP_NOZORDER | SWP_NOOWNERZORDER);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
    UpdateWindow(m_hwnd);
    SetCursor(LoadCursor(IDC_ARROW));
}

// ---- Running -----------------------------------------------------------------------------------------

int COptionDialog::ShowModal() {
    if (!IsWindow(m_hwnd)) {
        // Nothing was shown, so nothing could be chosen; the caller still gets its parent back.
        RestoreParent();
        return m_result;
    }
    if (m_owner != nullptr)
        m_owner->SetActivePopup(m_hwnd);
    try {
        // A quit that is not ours (the program ending) ends the loop and is posted again for the loop
        // outside.
        ModalLoop::Run([this] { return m_ended; });
    } catch (const std::exception& fault) {
        if (AppHooks::IsDebug())
            VornUtils::ProcesarExcepcion(fault);
        AppHooks::RequestRestart();
    } catch (...) {
        if (AppHooks::IsDebug())
            VornUtils::ProcesarExcepcion(L"COptionDialog::ShowModal: fault in the pop-up's loop");
        AppHooks::RequestRestart();
    }
    // Ended by a quit or a fault: the pop-up goes with the cancel result.
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    if (m_owner != nullptr)
        m_owner->SetActivePopup(HWND{});
    UnregisterWindow(m_hwnd);
    return m_result;
}

void COptionDialog::EndWithResult(HWND window, int id) {
    m_result = id;
    PostMessage(window, WM_CLOSE, 0, 0);
}

void COptionDialog::RestoreParent() {
    if (m_owner != nullptr)
        m_owner->SetActivePopup(HWND{});
    if (!m_parentWindow)
        return;
    EnableWindow(m_parentWindow, true);
    SetForegroundWindow(m_parentWindow);
    SetFocus(m_parentWindow);
    ShowWindow(m_parentWindow, SW_SHOW);
    UpdateWindow(m_parentWindow);
    BringWindowToTop(m_parentWindow);
}

void COptionDialog::HandleTap(const std::function<void()>& handler) {
    AppHooks::SetWaitCursor(true);
    try {
        handler();
    } catch (const CBaseException& fault) {
        fault.Show();
    }
    AppHooks::SetWaitCursor(false);
    SetCursor(LoadCursor(IDC_ARROW));
}

// ---- Handlers ----------------------------------------------------------------------------------------

LRESULT COptionDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    HandleTap([&] {
        ShowWindow(hwnd, SW_HIDE);
        RestoreParent();
        EndWithResult(hwnd, LOWORD(wParam));
    });
    return 0;
}

LRESULT COptionDialog::OnDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RestoreParent();
    m_ended = true;
    return CBaseWindow::OnDestroy(hwnd, message, wParam, lParam);
}

LRESULT COptionDialog::OnSize(HWND, UINT, WPARAM, LPARAM lParam) {
    TraceLog(kTraceDetail, L"COptionDialog::OnSize %d x %d", LOWORD(lParam), HIWORD(lParam));
    return 0;
}

LRESULT COptionDialog::OnKeyUp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (static_cast<int>(wParam) == VK_ESCAPE) {
        ShowWindow(hwnd, SW_HIDE);
        RestoreParent();
        EndWithResult(hwnd, kCancelId);
        return 0;
    }
    return CBaseWindow::OnKeyUp(hwnd, message, wParam, lParam);
}

LRESULT COptionDialog::OnPaint(HWND hwnd, UINT, WPARAM, LPARAM) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, paint);
    if (!dc)
        return 0;
    LOGFONT font;
    font.lfHeight = kTitleFontHeight;
    font.lfWeight = kTitleFontWeight;
    font.lfFaceName = L"Tahoma";
    font.lfQuality = kTitleFontQuality;
    const HFONT titleFont = CreateFontIndirect(font);
    const HPEN pen = CreatePen(PS_SOLID, kFramePenWidth, kFrameColour);
    const HBRUSH brush = CreateSolidBrush(kFillColour);
    const HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ{titleFont.value});
    const HGDIOBJ oldPen = SelectObject(dc, HGDIOBJ{pen.value});
    const HGDIOBJ oldBrush = SelectObject(dc, HGDIOBJ{brush.value});
    RECT client;
    GetClientRect(hwnd, client);
    Rectangle(dc, 0, 0, client.right, client.bottom);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT titleArea{client.left, kTitleTop, client.right, kTitleBottom};
    DrawText(dc, m_title, titleArea, DT_CENTER | DT_WORD_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(HGDIOBJ{brush.value});
    DeleteObject(HGDIOBJ{pen.value});
    DeleteObject(HGDIOBJ{titleFont.value});
    EndPaint(hwnd, paint);
    return 0;
}

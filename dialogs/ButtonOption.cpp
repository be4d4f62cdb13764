// CButtonOption: the window made without a second skin reading, and the drawing of an option: the
// fill of its state, the borrowed or own image, and the caption in its bottom strip.
#include "dialogs/ButtonOption.h"

#include <utility>

#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "platform/ui/ButtonControl.h"
#include "platform/ui/gdi/Gdi.h"
#include "windows/ButtonDrawing.h"

using namespace plat::ui;
using namespace button_drawing;

namespace {

constexpr int kDefaultFontSize = 10;
// The caption's strip: one pixel in from the sides and the bottom, twelve high.
constexpr int kCaptionInset = 1;
constexpr int kCaptionHeight = 12;

} // namespace

CButtonOption::CButtonOption(CBaseWindow* parent, int width, int height, HINSTANCE instance,
                             const wchar_t* imageName, const wchar_t* caption, int id, bool stretch,
                             bool transparent, int margin)
    : CButtonOwnDrawImage(parent, 0, 0, width, height, instance, imageName, imageName, imageName, imageName,
                          imageName, caption, id, stretch, transparent, margin, nullptr) {
    m_name = L"CButtonOption";
}

CButtonOption::~CButtonOption() = default;

HWND CButtonOption::Create() {
    // The base reads the skin of its config id first; without one it reads nothing.
    std::wstring configId = std::exchange(m_configId, std::wstring());
    try {
        const HWND hwnd = CButtonOwnDrawImage::Create();
        m_configId = std::move(configId);
        return hwnd;
    } catch (...) {
        m_configId = std::move(configId);
        throw;
    }
}

// ---- Drawing -----------------------------------------------------------------------------------------

LRESULT CButtonOption::DrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr)
        return 0;
    const RECT& area = item->rcItem;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;

    const HDC memory = CreateCompatibleDC(item->hDC);
    if (!memory) {
        TraceLog(kTraceError, L"CButtonOption::DrawItem: no memory context");
        return 0;
    }
    {
        DrawingObjects objects(memory);
        objects.Select(CreateBitmap(area.right, area.bottom, 1, 16), true);
        BitBlt(memory, 0, 0, area.right, area.bottom, item->hDC, 0, 0, SRCCOPY);
        objects.Select(MakeFont(m_font, kDefaultFontSize), true);
        DrawFill(memory, area, focused, pressed);
        DrawImage(memory, area, pressed);
        DrawCaption(memory, area);
        BitBlt(item->hDC, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    }
    DeleteDC(memory);
    return 1;
}

HBITMAP CButtonOption::ChooseImage(bool pressed, int& width, int& height, int& x, int& y, int& r, int& g,
                                   int& b) {
    const HBITMAP bitmap =
        m_imageSource != nullptr
            ? m_imageSource->GetImageForState(GetStatus(), pressed, width, height, x, y, r, g, b)
            : GetImage(pressed, width, height, x, y, r, g, b);
    if (bitmap)
        return bitmap;
    // The source has no image for that status: the option's own picture, placed by its own skin.
    const CSkinImage& own = m_images[kOffUnpressed];
    width = own.rectangle.cx;
    height = own.rectangle.cy;
    x = own.rectangle.x;
    y = own.rectangle.y;
    r = own.colour.r;
    g = own.colour.g;
    b = own.colour.b;
    return BitmapOf(kOffUnpressed);
}

void CButtonOption::DrawFill(HDC dc, const RECT& area, bool focused, bool pressed) const {
    DefaultLook look = !focused ? kNotFocusedLook : (pressed ? kFocusedPressedLook : kFocusedLook);
    if (m_states[kFocusedPressed].borderWidth >= 0) {
        const StateLook& skin = m_states[focused ? (pressed ? kFocusedPressed : kFocusedUnpressed)
                                                 : (pressed ? kNotFocusedPressed : kNotFocusedUnpressed)];
        look = DefaultLook{skin.borderWidth, ToColour(skin.border), ToColour(skin.brush)};
    }
    DrawingObjects objects(dc);
    if (m_border)
        objects.Select(CreatePen(PS_SOLID, look.penWidth, look.pen), true);
    else
        objects.Select(HPEN{GetStockObject(NULL_PEN).value}, false);
    objects.Select(CreateSolidBrush(look.brush), true);
    Rectangle(dc, 0, 0, area.right, area.bottom);
}

void CButtonOption::DrawImage(HDC dc, const RECT& area, bool pressed) {
    int skinWidth = -1, skinHeight = -1, skinX = -1, skinY = -1, r = -1, g = -1, b = -1;
    const HBITMAP bitmap = ChooseImage(pressed, skinWidth, skinHeight, skinX, skinY, r, g, b);
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, info))
        throw CBaseException(CTranslator::GetInstance()->GetText(L"ERROR BITMAP INFO"));
    const BitmapSource source(bitmap);
    const COLORREF key = source.KeyColour(r, g, b);
    if (m_stretch) {
        DrawStretchedImage(dc, area, source.dc(), info, key, skinWidth, skinHeight, skinX, skinY);
        return;
    }
    const int x = (area.right - info.bmWidth - area.left) / 2;
    const int y = (area.bottom - info.bmHeight - area.top) / 2;
    if (m_transparent)
        TransparentImage(dc, x, y, info.bmWidth, info.bmHeight, source.dc(), 0, 0, info.bmWidth,
                         info.bmHeight, key);
    else
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source.dc(), 0, 0, SRCCOPY);
}

void CButtonOption::DrawCaption(HDC dc, const RECT& area) const {
    if (!m_text)
        return;
    SetBkMode(dc, TRANSPARENT);
    const bool coloured = m_font.colour.r >= 0;
    const COLORREF previous = coloured ? SetTextColor(dc, ToColour(m_font.colour)) : GetTextColor(dc);
    RECT strip{kCaptionInset, area.bottom - kCaptionHeight, area.right - kCaptionInset,
               area.bottom - kCaptionInset};
    DrawText(dc, m_caption, strip, DT_CENTER | DT_WORD_ELLIPSIS);
    if (coloured)
        SetTextColor(dc, previous);
}

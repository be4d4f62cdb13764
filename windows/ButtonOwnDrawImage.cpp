// CButtonOwnDrawImage: construction, the skin reading, the window with its key subclass, the status
// change from any thread, the images per status, and the drawing through one off-screen bitmap.
#include "windows/ButtonOwnDrawImage.h"

#include <memory>
#include <utility>

#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "platform/ui/ButtonControl.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"
#include "windows/BaseWindow.h"
#include "windows/ButtonDrawing.h"

using namespace plat::ui;

namespace {

using namespace button_drawing;

constexpr int kDefaultFontSize = 8;
constexpr int kDefaultTopTextFontSize = 16;
// The default top-text area: inset from both sides of the parent's client area.
constexpr int kTopTextInset = 30;
constexpr int kTopTextTop = 2;
constexpr int kTopTextBottom = 20;
// The caption's strip at the bottom of the button and an opaque image's distance from the top.
constexpr int kCaptionInset = 3;
constexpr int kCaptionStripTop = 10;
constexpr int kOpaqueImageTop = 5;

constexpr const wchar_t* kImageIds[CButtonOwnDrawImage::kImageCount] = {
    L"on_pressed", L"on_unpressed", L"off_pressed", L"off_unpressed", L"disabled", L"overlay"};

std::wstring OrEmpty(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

BITMAP MeasureOrThrow(HBITMAP bitmap) {
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, info))
        throw CBaseException(CTranslator::GetInstance()->GetText(L"ERROR BITMAP INFO"));
    return info;
}

} // namespace

CButtonOwnDrawImage::CButtonOwnDrawImage(CBaseWindow* parent, int x, int y, int width, int height,
                                         HINSTANCE instance, const wchar_t* offUnpressed,
                                         const wchar_t* offPressed, const wchar_t* onPressed,
                                         const wchar_t* onUnpressed, const wchar_t* disabled,
                                         const wchar_t* caption, int id, bool stretch, bool transparent,
                                         int margin, const wchar_t* overlay)
    : m_parent(parent), m_rect{x, y, width, height}, m_instance(instance), m_caption(OrEmpty(caption)),
      m_margin(margin), m_id(id), m_stretch(stretch), m_transparent(transparent) {
    if (m_caption.size() > kMaxCaptionChars)
        m_caption.resize(kMaxCaptionChars);
    m_images[kOffUnpressed].fileName = OrEmpty(offUnpressed);
    m_images[kOffPressed].fileName = OrEmpty(offPressed);
    m_images[kOnPressed].fileName = OrEmpty(onPressed);
    m_images[kOnUnpressed].fileName = OrEmpty(onUnpressed);
    m_images[kDisabled].fileName = OrEmpty(disabled);
    m_images[kOverlay].fileName = OrEmpty(overlay);
}

CButtonOwnDrawImage::~CButtonOwnDrawImage() = default;

CBaseWindow* CButtonOwnDrawImage::SkinOwner() const {
    CBaseWindow* mainWindow = CBaseWindow::GetMainWindow();
    return mainWindow != nullptr ? mainWindow : m_parent;
}

// ---- Skin --------------------------------------------------------------------------------------------

void CButtonOwnDrawImage::GetConfigFromXML() {
    if (m_configId.empty())
        return;
    CBaseWindow* owner = SkinOwner();
    CSkinXML* skin = owner != nullptr ? owner->GetSkin() : nullptr;
    if (skin == nullptr) {
        TraceLog(kTraceWarning, L"CButtonOwnDrawImage: no skin for %s", m_configId);
        return;
    }
    m_element = skin->GetButtonElement(m_configId);
    if (m_element.isNull()) {
        TraceLog(kTraceWarning, L"CButtonOwnDrawImage: no skin element for %s", m_configId);
        return;
    }
    skin->ReadRect(&m_rect, m_element.child(L"position"));
    skin->ReadPositionAndFont(&m_topText, m_element.child(L"TopTextSate"));
    for (int image = 0; image < kImageCount; ++image)
        skin->ReadImage(&m_images[image], m_element.childWithAttribute(L"image", L"id", kImageIds[image]));
    ReadStateLooks(*skin);
    skin->ReadFont(&m_font, m_element.child(L"font"));
    CSkinXML::ReadSwitch(m_border, m_element, L"border");
    CSkinXML::ReadSwitch(m_text, m_element, L"text");
    CSkinXML::ReadSwitch(m_autolocate, m_element, L"autolocate");
    CSkinXML::ReadSwitch(m_transparent, m_element, L"transparent");
    GetConfigFromXMLChild();
    m_element = plat::xml::XmlNode();
}

void CButtonOwnDrawImage::ReadStateLooks(CSkinXML& skin) {
    struct Where {
        const wchar_t* state;
        const wchar_t* press;
    };
    constexpr Where kWhere[kStateCount] = {{L"focused", L"pressed"},
                                           {L"focused", L"unpressed"},
                                           {L"not_focused", L"pressed"},
                                           {L"not_focused", L"unpressed"}};
    for (int state = 0; state < kStateCount; ++state) {
        const auto element = m_element.childWithAttribute(L"state", L"id", kWhere[state].state);
        const auto border = element.childWithAttribute(L"border_color", L"id", kWhere[state].press);
        CSkinXML::ReadNumber(m_states[state].borderWidth, border, L"width");
        skin.ReadRGB(&m_states[state].border, border.child(L"rgb"));
        skin.ReadRGB(&m_states[state].brush,
                     element.childWithAttribute(L"brush", L"id", kWhere[state].press).child(L"rgb"));
    }
}

// ---- Window ------------------------------------------------------------------------------------------

HWND CButtonOwnDrawImage::Create() {
    GetConfigFromXML();
    const HWND parentWindow = m_parent != nullptr ? m_parent->GetHWND() : HWND{};
    if (parentWindow)
        m_hwnd = CreateWindowEx(0, kButtonClass, L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, m_rect.x,
                                m_rect.y, m_rect.cx, m_rect.cy, parentWindow, m_id, nullptr);
    if (!m_hwnd)
        throw CBaseException(L"Error al invocar en CButtonOwnDrawImage::Create()");
    // Key releases also reach the parent, which moves the focus between its buttons.
    auto buttonProc = std::make_shared<WNDPROC>();
    *buttonProc = SetWindowProc(m_hwnd, [buttonProc](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_KEYUP)
            PostMessage(GetParent(hwnd), message, wParam, lParam);
        if (!*buttonProc)
            return ButtonControl::Proc(hwnd, message, wParam, lParam);
        return CallWindowProc(*buttonProc, hwnd, message, wParam, lParam);
    });
    m_parent->RegisterButton(m_hwnd, this);
    LoadNamedImages();
    LoadImagesChild();
    return m_hwnd;
}

void CButtonOwnDrawImage::LoadNamedImages() {
    constexpr Image kLoadOrder[] = {kOffUnpressed, kOffPressed, kOnUnpressed,
                                    kOnPressed,    kDisabled,   kOverlay};
    for (const Image image : kLoadOrder) {
        const std::wstring& name = m_images[image].fileName;
        if (name.empty())
            continue;
        m_bitmaps[image] = LoadImageCached(name);
        if (!m_bitmaps[image])
            throw CBaseException(CTranslator::GetInstance()->GetText(L"ERROR LOADING"), name);
    }
}

void CButtonOwnDrawImage::StatusChanged(int status, int, int) {
    const int previous = m_status.load();
    if (previous == kStatusDisabled && status != kStatusDisabled)
        EnableWindow(m_hwnd, true);
    if (status == kStatusDisabled)
        EnableWindow(m_hwnd, false);
    m_status = status;
    StatusChangedChild();
    InvalidateRect(m_hwnd, nullptr, true);
}

// ---- Images ------------------------------------------------------------------------------------------

CButtonOwnDrawImage::Image CButtonOwnDrawImage::ImageFor(int status, bool pressed) {
    if (pressed)
        return status != 0 ? kOnPressed : kOffPressed;
    return status != 0 ? kOnUnpressed : kOffUnpressed;
}

HBITMAP CButtonOwnDrawImage::BitmapOf(Image image) {
    if (!m_bitmaps[image])
        m_bitmaps[image] = LoadImageCached(m_images[image].fileName);
    return m_bitmaps[image];
}

HBITMAP CButtonOwnDrawImage::GetImage(bool pressed, int& width, int& height, int& x, int& y, int& r, int& g,
                                      int& b) {
    const Image image = ImageFor(m_status.load(), pressed);
    const CSkinImage& skin = m_images[image];
    width = skin.rectangle.cx;
    height = skin.rectangle.cy;
    x = skin.rectangle.x;
    y = skin.rectangle.y;
    r = skin.colour.r;
    g = skin.colour.g;
    b = skin.colour.b;
    return BitmapOf(image);
}

HBITMAP CButtonOwnDrawImage::GetImageForState(int status, bool pressed, int& width, int& height, int& x,
                                              int& y, int& r, int& g, int& b) {
    const int saved = m_status.exchange(status);
    const HBITMAP bitmap = GetImage(pressed, width, height, x, y, r, g, b);
    // A manager's change that arrived meanwhile stays.
    int expected = status;
    m_status.compare_exchange_strong(expected, saved);
    return bitmap;
}

std::wstring CButtonOwnDrawImage::GetTextStatus() {
    if (m_status.load() == kStatusDisabled)
        return CTranslator::GetInstance()->GetText(L"DISABLED");
    return {};
}

// ---- Drawing -----------------------------------------------------------------------------------------

LRESULT CButtonOwnDrawImage::DrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr)
        return 0;
    const RECT& area = item->rcItem;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;

    const HDC memory = CreateCompatibleDC(item->hDC);
    if (!memory) {
        TraceLog(kTraceError, L"CButtonOwnDrawImage::DrawItem: no memory context");
        return 0;
    }
    {
        DrawingObjects objects(memory);
        const HBITMAP offscreen = CreateBitmap(area.right, area.bottom, 1, 16);
        objects.Select(offscreen, true);
        BitBlt(memory, 0, 0, area.right, area.bottom, item->hDC, 0, 0, SRCCOPY);
        objects.Select(MakeFont(m_font, kDefaultFontSize), true);
        if (focused)
            DrawTopText();
        DrawFill(memory, area, focused, pressed);
        DrawImage(memory, area, pressed);
        if (focused)
            DrawOverlay(memory, area);
        DrawCaption(memory, area);
        BitBlt(item->hDC, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    }
    DeleteDC(memory);
    return 1;
}

void CButtonOwnDrawImage::DrawFill(HDC dc, const RECT& area, bool focused, bool pressed) {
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

void CButtonOwnDrawImage::DrawStretchedImage(HDC dc, const RECT& area, HDC source, const BITMAP& info,
                                             COLORREF key, int skinWidth, int skinHeight, int skinX,
                                             int skinY) const {
    const int width = skinWidth >= 0 ? skinWidth : area.right - 2 * m_margin - area.left;
    const int height = skinHeight >= 0 ? skinHeight : area.bottom - 2 * m_margin - area.top;
    const int x = skinX >= 0       ? skinX
                  : skinWidth >= 0 ? area.left + (area.right - area.left - width) / 2
                                   : area.left + m_margin;
    const int y = skinY >= 0        ? skinY
                  : skinHeight >= 0 ? area.top + (area.bottom - area.top - height) / 2
                                    : area.top + m_margin;
    if (m_transparent)
        TransparentImage(dc, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, key);
    else
        StretchBlt(dc, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
}

void CButtonOwnDrawImage::DrawImage(HDC dc, const RECT& area, bool pressed) {
    int skinWidth = -1, skinHeight = -1, skinX = -1, skinY = -1, r = -1, g = -1, b = -1;
    const HBITMAP bitmap = GetImage(pressed, skinWidth, skinHeight, skinX, skinY, r, g, b);
    const BITMAP info = MeasureOrThrow(bitmap);
    const BitmapSource source(bitmap);
    const COLORREF key = source.KeyColour(r, g, b);
    if (m_stretch) {
        DrawStretchedImage(dc, area, source.dc(), info, key, skinWidth, skinHeight, skinX, skinY);
        return;
    }
    const int x = (area.right - info.bmWidth - area.left) / 2;
    if (m_transparent) {
        const int y = (area.bottom - info.bmHeight - area.top) / 2;
        TransparentImage(dc, x, y, info.bmWidth, info.bmHeight, source.dc(), 0, 0, info.bmWidth,
                         info.bmHeight, key);
    } else {
        BitBlt(dc, x, area.top + kOpaqueImageTop, info.bmWidth, info.bmHeight, source.dc(), 0, 0, SRCCOPY);
    }
}

void CButtonOwnDrawImage::DrawOverlay(HDC dc, const RECT& area) {
    const HBITMAP bitmap = m_bitmaps[kOverlay];
    if (!bitmap)
        return;
    const BITMAP info = MeasureOrThrow(bitmap);
    const CSkinImage& skin = m_images[kOverlay];
    const int width = skin.rectangle.cx >= 0 ? skin.rectangle.cx : info.bmWidth;
    const int height = skin.rectangle.cy >= 0 ? skin.rectangle.cy : info.bmHeight;
    const int x = skin.rectangle.x >= 0 ? skin.rectangle.x : (area.right - area.left - width) / 2;
    const int y = skin.rectangle.y >= 0 ? skin.rectangle.y : (area.bottom - area.top - height) / 2;
    const BitmapSource source(bitmap);
    TransparentImage(dc, x, y, width, height, source.dc(), 0, 0, info.bmWidth, info.bmHeight,
                     source.KeyColour(skin.colour.r, skin.colour.g, skin.colour.b));
}

void CButtonOwnDrawImage::DrawCaption(HDC dc, const RECT& area) {
    SetBkMode(dc, TRANSPARENT);
    const bool coloured = m_font.colour.r >= 0;
    const COLORREF previous = coloured ? SetTextColor(dc, ToColour(m_font.colour)) : GetTextColor(dc);
    if (m_text) {
        RECT strip{kCaptionInset, area.bottom - kCaptionStripTop, area.right - kCaptionInset,
                   area.bottom - kCaptionInset};
        DrawText(dc, m_caption, strip, DT_CENTER | DT_WORD_ELLIPSIS);
    }
    if (coloured)
        SetTextColor(dc, previous);
}

RECT CButtonOwnDrawImage::TopTextArea(const RECT& client) const {
    const CSkinRect& where = m_topText.rectangle;
    return where.x >= 0 ? RECT{where.x, where.y, where.x + where.cx, where.y + where.cy}
                        : RECT{kTopTextInset, kTopTextTop, client.right - kTopTextInset, kTopTextBottom};
}

void CButtonOwnDrawImage::PaintTopText(HDC dc, const RECT& client, const std::wstring& text) const {
    const RECT area = TopTextArea(client);
    DrawingObjects objects(dc);
    objects.Select(MakeFont(m_topText.font, kDefaultTopTextFontSize), true);
    FillRect(dc, area, HBRUSH{GetStockObject(WHITE_BRUSH).value});
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    RECT drawn = area;
    DrawText(dc, text, drawn, DT_CENTER);
    SetBkMode(dc, previousMode);
}

void CButtonOwnDrawImage::DrawTopText() {
    const std::wstring status = GetTextStatus();
    const std::wstring text = status.empty() ? m_caption : m_caption + L" - " + status;
    CBaseWindow* owner = SkinOwner();
    const HWND parent = m_parent != nullptr ? m_parent->GetHWND() : HWND{};
    // No repaint of the parent first (that would run its whole paint nested inside ours): the text fills
    // its own box, and the parent's next paint draws the same text from SetTopText.
    const HDC dc = GetDC(parent);
    if (!dc) {
        TraceLog(kTraceWarning, L"CButtonOwnDrawImage::DrawTopText: no parent context");
        return;
    }
    RECT client;
    GetClientRect(parent, client);
    PaintTopText(dc, client, text);
    if (owner != nullptr)
        owner->SetTopText(text);
    ReleaseDC(parent, dc);
}

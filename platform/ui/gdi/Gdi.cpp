// The drawing calls: each resolves its handles through the object table, refuses what it cannot find,
// and hands the work to the painter, the text layout or the image codecs.
#include "platform/ui/gdi/Gdi.h"

#include "platform/ui/gdi/FontEngine.h"
#include "platform/ui/gdi/FontFace.h"
#include "platform/ui/gdi/GdiObjectTable.h"
#include "platform/ui/gdi/ImageFile.h"
#include "platform/ui/gdi/Painter.h"
#include "platform/ui/gdi/PngCodec.h"
#include "platform/ui/gdi/TextLayout.h"

#include <atomic>
#include <utility>

namespace plat::ui {

namespace {

// Carries out the drawing calls on objects found by handle in one shared table, and answers a
// failed lookup with a null handle, false, 0 or CLR_INVALID. Pens, brushes, fonts, colours, clip
// and current position live in the device context, so they must be set before the call that draws
// with them. Shapes and blits go through a Painter made for that one call, and text calls also
// hold the font engine's lock while they measure and draw. The only state kept here is the
// reported screen size.
constexpr int kDefaultScreenWidth = 240;
constexpr int kDefaultScreenHeight = 320;
constexpr int kBitsPerPixel = 32;
// Phones up to QVGA report 96 dots per inch, VGA ones twice that.
constexpr int kDpiNormal = 96;
constexpr int kDpiHigh = 192;
constexpr int kHighDpiSide = 480;

// Atomic because GetDeviceCaps may read the size on one thread while SetScreenMetrics writes it on
// another.
std::atomic<int> s_screenWidth{kDefaultScreenWidth};
std::atomic<int> s_screenHeight{kDefaultScreenHeight};

GdiObjectTable& table() {
    return GdiObjectTable::instance();
}

void setError(std::string* out, const std::string& error) {
    if (out) {
        *out = error;
    }
}

// Selects a stock pen, brush and font before the DC gets its handle, so drawing works at once and
// the first SelectObject of each kind has something to return. Each select stores the handle next
// to its object: the handle is what callers get back, the object is what drawing uses.
HDC newDc(DeviceContext::Kind kind, HBITMAP bitmap, std::shared_ptr<Bitmap> target) {
    auto dc = std::make_shared<DeviceContext>(kind, bitmap, std::move(target));
    GdiObjectTable& objects = table();
    const HPEN pen{GdiObjectTable::stock(BLACK_PEN).value};
    const HBRUSH brush{GdiObjectTable::stock(WHITE_BRUSH).value};
    const HFONT font{GdiObjectTable::stock(SYSTEM_FONT).value};
    dc->selectPen(pen, objects.pen(pen));
    dc->selectBrush(brush, objects.brush(brush));
    dc->selectFont(font, objects.font(font));
    return HDC{objects.add(std::move(dc))};
}

// Turns position and size into edges: 10, 20, 30, 40 becomes left 10, top 20, right 40, bottom 60.
RECT rectOf(int x, int y, int width, int height) {
    return RECT{x, y, x + width, y + height};
}

// Shared end of all the blit calls. Both DCs must resolve or nothing is drawn; scaling comes from
// the two rectangles having different sizes, and the style picks plain, keyed or alpha copying.
bool blit(HDC dst, const RECT& to, HDC src, const RECT& from, const Painter::BlitStyle& style) {
    auto target = table().dc(dst);
    auto source = table().dc(src);
    if (!target || !source) {
        return false;
    }
    return Painter(*target).blit(to, *source, from, style);
}

// Draws one measured line with its top left corner at x, top. The caller holds the font engine's
// lock, because glyph() may render into the face's cache.
void drawLine(Painter& painter, const DeviceContext& dc, FontFace& face, const TextLayout::Line& line, int x,
              int top) {
    // The background box has to come before the glyphs or it would cover them. It is as wide as
    // the measured line and as tall as the face.
    if (dc.bkMode == OPAQUE) {
        painter.fillRect(RECT{x, top, x + line.width, top + face.height()}, dc.bkColor);
    }
    const int baseline = top + face.ascent();
    for (wchar_t c : line.text) {
        // Matches FontFace::advance, which gives control characters no width, so the drawn line is
        // as long as the measured one.
        if (c < 0x20) {
            continue;
        }
        const Glyph& g = face.glyph(static_cast<char32_t>(c));
        painter.glyph(g, x, baseline, dc.textColor);
        x += g.advance;
    }
}

int lineLeft(const RECT& rect, int width, unsigned format) {
    if (format & DT_CENTER) {
        return rect.left + (rect.width() - width) / 2;
    }
    if (format & DT_RIGHT) {
        return rect.right - width;
    }
    return rect.left;
}

} // namespace

// ---- Device contexts -------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC reference) {
    if (reference && !table().dc(reference)) {
        return HDC{};
    }
    // A new memory DC starts with the shared default bitmap, so the first bitmap select returns a
    // handle the caller can put back later.
    const HBITMAP initial = GdiObjectTable::defaultBitmap();
    return newDc(DeviceContext::Kind::Memory, initial, table().bitmap(initial));
}

// The kind check keeps a bitmap, pen, brush or font handle passed here by mistake from being
// removed; DeleteObject refuses DCs in turn.
bool DeleteDC(HDC dc) {
    return table().kindOf(dc.value) == GdiKind::Dc && table().remove(dc.value);
}

HDC CreateSurfaceDC(HBITMAP surface) {
    auto bitmap = table().bitmap(surface);
    if (!bitmap) {
        return HDC{};
    }
    return newDc(DeviceContext::Kind::Surface, surface, std::move(bitmap));
}

bool SetSurfaceDCPlacement(HDC dc, POINT origin, const RECT& clip) {
    auto context = table().dc(dc);
    // Only a surface DC has a placement; a memory DC is refused and left unchanged.
    if (!context || context->kind() != DeviceContext::Kind::Surface) {
        return false;
    }
    context->setPlacement(origin, clip);
    return true;
}

// ---- Objects ---------------------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height) {
    if (reference && !table().dc(reference)) {
        return HBITMAP{};
    }
    return CreateBitmap(width, height, 1, kBitsPerPixel);
}

HBITMAP CreateBitmap(int width, int height, int planes, int bitsPerPixel) {
    // Sizes must be positive, planes exactly 1 and depth 1 to 32. The depth is checked but not
    // passed on, so GetObject reports 32 even for a bitmap requested at 16.
    if (width <= 0 || height <= 0 || planes != 1 || bitsPerPixel <= 0 || bitsPerPixel > kBitsPerPixel) {
        return HBITMAP{};
    }
    return AdoptBitmap(std::make_shared<Bitmap>(width, height));
}

// The table shares ownership of the pixels and copies nothing, so whoever else holds the pointer
// sees what is drawn through the handle.
HBITMAP AdoptBitmap(std::shared_ptr<Bitmap> bitmap) {
    if (!bitmap) {
        return HBITMAP{};
    }
    return HBITMAP{table().add(std::move(bitmap))};
}

std::shared_ptr<Bitmap> GetBitmapObject(HBITMAP bitmap) {
    return table().bitmap(bitmap);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // Other styles, such as dashes, get a null handle instead of being drawn as solid lines.
    if (style != PS_SOLID && style != PS_NULL) {
        return HPEN{};
    }
    return HPEN{table().add(std::make_shared<const Pen>(style, width, color))};
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return HBRUSH{table().add(std::make_shared<const Brush>(color))};
}

// The reason for a failure is dropped here; callers see only the null handle. The request is
// stored as made, so a height of 0 is served by the default size while GetObject still gives back
// 0.
HFONT CreateFontIndirect(const LOGFONT& font) {
    FontFace* face = FontEngine::instance().faceFor(font, nullptr);
    if (!face) {
        return HFONT{};
    }
    return HFONT{table().add(std::make_shared<const Font>(font, face))};
}

// The remaining LOGFONT fields keep their defaults. The face name is kept for GetObject, but
// weight and height decide which face is used.
HFONT CreateFont(int height, int weight, std::wstring_view face) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfFaceName = face;
    return CreateFontIndirect(font);
}

HGDIOBJ GetStockObject(int stock) {
    return GdiObjectTable::stock(stock);
}

bool DeleteObject(HGDIOBJ object) {
    const GdiKind kind = table().kindOf(object.value);
    // A DC has to go through DeleteDC, and a handle without a concrete kind has nothing to remove.
    if (kind == GdiKind::Any || kind == GdiKind::Dc) {
        return false;
    }
    return table().remove(object.value);
}

bool GetObject(HBITMAP bitmap, BITMAP& out) {
    auto object = table().bitmap(bitmap);
    if (!object) {
        return false;
    }
    out.bmWidth = object->width();
    out.bmHeight = object->height();
    // Four bytes per pixel with no padding between rows: a width of 10 gives 40.
    out.bmWidthBytes = object->width() * 4;
    out.bmPlanes = 1;
    out.bmBitsPixel = kBitsPerPixel;
    return true;
}

bool GetObject(HFONT font, LOGFONT& out) {
    auto object = table().font(font);
    if (!object) {
        return false;
    }
    out = object->request();
    return true;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    auto context = table().dc(dc);
    auto object = table().bitmap(bitmap);
    // A surface DC is tied to its bitmap for life, so only memory DCs take a new one. A refusal
    // leaves the current selection in place.
    if (!context || !object || context->kind() != DeviceContext::Kind::Memory) {
        return HBITMAP{};
    }
    const HBITMAP previous = context->bitmapHandle();
    context->selectBitmap(bitmap, std::move(object));
    return previous;
}

HPEN SelectObject(HDC dc, HPEN pen) {
    auto context = table().dc(dc);
    auto object = table().pen(pen);
    if (!context || !object) {
        return HPEN{};
    }
    // Read before the select overwrites it; the brush and font versions depend on the same order.
    // Unlike bitmaps, these three can be selected into either kind of DC.
    const HPEN previous = context->penHandle();
    context->selectPen(pen, std::move(object));
    return previous;
}

HBRUSH SelectObject(HDC dc, HBRUSH brush) {
    auto context = table().dc(dc);
    auto object = table().brush(brush);
    if (!context || !object) {
        return HBRUSH{};
    }
    const HBRUSH previous = context->brushHandle();
    context->selectBrush(brush, std::move(object));
    return previous;
}

HFONT SelectObject(HDC dc, HFONT font) {
    auto context = table().dc(dc);
    auto object = table().font(font);
    if (!context || !object) {
        return HFONT{};
    }
    const HFONT previous = context->fontHandle();
    context->selectFont(font, std::move(object));
    return previous;
}

// Looks up the kind of an untyped handle and passes it to the typed overload, whose checks and
// return value apply. A DC or unknown handle falls to the default and is refused.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    switch (table().kindOf(object.value)) {
    case GdiKind::Bitmap:
        return SelectObject(dc, HBITMAP{object.value});
    case GdiKind::Pen:
        return SelectObject(dc, HPEN{object.value});
    case GdiKind::Brush:
        return SelectObject(dc, HBRUSH{object.value});
    case GdiKind::Font:
        return SelectObject(dc, HFONT{object.value});
    default:
        return HGDIOBJ{};
    }
}

// Gives back handles and not objects, so the result can be passed straight to SelectObject later.
HGDIOBJ GetCurrentObject(HDC dc, GdiKind kind) {
    auto context = table().dc(dc);
    if (!context) {
        return HGDIOBJ{};
    }
    switch (kind) {
    case GdiKind::Bitmap:
        return context->bitmapHandle();
    case GdiKind::Pen:
        return context->penHandle();
    case GdiKind::Brush:
        return context->brushHandle();
    case GdiKind::Font:
        return context->fontHandle();
    default:
        return HGDIOBJ{};
    }
}

// ---- State -----------------------------------------------------------------------------------------

COLORREF SetTextColor(HDC dc, COLORREF color) {
    auto context = table().dc(dc);
    if (!context) {
        return CLR_INVALID;
    }
    // Returns the old colour, so a caller can restore it after drawing.
    return std::exchange(context->textColor, color);
}

COLORREF GetTextColor(HDC dc) {
    auto context = table().dc(dc);
    return context ? context->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    auto context = table().dc(dc);
    if (!context) {
        return CLR_INVALID;
    }
    return std::exchange(context->bkColor, color);
}

COLORREF GetBkColor(HDC dc) {
    auto context = table().dc(dc);
    return context ? context->bkColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
    auto context = table().dc(dc);
    // An unknown mode is refused and the old one stays. 0 signals failure here and in GetBkMode.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(context->bkMode, mode);
}

int GetBkMode(HDC dc) {
    auto context = table().dc(dc);
    return context ? context->bkMode : 0;
}

bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    auto context = table().dc(dc);
    if (!context) {
        return false;
    }
    if (previous) {
        *previous = context->viewportOrigin();
    }
    context->setViewportOrigin(POINT{x, y});
    return true;
}

bool IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto context = table().dc(dc);
    if (!context) {
        return false;
    }
    // Can only shrink the clip: a larger rectangle leaves it as it was.
    context->intersectClip(RECT{left, top, right, bottom});
    return true;
}

bool GetClipBox(HDC dc, RECT& out) {
    auto context = table().dc(dc);
    if (!context) {
        return false;
    }
    const RECT clip = context->clip();
    // An empty clip is reported as a plain empty rectangle and not shifted by the origin.
    out = clip.empty() ? RECT{} : context->toLogical(clip);
    return true;
}

int GetDeviceCaps(HDC dc, int index) {
    // A null DC is allowed and asks about the screen; a handle that is given must be a live DC.
    if (dc && !table().dc(dc)) {
        return 0;
    }
    const int width = s_screenWidth.load();
    const int height = s_screenHeight.load();
    switch (index) {
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case BITSPIXEL:
        return kBitsPerPixel;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        // One long side is enough: 240x320 reports 96, while 480x640 and 320x480 report 192.
        return (width >= kHighDpiSide || height >= kHighDpiSide) ? kDpiHigh : kDpiNormal;
    default:
        return 0;
    }
}

void SetScreenMetrics(int width, int height) {
    s_screenWidth.store(width);
    s_screenHeight.store(height);
}

// ---- Painting --------------------------------------------------------------------------------------

bool FillRect(HDC dc, const RECT& rect, HBRUSH brush) {
    auto context = table().dc(dc);
    auto object = table().brush(brush);
    if (!context || !object) {
        return false;
    }
    // A brush that does not fill still counts as success; the call returns true and paints
    // nothing.
    if (object->fills()) {
        Painter(*context).fillRect(rect, object->color());
    }
    return true;
}

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    auto context = table().dc(dc);
    if (!context) {
        return false;
    }
    Painter(*context).rectangle(RECT{left, top, right, bottom});
    return true;
}

bool MoveToEx(HDC dc, int x, int y, POINT* previous) {
    auto context = table().dc(dc);
    if (!context) {
        return false;
    }
    if (previous) {
        *previous = context->position;
    }
    context->position = POINT{x, y};
    return true;
}

bool LineTo(HDC dc, int x, int y) {
    auto context = table().dc(dc);
    if (!context) {
        return false;
    }
    // The line must be drawn before the position moves, since it starts there. From 0,0 a line to
    // 5,0 covers x 0 to 4, and the next LineTo starts by drawing 5,0, so joined lines do not paint
    // a corner twice.
    Painter(*context).line(context->position, POINT{x, y});
    context->position = POINT{x, y};
    return true;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    auto context = table().dc(dc);
    if (!context) {
        return CLR_INVALID;
    }
    return Painter(*context).pixel(x, y);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    auto context = table().dc(dc);
    // Fails for a bad DC and also when the painter reports that it set no pixel.
    if (!context || !Painter(*context).setPixel(x, y, color)) {
        return CLR_INVALID;
    }
    return color;
}

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, std::uint32_t rop) {
    // Plain copy is the only raster operation supported; any other is refused before anything is
    // drawn.
    if (rop != SRCCOPY) {
        return false;
    }
    // Both rectangles get the same width and height, so this never scales.
    return blit(dst, rectOf(x, y, width, height), src, rectOf(srcX, srcY, width, height), {});
}

bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, std::uint32_t rop) {
    if (rop != SRCCOPY) {
        return false;
    }
    return blit(dst, rectOf(x, y, width, height), src, rectOf(srcX, srcY, srcWidth, srcHeight), {});
}

bool TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, COLORREF key) {
    Painter::BlitStyle style;
    style.mode = Painter::BlitMode::Keyed;
    style.key = key;
    return blit(dst, rectOf(x, y, width, height), src, rectOf(srcX, srcY, srcWidth, srcHeight), style);
}

// The same call under a second name; changes to keyed copying belong in TransparentBlt.
bool TransparentImage(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                      int srcHeight, COLORREF key) {
    return TransparentBlt(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, key);
}

bool AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    // Only the source-over operation is accepted. The rest of the blend settings go to the painter
    // unchanged.
    if (blend.BlendOp != AC_SRC_OVER) {
        return false;
    }
    Painter::BlitStyle style;
    style.mode = Painter::BlitMode::Alpha;
    style.blend = blend;
    return blit(dst, rectOf(x, y, width, height), src, rectOf(srcX, srcY, srcWidth, srcHeight), style);
}

bool GradientFill(HDC dc, std::span<const TRIVERTEX> vertices, std::span<const GRADIENT_RECT> rects,
                  unsigned mode) {
    auto context = table().dc(dc);
    if (!context || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
        return false;
    }
    // All indices are checked before any painting, so a bad entry cannot leave the fill half done.
    // With 4 vertices, index 4 is refused. An empty list succeeds and draws nothing.
    for (const GRADIENT_RECT& r : rects) {
        if (r.UpperLeft >= vertices.size() || r.LowerRight >= vertices.size()) {
            return false;
        }
    }
    Painter painter(*context);
    for (const GRADIENT_RECT& r : rects) {
        painter.gradient(vertices[r.UpperLeft], vertices[r.LowerRight], mode == GRADIENT_FILL_RECT_V);
    }
    return true;
}

// ---- Text ------------------------------------------------------------------------------------------

int DrawText(HDC dc, std::wstring_view text, RECT& rect, unsigned format) {
    auto context = table().dc(dc);
    if (!context || !context->font() || !context->font()->face()) {
        return 0;
    }
    FontFace& face = *context->font()->face();
    // Held until the function returns, because both the layout and the drawing read glyphs and may
    // add to the cache. Nothing in between may ask the engine for a face, which takes the same
    // lock.
    auto lock = FontEngine::instance().lock();
    TextLayout layout(face, text, format, rect.width());
    // Only right and bottom change, so the caller can move the measured rectangle by its left and
    // top and then draw into it.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + layout.widest();
        rect.bottom = rect.top + layout.height();
        return layout.height();
    }
    int top = rect.top;
    // Vertical alignment applies to single-line text only; several lines start at the top. With
    // top 10, height 30 and a line height of 20, DT_VCENTER starts at 15 and DT_BOTTOM at 20.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            top = rect.top + (rect.height() - layout.lineHeight()) / 2;
        } else if (format & DT_BOTTOM) {
            top = rect.bottom - layout.lineHeight();
        }
    }
    Painter painter(*context);
    // Has to come before the first line is drawn, so text that overflows the rectangle is cut at
    // its edges.
    if (!(format & DT_NOCLIP)) {
        painter.narrowClip(rect);
    }
    for (const TextLayout::Line& line : layout.lines()) {
        drawLine(painter, *context, face, line, lineLeft(rect, line.width, format), top);
        top += layout.lineHeight();
    }
    // Measured from the rectangle's top, so it includes any alignment offset: the centred line
    // above ends at 35 and returns 25.
    return top - rect.top;
}

bool TextOut(HDC dc, int x, int y, std::wstring_view text) {
    auto context = table().dc(dc);
    if (!context || !context->font() || !context->font()->face()) {
        return false;
    }
    FontFace& face = *context->font()->face();
    auto lock = FontEngine::instance().lock();
    // Skips TextLayout, so the text stays on one line whatever it contains. The measured width
    // sizes the background box in opaque mode.
    TextLayout::Line line{std::wstring(text), face.measure(text)};
    Painter painter(*context);
    drawLine(painter, *context, face, line, x, y);
    return true;
}

bool GetTextExtentPoint32(HDC dc, std::wstring_view text, SIZE& out) {
    auto context = table().dc(dc);
    if (!context || !context->font() || !context->font()->face()) {
        return false;
    }
    FontFace& face = *context->font()->face();
    auto lock = FontEngine::instance().lock();
    // The height is the face's own, so empty text measures 0 wide but still one line high.
    out = SIZE{face.measure(text), face.height()};
    return true;
}

bool GetTextMetrics(HDC dc, TEXTMETRIC& out) {
    auto context = table().dc(dc);
    if (!context || !context->font() || !context->font()->face()) {
        return false;
    }
    FontFace& face = *context->font()->face();
    auto lock = FontEngine::instance().lock();
    // Cleared first, so the fields not set below do not keep the caller's old values.
    out = TEXTMETRIC{};
    out.tmHeight = face.height();
    out.tmAscent = face.ascent();
    out.tmDescent = face.descent();
    out.tmAveCharWidth = face.averageWidth();
    out.tmMaxCharWidth = face.maxWidth();
    return true;
}

// ---- Image files -----------------------------------------------------------------------------------

HBITMAP LoadImageFile(const std::filesystem::path& file, std::string* error) {
    std::string reason;
    std::unique_ptr<Bitmap> bitmap = ImageFile::load(file, reason);
    if (!bitmap) {
        // The loader always needs somewhere to put its reason; it is copied out only when the
        // caller passed a string.
        setError(error, reason);
        return HBITMAP{};
    }
    return AdoptBitmap(std::shared_ptr<Bitmap>(std::move(bitmap)));
}

bool SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& file, std::string* error) {
    // The looked-up object, not the handle, goes to the encoder, and a handle that is no bitmap is
    // refused before the file is touched.
    auto object = table().bitmap(bitmap);
    if (!object) {
        setError(error, "not a bitmap");
        return false;
    }
    std::string reason;
    if (!PngCodec::write(*object, file, reason)) {
        setError(error, reason);
        return false;
    }
    return true;
}

} // namespace plat::ui

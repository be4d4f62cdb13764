// The drawing calls the application makes, by the names it uses: device contexts, bitmaps, pens, brushes,
// fonts, fills, lines, blits, gradients, text and image files. Every call refuses bad handles cleanly.
#pragma once

#include "platform/ui/gdi/GdiHandle.h"
#include "platform/ui/gdi/GdiTypes.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace plat::ui {

class Bitmap;

// ---- Device contexts -------------------------------------------------------------------------------
// A memory DC: draws into whatever bitmap is selected into it (nothing until one is). The argument is
// only checked when given; every bitmap here is 32-bit.
HDC CreateCompatibleDC(HDC reference);
bool DeleteDC(HDC dc);

// ---- Objects ---------------------------------------------------------------------------------------
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// Any depth is accepted (16 bpp requests too); the bitmap is 32-bit inside.
HBITMAP CreateBitmap(int width, int height, int planes, int bitsPerPixel);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirect(const LOGFONT& font);
// Shorthand for the requests the application makes: face, height and weight.
HFONT CreateFont(int height, int weight, std::wstring_view face);
HGDIOBJ GetStockObject(int stock);
// Deleting a stock object is harmless and does nothing. An object still selected into a DC stays usable by
// that DC until it is replaced there.
bool DeleteObject(HGDIOBJ object);
bool GetObject(HBITMAP bitmap, BITMAP& out);
bool GetObject(HFONT font, LOGFONT& out);

// Select returns the object it replaces (restore it when done), or a null handle when refused.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HFONT SelectObject(HDC dc, HFONT font);
HGDIOBJ GetCurrentObject(HDC dc, GdiKind kind);

// ---- State -----------------------------------------------------------------------------------------
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// Logical origin on top of the window's own placement; returns false on a bad handle.
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
// Narrows the clip rectangle (logical coordinates); GetClipBox gives it back in logical coordinates.
bool IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
bool GetClipBox(HDC dc, RECT& out);
int GetDeviceCaps(HDC dc, int index);

// ---- Painting --------------------------------------------------------------------------------------
bool FillRect(HDC dc, const RECT& rect, HBRUSH brush);
// Frames with the selected pen (inside the rectangle) and fills the rest with the selected brush.
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws from the current position up to, not including, the end point, which becomes current.
bool LineTo(HDC dc, int x, int y);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, std::uint32_t rop);
// Nearest-neighbour scaling.
bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, std::uint32_t rop);
// Stretched copy that leaves the destination where the source pixel's RGB equals the key exactly.
bool TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, COLORREF key);
bool TransparentImage(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                      int srcHeight, COLORREF key);
bool AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
// Horizontal (begin colour at the left) or vertical (begin colour at the top) fills between vertex pairs.
bool GradientFill(HDC dc, std::span<const TRIVERTEX> vertices, std::span<const GRADIENT_RECT> rects,
                  unsigned mode);

// ---- Text ------------------------------------------------------------------------------------------
// Returns the height of the text drawn (or measured, with DT_CALCRECT, which also sets the rectangle's
// right and bottom and draws nothing); 0 on failure.
int DrawText(HDC dc, std::wstring_view text, RECT& rect, unsigned format);
bool TextOut(HDC dc, int x, int y, std::wstring_view text);
bool GetTextExtentPoint32(HDC dc, std::wstring_view text, SIZE& out);
bool GetTextMetrics(HDC dc, TEXTMETRIC& out);

// ---- Image files -----------------------------------------------------------------------------------
// Decodes a PNG (alpha kept) or JPEG file into a new bitmap; a null handle when the file is missing, not
// an image, or broken. The reason goes to *error when given.
HBITMAP LoadImageFile(const std::filesystem::path& file, std::string* error = nullptr);
bool SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& file, std::string* error = nullptr);

// ---- For the window layer --------------------------------------------------------------------------
// A DC that draws on a given surface bitmap (a window's part of the screen). Selecting a bitmap into it is
// refused. Its device origin and device clip (both in surface pixels) place the window on the surface;
// the application's own origin and clip come on top and are reset by SetSurfaceDCPlacement.
HDC CreateSurfaceDC(HBITMAP surface);
bool SetSurfaceDCPlacement(HDC dc, POINT origin, const RECT& clip);
// Gives the object behind a bitmap handle (for presenting and screenshots), or null.
std::shared_ptr<Bitmap> GetBitmapObject(HBITMAP bitmap);
// Registers an existing pixel buffer (the screen framebuffer) under a new handle.
HBITMAP AdoptBitmap(std::shared_ptr<Bitmap> bitmap);
// The screen size GetDeviceCaps reports (240x320 until told otherwise).
void SetScreenMetrics(int width, int height);

} // namespace plat::ui

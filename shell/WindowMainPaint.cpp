// CWindowMain: painting of the background, the battery and signal indicators, the texts and the debug
// line, and the layout of its buttons.
#include "shell/WindowMain.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/Mgr.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "managers/MobilePhoneMgr.h"
#include "platform/core/Format.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/ConnectionsMgr.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "skin/ImageCache.h"
#include "windows/ButtonDrawing.h"
#include "windows/ButtonOwnCurrentLocation.h"

using namespace plat::ui;
using button_drawing::DrawingObjects;

namespace {

constexpr int kSmallFontHeight = 12;
constexpr int kLargeFontHeight = 16;
constexpr unsigned kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// The icons are drawn with white as their transparent colour, whatever the skin says.
constexpr COLORREF kIconKey = RGB(255, 255, 255);
constexpr COLORREF kNoticeColour = RGB(255, 0, 0);

// The texts across the window keep this far from both sides.
constexpr int kTextSideMargin = 30;
constexpr int kPlaceTextHeight = 20;

// The debug line sits right of the battery icon, on its bottom edge.
constexpr int kDebugLineWidth = 150;
constexpr int kDebugLineHeight = 15;
constexpr std::size_t kDebugLineChars = 19;
constexpr wchar_t kDebugFormat[] = L"%d-%d-%d[%02d-%02d:%02d:%02d]";
constexpr std::size_t kPercentChars = 260;

// Gradient components are 16-bit; an unset one is 0, except the two that make the default run from
// blue at the top to green at the bottom.
constexpr int kGradientScale = 256;
constexpr std::uint16_t kGradientDefaultFull = 65280;

// Automatic bar places keep this far from the icons above the buttons.
constexpr int kAutoBatteryGap = 2;
constexpr int kAutoSignalGap = 1;

// Placing a button never changes the z-order nor activates it.
constexpr UINT kPlaceFlags = SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE;

RECT FromSkin(const CSkinRect& rect) {
    return RECT{rect.x, rect.y, rect.x + rect.cx, rect.y + rect.cy};
}

// The smallest rectangle holding both; an empty one adds nothing.
RECT Bounding(const RECT& a, const RECT& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// A skin colour whose unset components are 0.
COLORREF SkinColour(const CSkinRGB& colour) {
    return RGB(std::max(colour.r, 0), std::max(colour.g, 0), std::max(colour.b, 0));
}

std::uint16_t GradientComponent(int component, bool unsetIsFull) {
    if (component < 0)
        return unsetIsFull ? kGradientDefaultFull : 0;
    return static_cast<std::uint16_t>(std::min(component, 255) * kGradientScale);
}

// The window's bold font of a height, in the face given or the default one.
HFONT MakeBoldFont(int height, const std::wstring& face = {}) {
    CSkinFont font;
    font.size = height;
    font.bold = FW_BOLD;
    font.family = face;
    return button_drawing::MakeFont(font, height);
}

// The cached bitmap of a skin image and its size; false when the image names no file, cannot be loaded
// or cannot be measured.
bool LoadMeasured(const std::wstring& fileName, HBITMAP& bitmap, BITMAP& info) {
    if (fileName.empty())
        return false;
    bitmap = LoadImageCached(fileName);
    return bitmap && GetObject(bitmap, info);
}

bool OnExternalPower() {
    const auto* phone = dynamic_cast<const CMobilePhoneMgr*>(CMgr::GetMgr(CMgr::kIdPhone));
    return phone != nullptr && phone->GetOnExternalPower() != 0;
}

// A level of the location manager as the bars show it; an unknown level (-1) shows as empty.
int LevelPercent(bool battery) {
    const CRilMgr* location = CRilMgr::GetInstance();
    if (location == nullptr)
        return 0;
    const int percent = battery ? location->GetBatteryPercent() : location->GetSignalPercent();
    return std::clamp(percent, 0, CRilMgr::kMaxPercent);
}

// A reply of the update server named a version other than the installed one.
bool NewVersionKnown() {
    const CConnectionsMgr* connections = CConnectionsMgr::GetInstance();
    return connections != nullptr && connections->IsVersionFetched() && !connections->IsLatestVersion();
}

// The percentage text's rectangle when the skin gives one.
RECT PercentageRect(const CBarConfigXML& bar) {
    return bar.GetPercentage().id.empty() ? RECT{} : FromSkin(bar.GetPercentage().rectangle);
}

void DrawFrame(HDC dc, const CBarConfigXML& bar, const RECT& rect) {
    DrawingObjects objects(dc);
    const bool framed = bar.GetBorder() != CBarConfigXML::kBorderOff && bar.GetBorderWidth() >= 0;
    if (framed)
        objects.Select(CreatePen(PS_SOLID, bar.GetBorderWidth(), SkinColour(bar.GetBorderColour())), true);
    else
        objects.Select(GetStockObject(NULL_PEN), false);
    objects.Select(GetStockObject(NULL_BRUSH), false);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void DrawGradientFill(HDC dc, const CBarConfigXML& bar, const RECT& rect, int percent) {
    const CSkinRGB& begin = bar.GetGradientBegin();
    const CSkinRGB& end = bar.GetGradientEnd();
    const TRIVERTEX vertices[] = {
        {rect.left + 1, rect.bottom - rect.height() * percent / 100, GradientComponent(begin.r, false),
         GradientComponent(begin.g, false), GradientComponent(begin.b, true), 0},
        {rect.right - 1, rect.bottom - 1, GradientComponent(end.r, false), GradientComponent(end.g, true),
         GradientComponent(end.b, false), 0},
    };
    const GRADIENT_RECT pair{0, 1};
    // An empty level gives an empty rectangle, which draws nothing.
    GradientFill(dc, vertices, std::span(&pair, 1), GRADIENT_FILL_RECT_V);
}

// The lower part of the bar image, as much of it as the level says.
void DrawImageFill(HDC dc, const CBarConfigXML& bar, int percent) {
    const CSkinImage& image = bar.GetBarImage();
    HBITMAP bitmap;
    BITMAP info;
    if (!LoadMeasured(image.fileName, bitmap, info))
        return;
    const int sourceHeight = info.bmHeight * percent / 100;
    const int shownHeight = image.rectangle.cy * percent / 100;
    if (sourceHeight <= 0 || shownHeight <= 0)
        return;
    button_drawing::BitmapSource source(bitmap);
    StretchBlt(dc, image.rectangle.x, image.rectangle.y + image.rectangle.cy - shownHeight,
               image.rectangle.cx, shownHeight, source.dc(), 0, info.bmHeight - sourceHeight, info.bmWidth,
               sourceHeight, SRCCOPY);
}

void DrawLevel(HDC dc, const CBarConfigXML& bar, const RECT& rect, int percent) {
    if (bar.GetMode() == CBarConfigXML::kModeGradient)
        DrawGradientFill(dc, bar, rect, percent);
    else
        DrawImageFill(dc, bar, percent);
    RECT text = PercentageRect(bar);
    if (!text.empty())
        DrawText(dc, plat::FormatN(kPercentChars, L"%d", percent), text, kCentred);
}

// The place button's text: its place name, " - " and the name of the place's period in effect now.
std::wstring PlaceAndPeriodText(CButtonOwnCurrentLocation& button) {
    // Without a schedule engine no period is in effect.
    const std::wstring period = button.GetTextStatus();
    return button.GetPlace().GetName() + L" - " + period;
}

// Stretches the whole background bitmap into the skin's rectangle; a bitmap without a readable size is
// a broken skin.
HBITMAP PaintBackground(HDC dc, const std::wstring& fileName, const CSkinRect& at) {
    const HBITMAP bitmap = LoadImageCached(fileName);
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, info))
        throw CBaseException(CTranslator::GetInstance()->GetText(L"ERROR GETTING BACKGROUND"));
    button_drawing::BitmapSource source(bitmap);
    StretchBlt(dc, at.x, at.y, at.cx, at.cy, source.dc(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    return bitmap;
}

// An icon drawn whole into a rectangle, white transparent.
void PaintIcon(HDC dc, HBITMAP bitmap, const BITMAP& info, const RECT& at) {
    button_drawing::BitmapSource source(bitmap);
    TransparentBlt(dc, at.left, at.top, at.width(), at.height(), source.dc(), 0, 0, info.bmWidth,
                   info.bmHeight, kIconKey);
}

// Where the battery icon goes: just above the buttons at the left edge when the skin does not place it.
RECT BatteryIconRect(const CBarBatteryConfigXML& bar, const CSkinImage& shown, const BITMAP& info,
                     int flowTop) {
    if (bar.GetACImage().rectangle.x < 0)
        return RECT{1, flowTop - 1 - info.bmHeight, info.bmWidth, flowTop - 1};
    return FromSkin(shown.rectangle);
}

// The bars' automatic places run from the top down to just above the icon measured last.
RECT BatteryBarRect(const CBarBatteryConfigXML& bar, const BITMAP& measured, int flowTop) {
    if (bar.GetBatteryImage().rectangle.x >= 0)
        return FromSkin(bar.GetPosition());
    return RECT{1, 1, measured.bmWidth, flowTop - measured.bmHeight - kAutoBatteryGap};
}

RECT SignalBarRect(const CBarSignalConfigXML& bar, const BITMAP& measured, int flowTop, int right) {
    if (bar.GetPosition().x >= 0)
        return FromSkin(bar.GetPosition());
    return RECT{right - measured.bmWidth - 1, 1, right, flowTop - measured.bmHeight - kAutoSignalGap};
}

// The place and period text, in the skin's area, font and colour when it gives them, else one pixel under
// the place button. Returns the area and the face used.
RECT PaintPlaceText(HDC dc, const CSkinPositionFont& skin, const RECT& window, int placeBottom,
                    const std::wstring& text, std::wstring& face) {
    DrawingObjects objects(dc);
    const COLORREF previousColour = GetTextColor(dc);
    RECT area;
    if (skin.rectangle.x == -1) {
        area = RECT{kTextSideMargin, placeBottom + 1, window.right - kTextSideMargin,
                    placeBottom + 1 + kPlaceTextHeight};
        face.clear();
        objects.Select(MakeBoldFont(kLargeFontHeight), true);
    } else {
        area = FromSkin(skin.rectangle);
        face = skin.font.family;
        objects.Select(button_drawing::MakeFont(skin.font, kLargeFontHeight), true);
        SetTextColor(dc, SkinColour(skin.font.colour));
    }
    RECT drawn = area;
    DrawText(dc, text, drawn, kCentred);
    SetTextColor(dc, previousColour);
    return area;
}

// The red notice of a newer version, right under the place text, when one is known.
void PaintNewVersionNotice(HDC dc, const RECT& placeText, const std::wstring& face) {
    if (!NewVersionKnown())
        return;
    DrawingObjects objects(dc);
    objects.Select(MakeBoldFont(kSmallFontHeight, face), true);
    const COLORREF previousColour = SetTextColor(dc, kNoticeColour);
    RECT notice{placeText.left, placeText.bottom + 1, placeText.right,
                placeText.bottom + 1 + placeText.height()};
    DrawText(dc, CTranslator::GetInstance()->GetText(L"NEW VERSION"), notice, kCentred);
    SetTextColor(dc, previousColour);
}

// The bottom edge of a child in its parent's client coordinates, 0 when it cannot be had.
int ClientBottomOf(HWND parent, HWND child) {
    RECT rect;
    if (!child || !GetWindowRect(child, rect))
        return 0;
    POINT corner{rect.left, rect.bottom};
    return ScreenToClient(parent, corner) ? corner.y : 0;
}

} // namespace

void CWindowMain::LoadSkin() {
    // The skin file is per resolution class: a change of screen may need the other file.
    m_skin.Load();
    ++m_skinLoads;
    const plat::xml::XmlNode root = m_skin.GetRootElement();
    if (root.isNull())
        return;
    const plat::xml::XmlNode background = root.childWithAttribute(L"image", L"id", L"background");
    if (!background.isNull()) {
        m_backgroundFile = background.text();
        CSkinXML::ReadNumber(m_backgroundRect.cx, background, L"cx");
        CSkinXML::ReadNumber(m_backgroundRect.cy, background, L"cy");
        CSkinXML::ReadNumber(m_backgroundRect.x, background, L"x");
        CSkinXML::ReadNumber(m_backgroundRect.y, background, L"y");
    }
    m_skin.ReadRect(&m_downText.rectangle, root.selectSingleNode(L"./DownTextSate/position"));
    m_skin.ReadFont(&m_downText.font, root.selectSingleNode(L"./DownTextSate/font"));
}

LRESULT CWindowMain::OnPaint(HWND hwnd, UINT, WPARAM, LPARAM) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, paint);
    if (!dc)
        return 0;
    // Painting ends also when a step throws, so the window does not stay invalid.
    struct PaintEnd {
        HWND hwnd;
        const PAINTSTRUCT& paint;
        ~PaintEnd() { EndPaint(hwnd, paint); }
    } paintEnd{hwnd, paint};

    RECT window;
    if (!GetClientRect(hwnd, window))
        window = RECT{};
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    DrawingObjects objects(dc);
    const int flowTop = m_flowTop;

    if (!m_backgroundFile.empty())
        m_backgroundBitmap = PaintBackground(dc, m_backgroundFile, m_backgroundRect);

    // The icons; the size measured last places the automatic bars.
    BITMAP measured;
    RECT batteryIcon = GetBatteryIconRect();
    const CSkinImage& batteryImage =
        OnExternalPower() ? m_batteryBar.GetACImage() : m_batteryBar.GetBatteryImage();
    if (HBITMAP bitmap; LoadMeasured(batteryImage.fileName, bitmap, measured)) {
        m_batteryIconBitmap = bitmap;
        batteryIcon = BatteryIconRect(m_batteryBar, batteryImage, measured, flowTop);
        PaintIcon(dc, bitmap, measured, batteryIcon);
    }
    RECT signalIcon = GetSignalIconRect();
    bool signalDrawn = false;
    const CSkinImage& signalImage = m_signalBar.GetSignalImage();
    if (HBITMAP bitmap; LoadMeasured(signalImage.fileName, bitmap, measured)) {
        m_signalIconBitmap = bitmap;
        // Drawn in its own size; the skin's size is what the window keeps.
        const CSkinRect& at = signalImage.rectangle;
        PaintIcon(dc, bitmap, measured, RECT{at.x, at.y, at.x + measured.bmWidth, at.y + measured.bmHeight});
        signalIcon = FromSkin(at);
        signalDrawn = true;
    }

    const RECT batteryBar = BatteryBarRect(m_batteryBar, measured, flowTop);
    DrawFrame(dc, m_batteryBar, batteryBar);
    // The small font serves the debug line and both percentages.
    objects.Select(MakeBoldFont(kSmallFontHeight), true);
    {
        std::lock_guard lock(m_rectsLock);
        m_batteryIconRect = batteryIcon;
        m_batteryBarRect = batteryBar;
        m_debugRect = RECT{batteryIcon.right + 1, batteryIcon.bottom - kDebugLineHeight,
                           batteryIcon.right + 1 + kDebugLineWidth, batteryIcon.bottom};
    }
    DrawDebugInfo(dc);
    DrawLevel(dc, m_batteryBar, batteryBar, LevelPercent(true));

    const RECT signalBar =
        SignalBarRect(m_signalBar, measured, flowTop, (signalDrawn ? signalIcon.right : window.right) - 1);
    DrawFrame(dc, m_signalBar, signalBar);
    DrawLevel(dc, m_signalBar, signalBar, LevelPercent(false));
    {
        std::lock_guard lock(m_rectsLock);
        m_signalIconRect = signalIcon;
        m_signalBarRect = signalBar;
        m_batteryStripRect = Bounding(Bounding(batteryIcon, batteryBar), PercentageRect(m_batteryBar));
        m_signalStripRect = Bounding(Bounding(signalIcon, signalBar), PercentageRect(m_signalBar));
    }

    DrawTopText(dc);
    std::wstring face;
    RECT placeText{};
    if (m_placeButton) {
        placeText = PaintPlaceText(dc, m_downText, window, ClientBottomOf(hwnd, m_placeButton->GetHWND()),
                                   PlaceAndPeriodText(*m_placeButton), face);
    }
    {
        std::lock_guard lock(m_rectsLock);
        m_placeTextRect = placeText;
    }
    PaintNewVersionNotice(dc, placeText, face);
    SetBkMode(dc, previousMode);
    return 0;
}

void CWindowMain::DrawDebugInfo(HDC dc) {
    if (CRegistrySettings::GetInstance()->GetDWORD(Settings::kDebugInfo) != Settings::kDebugInfoOn)
        return;
    const bool ownContext = !dc;
    const HDC target = ownContext ? GetDC(m_hwnd) : dc;
    if (!target)
        return;
    {
        DrawingObjects objects(target);
        int previousMode = 0;
        if (ownContext) {
            objects.Select(MakeBoldFont(kSmallFontHeight), true);
            previousMode = SetBkMode(target, TRANSPARENT);
        }
        objects.Select(GetStockObject(WHITE_BRUSH), false);
        objects.Select(GetStockObject(NULL_PEN), false);
        RECT rect;
        int count = 0;
        plat::SystemTime first;
        {
            std::lock_guard lock(m_rectsLock);
            rect = m_debugRect;
            count = m_pendingNotifications;
            first = m_firstNotificationTime;
        }
        Rectangle(target, rect.left, rect.top, rect.right, rect.bottom);
        const std::wstring text =
            plat::FormatN(kDebugLineChars, kDebugFormat, m_pendingTotal, m_executedTotal, count,
                          static_cast<int>(first.day), static_cast<int>(first.hour),
                          static_cast<int>(first.minute), static_cast<int>(first.second));
        DrawText(target, text, rect, kCentred);
        if (ownContext)
            SetBkMode(target, previousMode);
    }
    if (ownContext && !ReleaseDC(m_hwnd, target))
        TraceLog(kTraceWarning, L"CWindowMain::DrawDebugInfo: no se pudo soltar el contexto");
}

void CWindowMain::DrawTopText(HDC dc) {
    RECT client;
    if (!GetClientRect(m_hwnd, client))
        return;
    // Drawn as the focused button draws it, in its skin's box, so that a repaint leaves it as it was.
    const auto focused = m_buttonMap.find(GetFocus());
    auto* button = focused != m_buttonMap.end() ? dynamic_cast<CButtonOwnDrawImage*>(focused->second)
                                                : static_cast<CButtonOwnDrawImage*>(m_placeButton);
    RECT area{};
    if (button != nullptr && !m_topText.empty()) {
        button->PaintTopText(dc, client, m_topText);
        area = button->TopTextArea(client);
    }
    std::lock_guard lock(m_rectsLock);
    m_topTextRect = area;
}

void CWindowMain::InvalidateIndicator(int indicator) {
    const HWND hwnd = GetHandle();
    if (!IsWindow(hwnd))
        return;
    RECT strip{};
    {
        std::lock_guard lock(m_rectsLock);
        if (indicator == static_cast<int>(CRilMgr::Indicator::Battery))
            strip = m_batteryStripRect;
        else if (indicator == static_cast<int>(CRilMgr::Indicator::Signal))
            strip = m_signalStripRect;
    }
    // Before the first paint nothing says where a strip is: the whole window is painted anyway.
    InvalidateRect(hwnd, strip.empty() ? nullptr : &strip, true);
}

void CWindowMain::ReorderShell() {
    FlowCursor cursor = StartFlow();
    for (IOwnerDrawButton* listed : m_buttonList) {
        auto* button = dynamic_cast<CButtonOwnDrawImage*>(listed);
        if (button == nullptr)
            continue;
        button->GetConfigFromXML();
        const CSkinRect& skin = button->GetRect();
        // The place button keeps its skin place and takes no part in the flow.
        if (dynamic_cast<CButtonOwnCurrentLocation*>(button) != nullptr) {
            SetWindowPos(button->GetHWND(), HWND{}, skin.x, skin.y, skin.cx, skin.cy, kPlaceFlags);
            continue;
        }
        // A skin-placed button still takes its room in the flow, so the automatic ones leave it free.
        const RECT place = FlowNext(cursor, *button);
        if (button->IsAutoLocate())
            SetWindowPos(button->GetHWND(), HWND{}, place.left, place.top, place.right - place.left,
                         place.bottom - place.top, kPlaceFlags);
        else
            SetWindowPos(button->GetHWND(), HWND{}, skin.x, skin.y, skin.cx, skin.cy, kPlaceFlags);
    }
    OnLayoutDone();
}

void CWindowMain::OnLayoutDone() {
    if (m_placeButton != nullptr)
        m_placeButton->PlaceAutomatically();
}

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

RECT CWindowMain::GetTopTextRect() const {
    std::lock_guard lock(m_rectsLock);
    return m_topTextRect;
}

RECT CWindowMain::GetPlaceTextRect() const {
    std::lock_guard lock(m_rectsLock);
    return m_placeTextRect;
}

RECT CWindowMain::GetBackgroundRect() const {
    return m_backgroundFile.empty() ? RECT{} : FromSkin(m_backgroundRect);
}

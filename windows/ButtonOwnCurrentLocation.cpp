// CButtonOwnCurrentLocation: the refresh of the place and period from the location manager, the schedule
// engine and the database, and the drawing of the place icon with its four lines of location text.
#include "windows/ButtonOwnCurrentLocation.h"

#include <memory>
#include <utility>

#include "data/DB.h"
#include "data/StrLocation.h"
#include "data/StrPeriod.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/ExceptionDB.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Format.h"
#include "platform/ui/ButtonControl.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"
#include "windows/BaseWindow.h"
#include "windows/ButtonDrawing.h"

using namespace plat::ui;

namespace {

using namespace button_drawing;

constexpr int kDefaultFontSize = 12;
// Autolocation: centred at the top of the parent, with room for the texts on both sides.
constexpr int kAutoSideRoom = 55;
constexpr int kAutoTop = 20;
constexpr int kAutoExtraHeight = 10;
// The text columns' distance from the icon and from the edges.
constexpr int kTextGap = 3;
constexpr int kTextEdge = 2;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kModeLac = 0;
constexpr int kModeCell = 1;

std::wstring Text(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

RECT RectOf(const CButtonText& item, RECT fallback) {
    if (item.id.empty())
        return fallback;
    const CSkinRect& r = item.rectangle;
    return RECT{r.x, r.y, r.x + r.cx, r.y + r.cy};
}

void DrawLine(HDC dc, const std::wstring& text, RECT area, COLORREF colour) {
    const COLORREF previous = SetTextColor(dc, colour);
    DrawText(dc, text, area, DT_CENTER);
    SetTextColor(dc, previous);
}

} // namespace

CButtonOwnCurrentLocation::CButtonOwnCurrentLocation(CBaseWindow* parent, int x, int y, int width, int height,
                                                     HINSTANCE instance, const wchar_t* caption, int id,
                                                     bool stretch, bool transparent, int margin)
    : CButtonOwnDrawImage(parent, x, y, width, height, instance, nullptr, nullptr, nullptr, nullptr, nullptr,
                          caption, id, stretch, transparent, margin, nullptr) {
    m_name = L"CButtonOwnCurrentLocation";
    m_autolocate = false;
}

CButtonOwnCurrentLocation::~CButtonOwnCurrentLocation() = default;

void CButtonOwnCurrentLocation::SetPlaceSink(PlaceSink sink) {
    std::lock_guard lock(m_placeLock);
    m_sink = std::move(sink);
}

CStrPlace CButtonOwnCurrentLocation::GetPlace() const {
    std::lock_guard lock(m_placeLock);
    return m_place;
}

std::wstring CButtonOwnCurrentLocation::GetPeriodText() const {
    std::lock_guard lock(m_placeLock);
    return m_periodText;
}

// ---- Skin and images ---------------------------------------------------------------------------------

void CButtonOwnCurrentLocation::GetConfigFromXMLChild() {
    CBaseWindow* mainWindow = CBaseWindow::GetMainWindow();
    CBaseWindow* owner = mainWindow != nullptr ? mainWindow : m_parent;
    CSkinXML* skin = owner != nullptr ? owner->GetSkin() : nullptr;
    if (skin == nullptr)
        return;
    skin->ReadImage(&m_placeImage, m_element.childWithAttribute(L"image", L"id", L"place"));
    skin->ReadImage(&m_backgroundImage, m_element.childWithAttribute(L"image", L"id", L"background"));
    skin->ReadTextItem(&m_lacText, m_element.childWithAttribute(L"ButtonText", L"id", L"lac_id"));
    skin->ReadTextItem(&m_cellText, m_element.childWithAttribute(L"ButtonText", L"id", L"cell_id"));
    skin->ReadTextItem(&m_modeText, m_element.childWithAttribute(L"ButtonText", L"id", L"mode"));
    skin->ReadTextItem(&m_lockText, m_element.childWithAttribute(L"ButtonText", L"id", L"lock"));
}

void CButtonOwnCurrentLocation::LoadImagesChild() {
    m_unknownBitmap = LoadImageCached(kUnknownImage);
    if (!m_unknownBitmap)
        throw CBaseException(Text(L"ERROR LOADING"), std::wstring(kUnknownImage));
    m_placeBitmap = m_unknownBitmap;
    PlaceAutomatically();
}

void CButtonOwnCurrentLocation::PlaceAutomatically() {
    if (!m_autolocate || m_parent == nullptr || !m_unknownBitmap)
        return;
    BITMAP info;
    RECT client;
    if (!GetObject(m_unknownBitmap, info) || !GetClientRect(m_parent->GetHWND(), client)) {
        TraceLog(kTraceWarning, L"CButtonOwnCurrentLocation: no size to place the button by");
        return;
    }
    // Centred on the unknown place's icon, with room for the text lines on both sides.
    const int right = client.right;
    const int x = right / 2 - info.bmWidth / 2 - kAutoSideRoom;
    const int width = (right / 2 + info.bmWidth / 2 + kAutoSideRoom) - x;
    SetWindowPos(m_hwnd, HWND{}, x, kAutoTop, width, info.bmHeight + kAutoExtraHeight,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

// ---- Refresh -----------------------------------------------------------------------------------------

void CButtonOwnCurrentLocation::StatusChanged(int, int, int) {
    const CRilMgr* location = CRilMgr::GetInstance();
    {
        // Read under the lock: two reports on two threads can never store the older location last.
        std::lock_guard lock(m_placeLock);
        const auto [cellId, lac] =
            location != nullptr ? location->GetCellAndLac() : std::pair<int, int>{0, 0};
        if (m_haveLast && lac == m_lastLac && cellId == m_lastCellId) {
            // The place is the same, but the texts may show a pair the manager forgot meanwhile.
            if (m_drawnCellAndLac != std::pair<int, int>{cellId, lac})
                InvalidateRect(m_hwnd, nullptr, true);
            return;
        }
        m_haveLast = true;
        m_lastLac = lac;
        m_lastCellId = cellId;
    }
    // A listener must not throw into the manager's thread: the next paint shows the unknown place.
    try {
        RefreshPlace();
    } catch (const CBaseException& error) {
        VornUtils::LogFormateado(kTraceError, L"CButtonOwnCurrentLocation::StatusChanged: %s",
                                 error.GetMessage());
    }
    InvalidateRect(m_hwnd, nullptr, true);
}

void CButtonOwnCurrentLocation::StatusChangedChild() {
    RefreshPlace();
}

CStrPlace CButtonOwnCurrentLocation::LookUpPlace(int lac, int cellId) const {
    // Without an engine (not started yet, or stopped) nothing is locked.
    CScheduleEngine* engine = CScheduleEngine::Existing();
    if (engine != nullptr && engine->IsLocked())
        return engine->GetLockedPlace();
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        throw CExceptionDB(L"CButtonOwnCurrentLocation: no database");
    const CRilMgr* location = CRilMgr::GetInstance();
    const int mode = location != nullptr ? location->GetLocationMode() : kModeLac;
    const int key = mode != kModeLac ? cellId : lac;
    CStrPlace place;
    if (key == 0) {
        place.SetKey(static_cast<int>(CRegistrySettings::GetInstance()->GetDWORD(Settings::kLastPlace)));
        db->GetPlaces()->FindAndFill(place);
        return place;
    }
    const std::unique_ptr<CStrLocation> record = CreateLocationRecord();
    record->SetValue(key);
    if (!db->GetLocationTable()->FindAndFill(*record)) {
        place.SetKey(CStrPlace::kDefaultPlaceId);
        db->GetPlaces()->FindAndFill(place);
        return place;
    }
    place.SetKey(record->GetPlace());
    if (!db->GetPlaces()->FindAndFill(place))
        throw CExceptionDB(Text(L"LAC ASSIGNED BUT NO PLACE"), record->GetValue(), record->GetPlace());
    return place;
}

std::wstring CButtonOwnCurrentLocation::PeriodText() {
    CStrPeriod period;
    CScheduleEngine* engine = CScheduleEngine::Existing();
    if (engine == nullptr || !engine->GetCurrentFrame(period))
        return {};
    return plat::FormatN(kMaxPeriodTextChars, L"%s(%02d:%02d-%02d:%02d)", period.GetName(),
                         static_cast<int>(period.GetBegin().hour), static_cast<int>(period.GetBegin().minute),
                         static_cast<int>(period.GetEnd().hour), static_cast<int>(period.GetEnd().minute));
}

bool CButtonOwnCurrentLocation::RefreshPlace() {
    // One refresh at a time, each from the latest location: a refresh that looked up an older location
    // on another thread can never store or report its place after a newer one.
    std::lock_guard refreshing(m_refreshLock);
    int lac;
    int cellId;
    {
        std::lock_guard lock(m_placeLock);
        lac = m_lastLac;
        cellId = m_lastCellId;
    }
    // The look-ups run outside the lock: they reach the database and the engine.
    CStrPlace place = LookUpPlace(lac, cellId);
    std::wstring period = PeriodText();
    PlaceSink sink;
    {
        std::lock_guard lock(m_placeLock);
        m_place = place;
        m_periodText = period;
        sink = m_sink;
    }
    if (sink)
        sink(place.GetName(), period);
    return true;
}

bool CButtonOwnCurrentLocation::RefreshPlaceForDrawing() {
    try {
        return RefreshPlace();
    } catch (const CBaseException& error) {
        VornUtils::LogFormateado(kTraceError, L"CButtonOwnCurrentLocation: %s", error.GetMessage());
        return false;
    }
}

std::wstring CButtonOwnCurrentLocation::GetTextStatus() {
    const CStrPlace place = GetPlace();
    // The caption holds at most its buffer's characters; a longer name is cut.
    m_caption = place.GetName().substr(0, kMaxCaptionChars);
    CStrPeriod period;
    CScheduleEngine* engine = CScheduleEngine::Existing();
    if (engine == nullptr || !engine->GetPeriodForNow(period, place.GetKey()))
        return {};
    return period.GetName();
}

HBITMAP CButtonOwnCurrentLocation::GetPlaceImage(bool, int& width, int& height, int& x, int& y) {
    width = m_placeImage.rectangle.cx;
    height = m_placeImage.rectangle.cy;
    x = m_placeImage.rectangle.x;
    y = m_placeImage.rectangle.y;
    if (!RefreshPlaceForDrawing()) {
        m_placeBitmap = m_unknownBitmap;
        return m_placeBitmap;
    }
    const CStrPlace place = GetPlace();
    const std::wstring image = place.GetImage();
    m_placeBitmap = image.empty() ? HBITMAP{} : LoadImageCached(image);
    if (!m_placeBitmap) {
        // Never a box from painting: closing it would repaint and bring it back at once. An imported
        // place may have no image at all.
        if (m_imageFaultsLogged.emplace(place.GetKey(), image).second)
            VornUtils::LogFormateado(kTraceError, L"CButtonOwnCurrentLocation::GetPlaceImage: %s",
                                     plat::Format(Text(L"ERROR CURRENT PLACE NOT FOUND"), image));
        m_placeBitmap = m_unknownBitmap;
    }
    return m_placeBitmap;
}

// ---- Drawing -----------------------------------------------------------------------------------------

LRESULT CButtonOwnCurrentLocation::DrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr)
        return 0;
    const RECT& area = item->rcItem;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const HDC memory = CreateCompatibleDC(item->hDC);
    if (!memory) {
        TraceLog(kTraceError, L"CButtonOwnCurrentLocation::DrawItem: no memory context");
        return 0;
    }
    try {
        DrawingObjects objects(memory);
        objects.Select(CreateBitmap(area.right, area.bottom, 1, 16), true);
        BitBlt(memory, 0, 0, area.right, area.bottom, item->hDC, 0, 0, SRCCOPY);
        objects.Select(MakeFont(m_font, kDefaultFontSize), true);
        if (focused)
            DrawTopText();
        DrawFill(memory, area, focused, pressed);
        DrawBackground(memory);
        int skinWidth = -1, skinHeight = -1, skinX = -1, skinY = -1;
        const HBITMAP bitmap = GetPlaceImage(pressed, skinWidth, skinHeight, skinX, skinY);
        BITMAP info;
        if (!bitmap || !GetObject(bitmap, info))
            throw CBaseException(Text(L"ERROR BITMAP INFO"));
        DrawTexts(memory, area, info.bmWidth);
        DrawPlaceImage(memory, area, bitmap, info, skinWidth, skinHeight, skinX, skinY);
        if (focused)
            DrawOverlays(memory, area, pressed);
        BitBlt(item->hDC, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    } catch (...) {
        DeleteDC(memory);
        throw;
    }
    DeleteDC(memory);
    return 1;
}

void CButtonOwnCurrentLocation::DrawFill(HDC dc, const RECT& area, bool focused, bool pressed) {
    DefaultLook look = !focused ? kNotFocusedLook : (pressed ? kFocusedPressedLook : kFocusedLook);
    // Transparent and not pressed: no fill, the background stays visible unless the skin gives one.
    bool fill = !(m_transparent && !pressed);
    if (m_states[kFocusedPressed].borderWidth >= 0) {
        const StateLook& skin = m_states[focused ? (pressed ? kFocusedPressed : kFocusedUnpressed)
                                                 : (pressed ? kNotFocusedPressed : kNotFocusedUnpressed)];
        look = DefaultLook{skin.borderWidth, ToColour(skin.border), ToColour(skin.brush)};
        fill = fill || skin.brush.r >= 0;
    }
    DrawingObjects objects(dc);
    if (m_border)
        objects.Select(CreatePen(PS_SOLID, look.penWidth, look.pen), true);
    else
        objects.Select(HPEN{GetStockObject(NULL_PEN).value}, false);
    if (fill)
        objects.Select(CreateSolidBrush(look.brush), true);
    else
        objects.Select(HBRUSH{GetStockObject(NULL_BRUSH).value}, false);
    Rectangle(dc, 0, 0, area.right, area.bottom);
}

void CButtonOwnCurrentLocation::DrawBackground(HDC dc) {
    if (m_backgroundImage.fileName.empty())
        return;
    const HBITMAP bitmap = LoadImageCached(m_backgroundImage.fileName);
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, info))
        return;
    const BitmapSource source(bitmap);
    const CSkinRect& where = m_backgroundImage.rectangle;
    StretchBlt(dc, where.x, where.y, where.cx, where.cy, source.dc(), 0, 0, info.bmWidth, info.bmHeight,
               SRCCOPY);
}

CButtonOwnCurrentLocation::LocationLines CButtonOwnCurrentLocation::GetLocationLines() {
    const CRilMgr* location = CRilMgr::GetInstance();
    const auto [cellId, lac] = location != nullptr ? location->GetCellAndLac() : std::pair<int, int>{0, 0};
    const int mode = location != nullptr ? location->GetLocationMode() : kModeLac;
    const CScheduleEngine* engine = CScheduleEngine::Existing();
    const bool locked = engine != nullptr && engine->IsLocked() != 0;
    LocationLines lines;
    lines.cellAndLac = {cellId, lac};
    lines.lac = locked ? Text(L"LAC LOCKED") : Text(L"LAC INTRO") + std::to_wstring(lac);
    lines.cell = locked ? Text(L"CELL LOCKED") : Text(L"CELL INTRO") + std::to_wstring(cellId);
    lines.mode = Text(mode != kModeLac ? L"CELL MODE" : L"LAC MODE");
    lines.lock = Text(locked ? L"LOCK ON" : L"LOCK OFF");
    lines.lacRed = mode == kModeLac;
    lines.cellRed = mode == kModeCell;
    return lines;
}

void CButtonOwnCurrentLocation::DrawTexts(HDC dc, const RECT& area, int placeWidth) {
    const LocationLines lines = GetLocationLines();
    {
        std::lock_guard lock(m_placeLock);
        m_drawnCellAndLac = lines.cellAndLac;
    }
    const int right = area.right;
    const int bottom = area.bottom;
    const int leftEnd = right / 2 - placeWidth / 2 - kTextGap;
    const int rightStart = right / 2 + placeWidth / 2 + kTextGap;
    SetBkMode(dc, TRANSPARENT);
    m_lineText = lines.lac;
    DrawLine(dc, m_lineText, RectOf(m_lacText, RECT{kTextEdge, kTextEdge, leftEnd, bottom / 2}),
             lines.lacRed ? kRed : kBlack);
    m_lineText = lines.cell;
    DrawLine(dc, m_lineText, RectOf(m_cellText, RECT{kTextEdge, bottom / 2, leftEnd, bottom}),
             lines.cellRed ? kRed : kBlack);
    DrawLine(dc, lines.mode,
             RectOf(m_modeText, RECT{rightStart, kTextEdge, right - kTextGap, bottom - kTextEdge}), kBlack);
    DrawLine(dc, lines.lock, RectOf(m_lockText, RECT{rightStart, bottom / 2, right - kTextGap, bottom}),
             kBlack);
}

void CButtonOwnCurrentLocation::DrawPlaceImage(HDC dc, const RECT& area, HBITMAP bitmap, const BITMAP& info,
                                               int skinWidth, int skinHeight, int skinX, int skinY) {
    const BitmapSource source(bitmap);
    const COLORREF key = source.KeyColour(m_placeImage.colour);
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

void CButtonOwnCurrentLocation::DrawOverlays(HDC dc, const RECT& area, bool pressed) {
    const HBITMAP bitmap = m_bitmaps[kOverlay];
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, info))
        return;
    const CSkinImage& skin = m_images[kOverlay];
    const BitmapSource source(bitmap);
    const COLORREF key = source.KeyColour(skin.colour);
    const int width = skin.rectangle.cx >= 0 ? skin.rectangle.cx : info.bmWidth;
    const int height = skin.rectangle.cy >= 0 ? skin.rectangle.cy : info.bmHeight;
    const int x = skin.rectangle.x >= 0 ? skin.rectangle.x : (area.right - area.left - width) / 2;
    const int y = skin.rectangle.y >= 0 ? skin.rectangle.y : (area.bottom - area.top - height) / 2;
    TransparentImage(dc, x, y, width, height, source.dc(), 0, 0, info.bmWidth, info.bmHeight, key);
    if (!pressed)
        return;
    TransparentImage(dc, (area.right - area.left - info.bmWidth) / 2,
                     (area.bottom - area.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight, source.dc(),
                     0, 0, info.bmWidth, info.bmHeight, key);
}

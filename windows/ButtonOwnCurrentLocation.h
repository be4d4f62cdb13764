// CButtonOwnCurrentLocation: the main window's place button: the icon of the current place, the LAC and
// cell id, the location mode and the lock, refreshed from the location manager and the schedule engine.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "data/StrPlace.h"
#include "skin/ButtonText.h"
#include "windows/ButtonOwnDrawImage.h"

class CButtonOwnCurrentLocation : public CButtonOwnDrawImage {
public:
    static constexpr int kCommandId = 106;
    static constexpr const wchar_t* kConfigId = L"place";
    static constexpr const wchar_t* kUnknownImage = L"unknown.png";
    static constexpr std::size_t kMaxPeriodTextChars = 48;
    // Receives the place name and the period text of every refresh (the main window's SetCurrentPlace).
    using PlaceSink = std::function<void(const std::wstring& place, const std::wstring& period)>;

    CButtonOwnCurrentLocation(CBaseWindow* parent, int x, int y, int width, int height, HINSTANCE instance,
                              const wchar_t* caption, int id, bool stretch, bool transparent, int margin);
    ~CButtonOwnCurrentLocation() override;

    // Location manager's thread: refreshes and repaints only when the LAC or the cell id changed.
    void StatusChanged(int status, int managerId, int reason) override;
    plat::ui::LRESULT DrawItem(plat::ui::HWND parent, plat::ui::UINT message, plat::ui::WPARAM wParam,
                               plat::ui::LPARAM lParam) override;
    // Puts the place name into the caption and answers the name of its period in effect now.
    std::wstring GetTextStatus() override;
    // Refreshes, then the bitmap of the place's icon (the unknown one when it cannot be loaded or the
    // place cannot be found), with the place image's skin rectangle.
    virtual plat::ui::HBITMAP GetPlaceImage(bool pressed, int& width, int& height, int& x, int& y);
    // A copy of the current place: it is written on the location manager's thread.
    CStrPlace GetPlace() const;
    // Works out the current place and period and hands them to the sink. Throws CExceptionDB when a
    // location names a place that does not exist.
    bool RefreshPlace();

    // The four text lines as they are drawn now, and whether the LAC and cell lines are red.
    struct LocationLines {
        std::wstring lac;
        std::wstring cell;
        std::wstring mode;
        std::wstring lock;
        bool lacRed = false;
        bool cellRed = false;
        std::pair<int, int> cellAndLac{0, 0}; // what the lines were made of
    };
    static LocationLines GetLocationLines();

    void SetPlaceSink(PlaceSink sink);
    // When the skin lets it place itself: centred at the top of its parent. Never activates it.
    void PlaceAutomatically();
    void SetAutoLocate(bool autolocate) { m_autolocate = autolocate; }
    std::wstring GetPeriodText() const;
    const CSkinImage& GetPlaceSkinImage() const { return m_placeImage; }
    const CSkinImage& GetBackgroundImage() const { return m_backgroundImage; }

protected:
    void LoadImagesChild() override;
    void StatusChangedChild() override;
    void GetConfigFromXMLChild() override;

private:
    // The place of the current location, or of the lock; without touching the button's state.
    CStrPlace LookUpPlace(int lac, int cellId) const;
    static std::wstring PeriodText();
    // Refresh for drawing: a failure is logged and shows the unknown place instead of leaving the paint.
    bool RefreshPlaceForDrawing();
    // Draw steps, in order, on the off-screen context.
    void DrawFill(plat::ui::HDC dc, const plat::ui::RECT& item, bool focused, bool pressed);
    void DrawBackground(plat::ui::HDC dc);
    void DrawTexts(plat::ui::HDC dc, const plat::ui::RECT& item, int placeWidth);
    void DrawPlaceImage(plat::ui::HDC dc, const plat::ui::RECT& item, plat::ui::HBITMAP bitmap,
                        const plat::ui::BITMAP& info, int skinWidth, int skinHeight, int skinX, int skinY);
    void DrawOverlays(plat::ui::HDC dc, const plat::ui::RECT& item, bool pressed);

    std::mutex m_refreshLock; // held for a whole refresh, taken before m_placeLock
    mutable std::mutex m_placeLock;
    bool m_haveLast = false; // guarded by m_placeLock: the first report always refreshes
    int m_lastLac = 0;       // guarded by m_placeLock
    int m_lastCellId = 0;    // guarded by m_placeLock
    // The pair the texts were last drawn with (the radio going off clears it unreported). Guarded by
    // m_placeLock.
    std::pair<int, int> m_drawnCellAndLac{0, 0};
    CStrPlace m_place;         // guarded by m_placeLock
    std::wstring m_periodText; // guarded by m_placeLock
    PlaceSink m_sink;          // guarded by m_placeLock

    plat::ui::HBITMAP m_placeBitmap;   // owned by the image cache
    plat::ui::HBITMAP m_unknownBitmap; // owned by the image cache
    // The places (key and image name) whose image could not be shown and was logged; painting thread.
    std::set<std::pair<int, std::wstring>> m_imageFaultsLogged;
    CSkinImage m_placeImage;
    CSkinImage m_backgroundImage;
    CButtonText m_lacText;
    CButtonText m_cellText;
    CButtonText m_modeText;
    CButtonText m_lockText;
};

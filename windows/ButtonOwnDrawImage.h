// CButtonOwnDrawImage: a skinned owner-drawn button of the main window or a pop-up: its look per state
// from the skin, the images of its status, and a status listener of one manager whose changes (on any
// thread) only store the status, enable or disable the window and invalidate it.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "foundation/IStatusListener.h"
#include "platform/ui/gdi/GdiHandle.h"
#include "platform/xml/XmlNode.h"
#include "skin/SkinFont.h"
#include "skin/SkinImage.h"
#include "skin/SkinPositionFont.h"
#include "skin/SkinRGB.h"
#include "skin/SkinRect.h"
#include "windows/HInstance.h"
#include "windows/IOwnerDrawButton.h"

class CBaseWindow;
class CSkinXML;

class CButtonOwnDrawImage : public IStatusListener, public IOwnerDrawButton {
public:
    static constexpr int kStatusDisabled = -1;
    static constexpr std::size_t kMaxCaptionChars = 98;

    // The skin's images, in the order the skin names them.
    enum Image { kOnPressed, kOnUnpressed, kOffPressed, kOffUnpressed, kDisabled, kOverlay, kImageCount };
    // Look records by focus and press.
    enum State { kFocusedPressed, kFocusedUnpressed, kNotFocusedPressed, kNotFocusedUnpressed, kStateCount };
    struct StateLook {
        int borderWidth = -1;
        CSkinRGB border;
        CSkinRGB brush;
    };

    // Image names and the caption may be null (none). The window is made by Create.
    CButtonOwnDrawImage(CBaseWindow* parent, int x, int y, int width, int height, HINSTANCE instance,
                        const wchar_t* offUnpressed, const wchar_t* offPressed, const wchar_t* onPressed,
                        const wchar_t* onUnpressed, const wchar_t* disabled, const wchar_t* caption, int id,
                        bool stretch, bool transparent, int margin, const wchar_t* overlay);
    ~CButtonOwnDrawImage() override;
    CButtonOwnDrawImage(const CButtonOwnDrawImage&) = delete;
    CButtonOwnDrawImage& operator=(const CButtonOwnDrawImage&) = delete;

    // IStatusListener: any thread.
    void StatusChanged(int status, int managerId, int reason) override;
    const std::wstring& GetName() override { return m_name; }

    // Draws for the parent's WM_DRAWITEM (lParam: the DRAWITEMSTRUCT).
    plat::ui::LRESULT DrawItem(plat::ui::HWND parent, plat::ui::UINT message, plat::ui::WPARAM wParam,
                               plat::ui::LPARAM lParam) override;
    // Reads the skin, makes the window, registers it with the parent and loads the images named.
    virtual plat::ui::HWND Create();
    virtual bool IsTransparent() { return m_transparent; }
    bool IsAutoLocate() override { return m_autolocate; }
    virtual int GetId() { return m_id; }
    // The image of the current status and press state with that image's skin rectangle and key colour
    // (-1 where the skin gives none); loaded now when still missing.
    virtual plat::ui::HBITMAP GetImage(bool pressed, int& width, int& height, int& x, int& y, int& r, int& g,
                                       int& b);
    virtual plat::ui::HBITMAP GetImageForState(int status, bool pressed, int& width, int& height, int& x,
                                               int& y, int& r, int& g, int& b);
    // The status in words for the top text: "DISABLED" translated for -1, else empty.
    virtual std::wstring GetTextStatus();

    void GetConfigFromXML();
    // Draws the button's top text over its parent and hands it to the window the buttons follow.
    void DrawTopText();
    // Where the top text goes in a parent of this client area, and the top text drawn there: the skin's
    // box filled white, the text centred at its top in the skin's font.
    plat::ui::RECT TopTextArea(const plat::ui::RECT& client) const;
    void PaintTopText(plat::ui::HDC dc, const plat::ui::RECT& client, const std::wstring& text) const;
    plat::ui::HWND GetHWND() const override { return m_hwnd; }

    void SetX(int x) { m_rect.x = x; }
    void SetY(int y) { m_rect.y = y; }
    void SetWidth(int width) override { m_rect.cx = width; }
    void SetHeight(int height) override { m_rect.cy = height; }
    int GetWidth() const override { return m_rect.cx; }
    int GetHeight() const override { return m_rect.cy; }

    void SetConfigId(const std::wstring& configId) { m_configId = configId; }
    const std::wstring& GetConfigId() const { return m_configId; }
    int GetStatus() const { return m_status.load(); }
    const std::wstring& GetCaption() const { return m_caption; }
    const CSkinRect& GetRect() const { return m_rect; }
    const CSkinImage& GetSkinImage(Image image) const { return m_images[image]; }
    const StateLook& GetStateLook(State state) const { return m_states[state]; }
    const CSkinFont& GetFont() const { return m_font; }
    const CSkinPositionFont& GetTopTextArea() const { return m_topText; }
    bool HasBorder() const { return m_border; }
    bool HasText() const { return m_text; }

protected:
    // The image stretched to the skin's size and place where it gives them, else to the item less the
    // margin; transparent with the key colour, or copied.
    void DrawStretchedImage(plat::ui::HDC dc, const plat::ui::RECT& area, plat::ui::HDC source,
                            const plat::ui::BITMAP& info, plat::ui::COLORREF key, int skinWidth,
                            int skinHeight, int skinX, int skinY) const;
    virtual void LoadImagesChild() {}
    virtual void StatusChangedChild() {}
    virtual void GetConfigFromXMLChild() {}

    // The image slot GetImage picks for a status and press state.
    static Image ImageFor(int status, bool pressed);
    // The bitmap of a slot, loading it through the image cache when still missing.
    plat::ui::HBITMAP BitmapOf(Image image);

    std::wstring m_name = L"CButtonOwnDrawImage";
    CBaseWindow* m_parent;
    plat::ui::HWND m_hwnd;
    CSkinRect m_rect;
    HINSTANCE m_instance;
    std::wstring m_caption;
    std::array<plat::ui::HBITMAP, kImageCount> m_bitmaps{}; // owned by the image cache
    int m_margin;
    int m_id;
    // Written by the manager's thread, read by the GUI thread.
    std::atomic<int> m_status{0};
    bool m_stretch;
    bool m_transparent;
    std::wstring m_lineText;
    bool m_autolocate = true;
    plat::xml::XmlNode m_element; // the button's skin element while it is being read
    std::wstring m_configId;
    std::array<StateLook, kStateCount> m_states{};
    CSkinFont m_font;
    std::array<CSkinImage, kImageCount> m_images{};
    CSkinPositionFont m_topText;
    bool m_border = true;
    bool m_text = true;

private:
    void ReadStateLooks(CSkinXML& skin);
    void LoadNamedImages();
    // Draw steps, in order, on the off-screen context.
    void DrawFill(plat::ui::HDC dc, const plat::ui::RECT& item, bool focused, bool pressed);
    void DrawImage(plat::ui::HDC dc, const plat::ui::RECT& item, bool pressed);
    void DrawOverlay(plat::ui::HDC dc, const plat::ui::RECT& item);
    void DrawCaption(plat::ui::HDC dc, const plat::ui::RECT& item);
    // The window that takes the top text and answers the skin: the main window, else the parent.
    CBaseWindow* SkinOwner() const;
};

// CButtonDevice: the common part of the device buttons: an image set per look (disabled, off, on and an
// optional extra set such as band auto) chosen by the status, and the status words of the top text.
#pragma once

#include <array>
#include <string>

#include "windows/ButtonOwnDrawImage.h"

class CButtonDevice : public CButtonOwnDrawImage {
public:
    // What a status shows; the kind maps its manager's statuses onto these.
    enum class Look { kDisabled, kOff, kOn, kExtra };
    enum ExtraImage { kExtraPressed, kExtraUnpressed, kExtraCount };

    // The extra image name (null for kinds without an extra set) names both extra images.
    CButtonDevice(CBaseWindow* parent, int x, int y, int width, int height, HINSTANCE instance,
                  const wchar_t* offUnpressed, const wchar_t* offPressed, const wchar_t* onPressed,
                  const wchar_t* onUnpressed, const wchar_t* disabled, const wchar_t* extra,
                  const wchar_t* caption, int id, bool stretch, bool transparent, int margin,
                  const wchar_t* overlay, const wchar_t* extraPressedId, const wchar_t* extraUnpressedId);

    // The bitmaps are loaded by Create; nothing is loaded here.
    plat::ui::HBITMAP GetImage(bool pressed, int& width, int& height, int& x, int& y, int& r, int& g,
                               int& b) override;
    std::wstring GetTextStatus() override;

    const CSkinImage& GetExtraImage(ExtraImage image) const { return m_extraImages[image]; }
    bool HasExtraSet() const { return m_extraPressedId != nullptr; }

    // The status words of a status: the translated key, or "??" untranslated.
    static constexpr const wchar_t* kUnknownText = L"??";

protected:
    virtual Look LookFor(int status) const = 0;
    // The text key for a status; kUnknownText is shown as it is.
    virtual const wchar_t* TextKeyFor(int status) const = 0;

    void LoadImagesChild() override;
    void GetConfigFromXMLChild() override;

private:
    const wchar_t* m_extraPressedId;
    const wchar_t* m_extraUnpressedId;
    std::array<plat::ui::HBITMAP, kExtraCount> m_extraBitmaps{}; // owned by the image cache
    std::array<CSkinImage, kExtraCount> m_extraImages{};
};

// CBarConfigXML: what the skin's bar element of one status bar says (frame, place, fill mode, colours,
// font, bar image, percentage text); the battery and signal kinds add their icons.
#pragma once

#include <string>

#include "foundation/ObjectBase.h"
#include "platform/xml/XmlNode.h"
#include "skin/ButtonText.h"
#include "skin/IBarConfig.h"
#include "skin/SkinFont.h"
#include "skin/SkinImage.h"
#include "skin/SkinRGB.h"
#include "skin/SkinRect.h"

class CSkinXML;

class CBarConfigXML : public CObjectBase, public IBarConfig {
public:
    static constexpr int kModeGradient = 0;
    static constexpr int kModeImage = 1;
    static constexpr int kBorderOff = 0;
    static constexpr int kBorderOn = 1;

    CBarConfigXML() = default;
    CBarConfigXML(const CBarConfigXML&) = default;
    CBarConfigXML& operator=(const CBarConfigXML&) = default;
    ~CBarConfigXML() override = default;

    // Stores the id, keeps the element and reads what it gives; a null element reads nothing.
    void GetConfigFromXML(plat::xml::XmlNode element, const std::wstring& id) override;
    // The kind's own images from the kept element; the plain bar has none.
    virtual void GetConfigFromXML();

    const std::wstring& GetId() const { return m_id; }
    int GetBorder() const { return m_border; }
    int GetBorderWidth() const { return m_borderWidth; }
    const CSkinRGB& GetBorderColour() const { return m_borderColour; }
    const CSkinRect& GetPosition() const { return m_position; }
    int GetMode() const { return m_mode; }
    int GetAutolocate() const { return m_autolocate; }
    const CSkinRGB& GetGradientBegin() const { return m_gradientBegin; }
    const CSkinRGB& GetGradientEnd() const { return m_gradientEnd; }
    const CSkinFont& GetFont() const { return m_font; }
    const CSkinImage& GetBarImage() const { return m_barImage; }
    const plat::xml::XmlNode& GetElement() const { return m_element; }
    const CButtonText& GetPercentage() const { return m_percentage; }

protected:
    // The process-wide reader, whose readers every element goes through.
    static CSkinXML& Reader();
    // The kept element's image of this id into the target; an absent element leaves the target.
    void ReadImageById(CSkinImage& image, const std::wstring& imageId) const;

private:
    std::wstring m_id;
    int m_border = kBorderOn;
    // The skins always give a width; one pixel is what a frame without it gets.
    int m_borderWidth = 1;
    CSkinRGB m_borderColour;
    CSkinRect m_position;
    int m_mode = kModeGradient;
    // The skins always say; unless told "no" a bar counts as placed automatically, as buttons do.
    int m_autolocate = 1;
    CSkinRGB m_gradientBegin;
    CSkinRGB m_gradientEnd;
    CSkinFont m_font;
    CSkinImage m_barImage;
    plat::xml::XmlNode m_element;
    CButtonText m_percentage;
};

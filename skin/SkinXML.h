// CSkinXML: the skin file of the current theme and screen class ("skin.xml"), the lookup of the element
// of one button or bar, and the readers that turn its standard child elements into skin values.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "skin/ButtonText.h"
#include "skin/IBarConfig.h"
#include "skin/SkinFont.h"
#include "skin/SkinImage.h"
#include "skin/SkinPositionFont.h"
#include "skin/SkinRGB.h"
#include "skin/SkinRect.h"

class CSkinXML {
public:
    // Resolution classes, which are also the theme's sub-folders.
    static constexpr int kResolutionSquare = 0;
    static constexpr int kResolutionQvga = 1;
    static constexpr int kResolutionVga = 2;
    // Orientations.
    static constexpr int kOrientationPortrait = 0;
    static constexpr int kOrientationLandscape = 1;
    static constexpr int kOrientationSquare = 2;

    static constexpr std::wstring_view kSkinFileName = L"skin.xml";

    // The process-wide reader, made and loaded on the first call and never destroyed.
    static CSkinXML* GetInstance();

    // Detects the screen and loads the skin file; a missing or broken file ends the process after a box.
    CSkinXML();
    CSkinXML(const CSkinXML&) = delete;
    CSkinXML& operator=(const CSkinXML&) = delete;
    virtual ~CSkinXML();

    // Reads the skin file of the current theme and screen class; a file parsed before and unchanged since
    // is not read again.
    virtual void Load();
    // Sets the resolution class and orientation from the screen size; the document stays as it is.
    virtual void DetectScreen();
    // The element of the button with this config id under the current orientation, or null.
    virtual plat::xml::XmlNode GetButtonElement(const std::wstring& configId);
    // The orientation element of the current screen, or null.
    virtual plat::xml::XmlNode GetRootElement();
    // Hands the bar's element (or null) with its id to the configuration.
    virtual void GetBarElement(IBarConfig& configuration, const std::wstring& id);
    // Phone path of the theme's folder for the current resolution class, ending in a backslash.
    virtual void GetThemeDirectory(std::wstring& path);

    // Readers: a null target or a null element does nothing; what the element lacks keeps its value.
    virtual void ReadRect(CSkinRect* rect, plat::xml::XmlNode element);
    virtual void ReadFont(CSkinFont* font, plat::xml::XmlNode element);
    virtual void ReadPositionAndFont(CSkinPositionFont* item, plat::xml::XmlNode element);
    virtual void ReadImage(CSkinImage* image, plat::xml::XmlNode element);
    virtual void ReadTextItem(CButtonText* item, plat::xml::XmlNode element);
    virtual void ReadRGB(CSkinRGB* colour, plat::xml::XmlNode element);

    // "/tavrenolix/resolution[@id='qvga']/orientation[@id='portrait']" for the current screen.
    void GetRootPath(std::wstring& text) const;

    int GetResolution() const { return m_resolution; }
    int GetOrientation() const { return m_orientation; }
    static std::wstring_view ResolutionName(int resolution);
    static std::wstring_view OrientationName(int orientation);
    // The classes of a screen of this size (what DetectScreen does with the screen's own size).
    static int ClassifyResolution(int width, int height);
    static int ClassifyOrientation(int width, int height);
    // How many times the skin's places and sizes are taken on a screen of this size: the square skins
    // are drawn for 240x240, and a square screen of twice that (or more) reads them scaled by the whole
    // factor. 1 everywhere else.
    static int SkinScale(int width, int height);
    int GetScale() const { return m_scale; }

    // Attribute helpers the drawing code shares, so that the file's rules live in one place. Each leaves
    // its target alone when the element or the attribute is missing.
    // Leading white space, an optional sign and the leading decimal digits; no digits read as 0.
    static int ParseNumber(std::wstring_view text);
    static void ReadNumber(int& target, const plat::xml::XmlNode& element, const std::wstring& name);
    // Off only for the exact lower-case "no".
    static void ReadSwitch(bool& target, const plat::xml::XmlNode& element, const std::wstring& name);
    static bool IsSwitchOn(std::wstring_view value);

private:
    std::wstring SkinFilePhonePath();
    [[noreturn]] static void EndWithBox(const std::wstring& key, const std::wstring& path);

    // Shared with every other reader of the same file: loading a file unchanged since it was last parsed
    // (by this reader or another) takes that document.
    std::shared_ptr<const plat::xml::XmlDocument> m_document;
    int m_resolution = kResolutionQvga;
    int m_orientation = kOrientationPortrait;
    int m_scale = 1;
};

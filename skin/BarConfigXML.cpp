// CBarConfigXML: reading of a status bar's skin element, in the order the drawing code relies on,
// leaving every value the element does not give as it was.
#include "skin/BarConfigXML.h"

#include "skin/SkinXML.h"

namespace {

// Takes one status bar's settings out of a skin element. The two-argument GetConfigFromXML keeps
// the element, reads the plain values through the shared CSkinXML reader, then calls the overload
// without arguments, where a derived kind fetches its own icons from the same element through
// ReadImageById. The reader's functions return at once on a null node, so the result of a lookup
// can be passed on unchecked.
constexpr const wchar_t* kAttributeBorder = L"border";
constexpr const wchar_t* kAttributeAutolocate = L"autolocate";
constexpr const wchar_t* kAttributeMode = L"mode";
constexpr const wchar_t* kAttributeWidth = L"width";
constexpr const wchar_t* kAttributeId = L"id";
constexpr const wchar_t* kModeGradientValue = L"gradient";
constexpr const wchar_t* kElementPosition = L"position";
constexpr const wchar_t* kElementGradient = L"gradient";
constexpr const wchar_t* kElementRgb = L"rgb";
constexpr const wchar_t* kElementFont = L"font";
constexpr const wchar_t* kElementImage = L"image";
constexpr const wchar_t* kElementButtonText = L"ButtonText";
constexpr const wchar_t* kElementBorderColour = L"border_color";
constexpr const wchar_t* kGradientBegin = L"begin";
constexpr const wchar_t* kGradientEnd = L"end";
constexpr const wchar_t* kImageBar = L"bar";
constexpr const wchar_t* kTextPercentage = L"percentage";

// A switch attribute as 0 or 1; a missing one leaves the target.
void ReadSwitchAsInt(int& target, const plat::xml::XmlNode& element, const wchar_t* name) {
    bool on = target != 0;
    if (!element.hasAttribute(name)) {
        return;
    }
    // ReadSwitch takes every value but "no" as on, so an empty attribute gives 1 as well.
    CSkinXML::ReadSwitch(on, element, name);
    target = on ? 1 : 0;
}

} // namespace

// The first call may build the reader, which loads the skin file and ends the process if that
// fails.
CSkinXML& CBarConfigXML::Reader() {
    return *CSkinXML::GetInstance();
}

void CBarConfigXML::GetConfigFromXML(plat::xml::XmlNode element, const std::wstring& id) {
    m_id = id;
    // Stored before the null check, so a null element also replaces one kept from an earlier call.
    m_element = element;
    if (m_element.isNull()) {
        return;
    }
    ReadSwitchAsInt(m_border, m_element, kAttributeBorder);
    ReadSwitchAsInt(m_autolocate, m_element, kAttributeAutolocate);
    // Only the exact word "gradient" selects the gradient; any other given value, "Gradient" or an
    // empty one included, selects the image.
    if (const auto mode = m_element.getAttribute(kAttributeMode)) {
        m_mode = *mode == kModeGradientValue ? kModeGradient : kModeImage;
    }
    CSkinXML& reader = Reader();
    reader.ReadRect(&m_position, m_element.child(kElementPosition));
    reader.ReadRGB(
        &m_gradientBegin,
        m_element.childWithAttribute(kElementGradient, kAttributeId, kGradientBegin).child(kElementRgb));
    reader.ReadRGB(
        &m_gradientEnd,
        m_element.childWithAttribute(kElementGradient, kAttributeId, kGradientEnd).child(kElementRgb));
    reader.ReadFont(&m_font, m_element.child(kElementFont));
    ReadImageById(m_barImage, kImageBar);
    reader.ReadTextItem(&m_percentage,
                        m_element.childWithAttribute(kElementButtonText, kAttributeId, kTextPercentage));
    const plat::xml::XmlNode borderColour = m_element.child(kElementBorderColour);
    if (!borderColour.isNull()) {
        CSkinXML::ReadNumber(m_borderWidth, borderColour, kAttributeWidth);
    }
    reader.ReadRGB(&m_borderColour, borderColour.child(kElementRgb));
    // Virtual call into the derived kind. It needs m_element set, and a null element has already
    // returned above.
    GetConfigFromXML();
}

void CBarConfigXML::GetConfigFromXML() {}

void CBarConfigXML::ReadImageById(CSkinImage& image, const std::wstring& imageId) const {
    const plat::xml::XmlNode element = m_element.childWithAttribute(kElementImage, kAttributeId, imageId);
    if (element.isNull()) {
        return;
    }
    Reader().ReadImage(&image, element);
}

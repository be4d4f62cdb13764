// The skin reader with the status bar configurations: a well-formed skin.xml, whatever its content, is
// read by every reader and both bars without a crash. A file that does not load ends the program with
// its box, which is the reader's answer to a broken skin; such inputs stop at the check.
#include "platform/xml/XmlDocument.h"
#include "skin/BarBatteryConfigXML.h"
#include "skin/BarConfigXML.h"
#include "skin/BarSignalConfigXML.h"
#include "skin/SkinXML.h"
#include "tests/skin/SkinDevice.h"

#include <cstdint>
#include <fstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static SkinDevice device;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::xml::XmlDocument check;
    if (!check.loadFromString(text) || check.documentElement().isNull())
        return 0;
    const std::filesystem::path folder = SkinDevice::ThemesFolder() / "fuzz" / "qvga";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "skin.xml", std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    SkinDevice::UseTheme(L"fuzz");

    CSkinXML skin;
    for (const plat::xml::XmlNode& element : skin.GetRootElement().selectNodes(L".//*")) {
        CSkinRect rect;
        CSkinFont font;
        CSkinPositionFont positionFont;
        CSkinImage image;
        CButtonText textItem;
        CSkinRGB colour;
        skin.ReadRect(&rect, element);
        skin.ReadFont(&font, element);
        skin.ReadPositionAndFont(&positionFont, element);
        skin.ReadImage(&image, element);
        skin.ReadTextItem(&textItem, element);
        skin.ReadRGB(&colour, element);
    }
    CBarBatteryConfigXML battery;
    CBarSignalConfigXML signal;
    CBarConfigXML plain;
    skin.GetBarElement(battery, L"battery");
    skin.GetBarElement(signal, L"signal");
    skin.GetBarElement(plain, L"battery");
    return 0;
}

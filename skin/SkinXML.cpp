// CSkinXML: finding and loading the theme's skin file for the screen class, element lookups under the
// orientation element, and the readers of positions, colours, fonts, images and text items.
#include "skin/SkinXML.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/notify/ProgramGuard.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

namespace {

constexpr int kQvgaShortSide = 240;
constexpr int kQvgaLongSide = 320;
// The side the square skins are drawn for; a square screen a whole multiple of it reads them scaled.
constexpr int kSquareDesignSide = 240;
// The attributes that hold a place or a size, in pixels.
constexpr const wchar_t* kGeometryAttributes[] = {L"x", L"y", L"cx", L"cy", L"fontsize", L"width"};
// The root path is formatted into a buffer of this many characters.
constexpr std::size_t kRootPathChars = 200;

// These texts are keys for the translator; EndWithBox shows what it returns for them.
const std::wstring kErrorLocatingSkin = L"ERROR LOCATING SKIN";
const std::wstring kErrorReadingSkin = L"ERROR READING SKIN";

// Whether an attribute is given: pugixml drops a missing one, and an empty one still counts as given.
std::optional<std::wstring> Attribute(const plat::xml::XmlNode& element, const std::wstring& name) {
    if (element.isNull()) {
        return std::nullopt;
    }
    return element.getAttribute(name);
}

// Multiplies every place and size under the element; a negative value ("none") stays as it is.
void ScaleGeometry(plat::xml::XmlNode element, int factor) {
    for (const wchar_t* name : kGeometryAttributes) {
        const std::optional<std::wstring> value = element.getAttribute(name);
        if (!value) {
            continue;
        }
        const long long number = CSkinXML::ParseNumber(*value);
        if (number >= 0) {
            element.setAttribute(name,
                                 static_cast<std::int64_t>(std::min<long long>(number * factor, INT_MAX)));
        }
    }
    for (const plat::xml::XmlNode& child : element.childElements()) {
        ScaleGeometry(child, factor);
    }
}

// The last skin file parsed, as the readers share it: the main window's own reader and the process-wide one
// read the same file, and a change of screen that keeps the class loads it again.
struct ParsedSkin {
    std::filesystem::path path;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    int scale = 1;
    int orientation = 0; // the element the scale was applied to
    std::shared_ptr<const plat::xml::XmlDocument> document;
};

std::mutex& ParsedSkinLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

ParsedSkin& LastParsedSkin() { // guarded by ParsedSkinLock()
    static auto* parsed = new ParsedSkin;
    return *parsed;
}

} // namespace

CSkinXML* CSkinXML::GetInstance() {
    // Never deleted: buttons and pages read through it until the process ends.
    static CSkinXML* const s_instance = new CSkinXML();
    return s_instance;
}

CSkinXML::CSkinXML() {
    DetectScreen();
    Load();
}

CSkinXML::~CSkinXML() = default;

// The names serve twice: as the folder below the theme and as the resolution id inside the skin
// file, so both must be spelled alike.
std::wstring_view CSkinXML::ResolutionName(int resolution) {
    switch (resolution) {
    case kResolutionSquare:
        return L"square";
    case kResolutionVga:
        return L"vga";
    default:
        return L"qvga";
    }
}

std::wstring_view CSkinXML::OrientationName(int orientation) {
    switch (orientation) {
    case kOrientationLandscape:
        return L"landscape";
    case kOrientationSquare:
        return L"square";
    default:
        return L"portrait";
    }
}

int CSkinXML::ClassifyOrientation(int width, int height) {
    if (width > height) {
        return kOrientationLandscape;
    }
    if (width < height) {
        return kOrientationPortrait;
    }
    return kOrientationSquare;
}

int CSkinXML::ClassifyResolution(int width, int height) {
    // Only the exact pair counts, either way round: 240x320 and 320x240 are qvga, while 240x400
    // falls through to vga because 400 exceeds 320.
    if ((width == kQvgaShortSide && height == kQvgaLongSide) ||
        (width == kQvgaLongSide && height == kQvgaShortSide)) {
        return kResolutionQvga;
    }
    // Tested before the size limit, otherwise 480x480 would be taken for vga.
    if (width == height) {
        return kResolutionSquare;
    }
    if (width > kQvgaLongSide || height > kQvgaLongSide) {
        return kResolutionVga;
    }
    // No phone has such a screen; the small themes fit it best.
    return kResolutionQvga;
}

void CSkinXML::DetectScreen() {
    const plat::ui::HDC screen = plat::ui::GetDC(plat::ui::HWND{});
    const int width = plat::ui::GetDeviceCaps(screen, plat::ui::HORZRES);
    const int height = plat::ui::GetDeviceCaps(screen, plat::ui::VERTRES);
    if (screen && !plat::ui::ReleaseDC(plat::ui::HWND{}, screen)) {
        TraceLog(kTraceWarning, L"CSkinXML::DetectScreen: screen context not released");
    }
    m_orientation = ClassifyOrientation(width, height);
    m_resolution = ClassifyResolution(width, height);
    m_scale = SkinScale(width, height);
}

int CSkinXML::SkinScale(int width, int height) {
    if (ClassifyResolution(width, height) != kResolutionSquare || width < 2 * kSquareDesignSide) {
        return 1;
    }
    return width / kSquareDesignSide;
}

std::wstring CSkinXML::SkinFilePhonePath() {
    std::wstring path;
    GetThemeDirectory(path);
    return path + std::wstring(kSkinFileName);
}

void CSkinXML::GetThemeDirectory(std::wstring& path) {
    // Read anew on every call, never cached.
    std::wstring theme;
    CRegistrySettings::GetInstance()->GetString(Settings::kTheme, theme);
    path = VornUtils::GetCurrentDirectory() + L"\\themes\\" + theme + L"\\" +
           std::wstring(ResolutionName(m_resolution)) + L"\\";
}

void CSkinXML::EndWithBox(const std::wstring& key, const std::wstring& path) {
    VornUtils::ErrorBox(0, CTranslator::GetInstance()->GetText(key), path);
    // Nothing else of the program is up yet, and without a skin nothing can be shown: leave at once, and
    // stay gone (starting again would only end here again).
    plat::ProgramGuard::DisarmForExit();
    plat::ExitProcessNow(0);
}

void CSkinXML::Load() {
    DetectScreen();
    const std::wstring phonePath = SkinFilePhonePath();
    const std::filesystem::path hostPath = plat::HostPath(phonePath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(hostPath, error)) {
        EndWithBox(kErrorLocatingSkin, phonePath);
    }
    try {
        const std::filesystem::file_time_type modified = std::filesystem::last_write_time(hostPath, error);
        const std::uintmax_t size = error ? 0 : std::filesystem::file_size(hostPath, error);
        if (!error) {
            std::lock_guard lock(ParsedSkinLock());
            const ParsedSkin& parsed = LastParsedSkin();
            if (parsed.document && parsed.path == hostPath && parsed.modified == modified &&
                parsed.size == size && parsed.scale == m_scale && parsed.orientation == m_orientation) {
                m_document = parsed.document;
                return;
            }
        }
        // Parsed outside the lock: the box of a broken file runs a message loop.
        auto document = std::make_shared<plat::xml::XmlDocument>();
        const plat::xml::XmlParseResult result = document->load(hostPath);
        if (!result || document->documentElement().isNull()) {
            TraceLog(kTraceError, L"CSkinXML::Load: %s: %s", phonePath, result.message());
            EndWithBox(kErrorReadingSkin, phonePath);
        }
        m_document = document;
        if (m_scale > 1) {
            ScaleGeometry(GetRootElement(), m_scale);
        }
        if (!error) {
            std::lock_guard lock(ParsedSkinLock());
            LastParsedSkin() =
                ParsedSkin{hostPath, modified, size, m_scale, m_orientation, std::move(document)};
        }
    } catch (const std::exception& fault) {
        TraceLog(kTraceError, L"CSkinXML::Load: %s: %s", phonePath, plat::Utf8ToWide(fault.what()));
        EndWithBox(kErrorReadingSkin, phonePath);
    }
}

void CSkinXML::GetRootPath(std::wstring& text) const {
    // Both inserted names come from the fixed lists above, so they need no quoting, and the
    // longest path, square with landscape, has 65 characters, well within the limit.
    text = plat::FormatN(kRootPathChars - 1, L"/tavrenolix/resolution[@id='%s']/orientation[@id='%s']",
                         std::wstring(ResolutionName(m_resolution)),
                         std::wstring(OrientationName(m_orientation)));
}

plat::xml::XmlNode CSkinXML::GetRootElement() {
    std::wstring rootPath;
    GetRootPath(rootPath);
    return m_document ? m_document->selectSingleNode(rootPath) : plat::xml::XmlNode();
}

plat::xml::XmlNode CSkinXML::GetButtonElement(const std::wstring& configId) {
    // Matched by value, not spliced into an XPath text, so no id can change the query.
    return GetRootElement().childWithAttribute(L"button", L"id", configId);
}

void CSkinXML::GetBarElement(IBarConfig& configuration, const std::wstring& id) {
    configuration.GetConfigFromXML(GetRootElement().childWithAttribute(L"bar", L"id", id), id);
}

// Skips leading white space, takes one optional sign and stops at the first character that is no
// digit: " -12px" gives -12. Text without a leading number gives 0, so an empty attribute
// overwrites a -1 default with 0.
int CSkinXML::ParseNumber(std::wstring_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == L' ' || (text[at] >= L'\t' && text[at] <= L'\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        negative = text[at] == L'-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        // Saturate instead of overflowing: a skin with an absurd number still loads.
        if (value <= static_cast<long long>(INT_MAX) + 1) {
            value = value * 10 + (text[at] - L'0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void CSkinXML::ReadNumber(int& target, const plat::xml::XmlNode& element, const std::wstring& name) {
    if (const auto value = Attribute(element, name)) {
        target = ParseNumber(*value);
    }
}

bool CSkinXML::IsSwitchOn(std::wstring_view value) {
    // Compared exactly: "No", "false", "0" and an empty value all count as on.
    return value != L"no";
}

void CSkinXML::ReadSwitch(bool& target, const plat::xml::XmlNode& element, const std::wstring& name) {
    if (const auto value = Attribute(element, name)) {
        target = IsSwitchOn(*value);
    }
}

void CSkinXML::ReadRect(CSkinRect* rect, plat::xml::XmlNode element) {
    if (rect == nullptr || element.isNull()) {
        return;
    }
    // Each field is read on its own, so an element giving only x and y leaves the size as it was.
    ReadNumber(rect->cx, element, L"cx");
    ReadNumber(rect->cy, element, L"cy");
    ReadNumber(rect->x, element, L"x");
    ReadNumber(rect->y, element, L"y");
}

void CSkinXML::ReadRGB(CSkinRGB* colour, plat::xml::XmlNode element) {
    if (colour == nullptr || element.isNull()) {
        return;
    }
    ReadNumber(colour->r, element, L"r");
    ReadNumber(colour->g, element, L"g");
    ReadNumber(colour->b, element, L"b");
}

void CSkinXML::ReadFont(CSkinFont* font, plat::xml::XmlNode element) {
    if (font == nullptr || element.isNull()) {
        return;
    }
    if (const auto family = element.getAttribute(L"family")) {
        font->family = *family;
    }
    ReadNumber(font->size, element, L"fontsize");
    ReadNumber(font->bold, element, L"fontbold");
    ReadRGB(&font->colour, element.child(L"rgb"));
}

void CSkinXML::ReadImage(CSkinImage* image, plat::xml::XmlNode element) {
    if (image == nullptr || element.isNull()) {
        return;
    }
    // Assigned unconditionally, unlike the attributes: an element without text clears an earlier
    // file name.
    image->fileName = element.text();
    // An image carries its rectangle and colour as attributes of its own element, where fonts and
    // text items use child elements.
    ReadRect(&image->rectangle, element);
    ReadRGB(&image->colour, element);
}

void CSkinXML::ReadPositionAndFont(CSkinPositionFont* item, plat::xml::XmlNode element) {
    if (item == nullptr || element.isNull()) {
        return;
    }
    ReadRect(&item->rectangle, element.child(L"position"));
    ReadFont(&item->font, element.child(L"font"));
}

void CSkinXML::ReadTextItem(CButtonText* item, plat::xml::XmlNode element) {
    if (item == nullptr || element.isNull()) {
        return;
    }
    // An element without an id leaves the item's id as it was; if that is empty, the item still
    // counts as absent even though its rectangle and font are filled.
    if (const auto id = element.getAttribute(L"id")) {
        item->id = *id;
    }
    ReadRect(&item->rectangle, element.child(L"position"));
    ReadFont(&item->font, element.child(L"font"));
}

// The image caches: a list by name of the decoded theme images with the fall-back to "question.png",
// and a list of scaled copies by (name, width, height). Both only grow until the program ends.
#include "skin/ImageCache.h"

#include <string_view>
#include <utility>
#include <vector>

#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/core/Paths.h"
#include "platform/ui/gdi/Gdi.h"
#include "skin/CachedImage.h"
#include "skin/SkinXML.h"

namespace {

using plat::ui::HBITMAP;

constexpr std::wstring_view kFallbackImage = L"question.png";

struct NamedImage {
    std::wstring name;
    HBITMAP bitmap;
};

// No lock: the caches belong to the GUI thread.
std::vector<NamedImage> s_byName;
std::vector<CCachedImage> s_scaled;
CSkinXML* s_mainWindowSkin = nullptr;

// A name is a file of the theme folder; one that climbs out of it or is rooted elsewhere is refused,
// since place images can come from an imported file.
bool IsThemeFileName(const std::wstring& name) {
    if (name.empty() || name.front() == L'\\' || name.front() == L'/') {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of(L"\\/", start);
        const std::wstring_view part = std::wstring_view(name).substr(
            start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (part == L"..") {
            return false;
        }
        if (end == std::wstring::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

// Phone path of the folder images are loaded from, ending in a backslash.
std::wstring ImageFolder() {
    std::wstring folder;
    if (s_mainWindowSkin != nullptr) {
        s_mainWindowSkin->GetThemeDirectory(folder);
        return folder;
    }
    std::wstring theme;
    CRegistrySettings::GetInstance()->GetString(Settings::kTheme, theme);
    return VornUtils::GetCurrentDirectory() + L"\\themes\\" + theme + L"\\";
}

HBITMAP LoadThemeFile(const std::wstring& folder, const std::wstring& name) {
    if (!IsThemeFileName(name)) {
        TraceLog(kTraceWarning, L"LoadImageCached: refused image name %s", name);
        return HBITMAP{};
    }
    std::string error;
    const HBITMAP bitmap = plat::ui::LoadImageFile(plat::HostPath(folder + name), &error);
    if (!bitmap) {
        TraceLog(kTraceWarning, L"LoadImageCached: %s%s not loaded", folder, name);
    }
    return bitmap;
}

HBITMAP FindByName(const std::wstring& name) {
    // With several entries of one name (earlier failures), the last one counts.
    for (auto entry = s_byName.rbegin(); entry != s_byName.rend(); ++entry) {
        if (entry->name == name) {
            return entry->bitmap;
        }
    }
    return HBITMAP{};
}

// A width x height copy of source through two memory contexts; null when any step fails.
HBITMAP StretchCopy(HBITMAP source, const plat::ui::BITMAP& info, int width, int height) {
    const HBITMAP target = plat::ui::CreateBitmap(width, height, info.bmPlanes, info.bmBitsPixel);
    if (!target) {
        return HBITMAP{};
    }
    const plat::ui::HDC sourceDc = plat::ui::CreateCompatibleDC(plat::ui::HDC{});
    const plat::ui::HDC targetDc = plat::ui::CreateCompatibleDC(plat::ui::HDC{});
    bool copied = false;
    if (sourceDc && targetDc) {
        const HBITMAP oldSource = plat::ui::SelectObject(sourceDc, source);
        const HBITMAP oldTarget = plat::ui::SelectObject(targetDc, target);
        copied = oldSource && oldTarget &&
                 plat::ui::StretchBlt(targetDc, 0, 0, width, height, sourceDc, 0, 0, info.bmWidth,
                                      info.bmHeight, plat::ui::SRCCOPY);
        if (oldSource) {
            plat::ui::SelectObject(sourceDc, oldSource);
        }
        if (oldTarget) {
            plat::ui::SelectObject(targetDc, oldTarget);
        }
    }
    if (sourceDc) {
        plat::ui::DeleteDC(sourceDc);
    }
    if (targetDc) {
        plat::ui::DeleteDC(targetDc);
    }
    if (!copied) {
        plat::ui::DeleteObject(target);
        return HBITMAP{};
    }
    return target;
}

} // namespace

HBITMAP LoadImageCached(const std::wstring& name) {
    if (const HBITMAP cached = FindByName(name)) {
        return cached;
    }
    const std::wstring folder = ImageFolder();
    HBITMAP bitmap = LoadThemeFile(folder, name);
    if (!bitmap) {
        bitmap = LoadThemeFile(folder, std::wstring(kFallbackImage));
    }
    s_byName.push_back(NamedImage{name, bitmap});
    return bitmap;
}

HBITMAP LoadImageScaled(const std::wstring& name, int width, int height) {
    for (const CCachedImage& entry : s_scaled) {
        if (entry.Matches(name, width, height)) {
            return entry.GetBitmap();
        }
    }
    const HBITMAP unscaled = LoadImageCached(name);
    plat::ui::BITMAP info;
    if (!unscaled || !plat::ui::GetObject(unscaled, info) ||
        (info.bmWidth == width && info.bmHeight == height) || width <= 0 || height <= 0) {
        return unscaled;
    }
    const HBITMAP scaled = StretchCopy(unscaled, info, width, height);
    if (!scaled) {
        TraceLog(kTraceWarning, L"LoadImageScaled: %s not scaled to %dx%d", name, width, height);
        return unscaled;
    }
    s_scaled.emplace_back(scaled, width, height, name);
    return scaled;
}

void SetMainWindowSkin(CSkinXML* skin) {
    s_mainWindowSkin = skin;
}

void DeleteCachedImages() {
    // Every entry holds a bitmap of its own: a fall-back is decoded anew for each name that needs it.
    for (const NamedImage& entry : s_byName) {
        if (entry.bitmap) {
            plat::ui::DeleteObject(entry.bitmap);
        }
    }
    for (const CCachedImage& entry : s_scaled) {
        plat::ui::DeleteObject(entry.GetBitmap());
    }
    // Emptied as well, so that nothing hands out a deleted bitmap afterwards.
    s_byName.clear();
    s_scaled.clear();
}

// Reads the resource folder's XML files into one (type, id) table. Ids are decimal; every resource
// keeps the document it came from alive through its node.
#include "platform/ui/Resources.h"

#include "platform/core/Text.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace plat::ui {

namespace fs = std::filesystem;

namespace {

// Load parses a folder's XML files into a fresh local table and swaps it in under m_mutex only
// once every file has passed, so a failed load leaves the old table standing. Lookups go through
// EnsureLoaded first, which loads the default folder on first use. LoadString and LoadIconResource
// build on Find, and the icon path also joins the file name to Folder. Parsing runs without the
// lock, and each locked section is short.
constexpr const wchar_t* kRootElement = L"resources";

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

fs::path executableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

// Digits only, so signs and spaces are refused. Nine digits give at most 999999999, which fits a
// 32-bit int, so the sum cannot overflow. "305" goes 3, 30, 305; "007" gives 7 and thus collides
// with "7" of the same type.
std::optional<int> parseId(const std::wstring& text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - L'0');
    }
    return value;
}

// Returns false in every case, so a caller can report and leave in one statement; a null error
// just drops the reason.
bool fail(std::string* error, std::string reason) {
    if (error) {
        *error = std::move(reason);
    }
    return false;
}

} // namespace

Resources& Resources::Get() {
    // Never deleted, so it can still be used while other static objects are being destroyed at
    // exit.
    static Resources* resources = new Resources();
    return *resources;
}

fs::path Resources::DefaultFolder() {
    // An empty variable counts as unset. A non-empty one wins even if its folder does not exist;
    // Load then reports that.
    if (const char* fromEnvironment = std::getenv("TAVRENOLIX_RESOURCES");
        fromEnvironment && *fromEnvironment) {
        return fs::path(fromEnvironment);
    }
    const fs::path exeFolder = executableFolder();
    if (!exeFolder.empty() && isFolder(exeFolder / "resources")) {
        return exeFolder / "resources";
    }
    std::error_code error;
    // Climbs from the program towards the root, for a program started from a build folder inside
    // the source tree. CMakeLists.txt next to "resources" marks that tree.
    for (fs::path folder = exeFolder; !folder.empty(); folder = folder.parent_path()) {
        if (isFolder(folder / "resources") && fs::exists(folder / "CMakeLists.txt", error)) {
            return folder / "resources";
        }
        // The root is its own parent, so without this check the loop would never end there.
        if (folder == folder.parent_path()) {
            break;
        }
    }
#ifdef TVX_RESOURCE_SOURCE_DIR
    return fs::path(TVX_RESOURCE_SOURCE_DIR);
#else
    return exeFolder / "resources";
#endif
}

bool Resources::Load(const fs::path& folder, std::string* error) {
    if (!isFolder(folder)) {
        return fail(error, "no resource folder " + folder.string());
    }
    // Sorted, so that a duplicate is always reported against the same file.
    std::vector<fs::path> files;
    std::error_code walkError;
    for (fs::recursive_directory_iterator it(folder, walkError), end; !walkError && it != end;
         it.increment(walkError)) {
        // The comparison is exact: a file ending in ".XML" is skipped.
        if (it->is_regular_file() && it->path().extension() == ".xml") {
            files.push_back(it->path());
        }
    }
    if (walkError) {
        return fail(error, "cannot list " + folder.string() + ": " + walkError.message());
    }
    std::sort(files.begin(), files.end());

    std::map<Key, xml::XmlNode> entries;
    for (const fs::path& file : files) {
        xml::XmlDocument document;
        const auto result = document.load(file);
        if (result.status != xml::XmlLoadStatus::Ok) {
            return fail(error, "cannot read " + file.string() + ": " + WideToUtf8(result.description));
        }
        const xml::XmlNode root = document.documentElement();
        if (root.name() != kRootElement) {
            return fail(error, file.string() + ": the root element is not <resources>");
        }
        for (const xml::XmlNode& element : root.childElements()) {
            // A missing id becomes empty text, which parseId refuses, so missing and malformed ids
            // share one error.
            const auto id = parseId(element.getAttribute(L"id").value_or(L""));
            if (!id) {
                return fail(error,
                            file.string() + ": <" + WideToUtf8(element.name()) + "> without a numeric id");
            }
            // emplace leaves an existing entry alone and returns false in second, which is how a
            // repeat is noticed, within one file or across files.
            if (!entries.emplace(Key{element.name(), *id}, element).second) {
                return fail(error, file.string() + ": " + WideToUtf8(element.name()) + " " +
                                       std::to_string(*id) + " given twice");
            }
        }
    }
    std::lock_guard lock(m_mutex);
    m_entries = std::move(entries);
    m_folder = folder;
    m_loaded = true;
    return true;
}

bool Resources::EnsureLoaded(std::string* error) {
    {
        // The lock must be released before Load, which takes the same non-recursive mutex.
        std::lock_guard lock(m_mutex);
        if (m_loaded) {
            return true;
        }
    }
    return Load(DefaultFolder(), error);
}

xml::XmlNode Resources::Find(std::wstring_view type, int id) {
    // The result is ignored: after a failed first load the table is still empty, the caller gets a
    // null node, and the next call tries again.
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(Key{std::wstring(type), id});
    return it == m_entries.end() ? xml::XmlNode() : it->second;
}

fs::path Resources::Folder() {
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    return m_folder;
}

std::wstring LoadString(int id) {
    const xml::XmlNode node = Resources::Get().Find(kResourceString, id);
    return node ? node.text() : std::wstring();
}

HBITMAP LoadIconResource(int id, int width, int height) {
    const xml::XmlNode node = Resources::Get().Find(kResourceIcon, id);
    const auto file = node.getAttribute(L"file");
    if (!file || file->empty() || width <= 0 || height <= 0) {
        return {};
    }
    // Resource files name pictures inside the resource folder only.
    const fs::path relative = fs::path(*file).lexically_normal();
    // Normalising moves any remaining ".." to the front, so looking at the first component is
    // enough: "icons/../../a.png" has become "../a.png" and is refused, while "icons/../a.png" is
    // just "a.png".
    if (relative.is_absolute() || (!relative.empty() && *relative.begin() == "..")) {
        return {};
    }
    const HBITMAP picture = LoadImageFile(Resources::Get().Folder() / relative);
    if (!picture) {
        return {};
    }
    BITMAP info;
    if (!GetObject(picture, info)) {
        DeleteObject(picture);
        return {};
    }
    // At the right size the loaded picture itself is handed over; otherwise the caller gets a
    // scaled copy and the original is deleted below.
    if (info.bmWidth == width && info.bmHeight == height) {
        return picture;
    }
    const HBITMAP scaled = CreateBitmap(width, height, 1, 32);
    const HDC source = CreateCompatibleDC({});
    const HDC target = CreateCompatibleDC({});
    bool drawn = false;
    if (scaled && source && target) {
        const HBITMAP oldSource = SelectObject(source, picture);
        const HBITMAP oldTarget = SelectObject(target, scaled);
        drawn = StretchBlt(target, 0, 0, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // The old bitmaps go back before the contexts are deleted, so neither picture nor scaled
        // is still selected when it is deleted or returned.
        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
    }
    DeleteDC(source);
    DeleteDC(target);
    DeleteObject(picture);
    if (!drawn) {
        DeleteObject(scaled);
        return {};
    }
    return scaled;
}

} // namespace plat::ui

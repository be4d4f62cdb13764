// Paths: the device and program folders from the environment, and the phone-path mapping, which
// resolves "." and ".." itself so that no phone path can reach outside the device folder.
#include "platform/core/Paths.h"

#include <cstdlib>
#include <cwctype>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/core/Text.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// Finds the program's folders and translates between phone paths and host paths. DeviceFolder,
// which reads the environment on each call, is the root for both directions: HostPath splits a
// phone path into components and resolves them one at a time below it, and PhonePath expresses a
// host path relative to it. ShareFolder is separate and tries a series of places in order. Nothing
// here creates a folder.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the callers, which then use their
    // defaults.
    return value ? std::string(value) : std::string();
}

// Tries HOME, then the user's entry in the password database, then /tmp, so the result is never
// empty just because HOME is not set.
fs::path HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? fs::path(entry->pw_dir) : fs::path("/tmp");
}

std::vector<std::wstring> PhoneComponents(std::wstring_view phonePath) {
    std::vector<std::wstring> components;
    std::wstring current;
    auto flush = [&] {
        // Going up from the top is ignored, so "\A\..\..\B" yields just "B".
        if (current == L"..") {
            if (!components.empty())
                components.pop_back();
        } else if (!current.empty() && current != L".") {
            components.push_back(current);
        }
        current.clear();
    };
    for (wchar_t c : phonePath) {
        // Both slashes separate. Doubled or leading ones flush an empty component, which is
        // dropped.
        if (c == L'\\' || c == L'/')
            flush();
        else if (c != L'\0')
            current += c;
    }
    // The last component has no separator after it, so it is still waiting in current.
    flush();
    return components;
}

// Compares character by character with towlower, which follows the current locale. Each character
// maps to one character, so different lengths can be refused at once.
bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

// The entry of folder named like component, preferring the exact spelling, else the first match
// in name order; the exact spelling when nothing matches (a file about to be created).
fs::path ResolveComponent(const fs::path& folder, const std::wstring& component) {
    fs::path exact = folder / WideToUtf8(component);
    std::error_code error;
    // An exact match needs no scan, and a folder that does not exist has nothing to scan.
    if (fs::exists(exact, error) || !fs::is_directory(folder, error))
        return exact;
    fs::path best;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        // Keeping the smallest name makes the choice independent of listing order: for "A.txt",
        // "A.TXT" wins over "a.txt".
        if (SameIgnoringCase(Utf8ToWide(name.string()), component) && (best.empty() || name < best))
            best = name;
    }
    return best.empty() ? exact : folder / best;
}

fs::path ExecutableFolder() {
    std::error_code error;
    // On Linux this link names the running program's file, whatever the working directory is.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

} // namespace

fs::path DeviceFolder() {
    const std::string device = Environment("TAVRENOLIX_DEVICE");
    if (!device.empty())
        return fs::path(device);
    const std::string dataHome = Environment("XDG_DATA_HOME");
    const fs::path base = !dataHome.empty() ? fs::path(dataHome) : HomeFolder() / ".local" / "share";
    return base / "tavrenolix" / "device";
}

fs::path ProgramFolder() {
    return DeviceFolder() / "Program Files" / "Tavrenolix";
}

std::wstring ProgramPhoneFolder() {
    return std::wstring(kProgramFolderPhonePath);
}

std::wstring ModuleFileName() {
    return std::wstring(kModulePhonePath);
}

// Components are resolved from the top down, because each lookup needs the real spelling of the
// folder above it. An empty phone path gives the device folder itself.
fs::path HostPath(std::wstring_view phonePath) {
    fs::path path = DeviceFolder();
    for (const std::wstring& component : PhoneComponents(phonePath))
        path = ResolveComponent(path, component);
    return path;
}

std::wstring PhonePath(const fs::path& hostPath) {
    std::error_code error;
    // lexically_relative only compares text, so both paths must first be absolute and free of "."
    // and "..".
    const fs::path device = fs::absolute(DeviceFolder(), error).lexically_normal();
    const fs::path host = fs::absolute(hostPath, error).lexically_normal();
    if (error)
        return {};
    const fs::path relative = host.lexically_relative(device);
    if (relative.empty())
        return {};
    std::wstring phone;
    for (const fs::path& part : relative) {
        const std::string name = part.string();
        // A ".." in the relative path means the host path lies outside the device folder and has
        // no phone form.
        if (name == "..")
            return {};
        // The device folder itself comes out as "." and a trailing slash as an empty part.
        // Skipping them leaves phone empty for the folder itself, which is returned as the root.
        if (name == "." || name.empty())
            continue;
        phone += L'\\';
        phone += Utf8ToWide(name);
    }
    return phone.empty() ? std::wstring(L"\\") : phone;
}

fs::path ShareFolder() {
    const std::string fromEnvironment = Environment("TAVRENOLIX_SHARE");
    // The override is returned as given, without checking that the folder exists.
    if (!fromEnvironment.empty())
        return fs::path(fromEnvironment);
    const fs::path exeFolder = ExecutableFolder();
    if (IsFolder(exeFolder / "share"))
        return exeFolder / "share";
    std::error_code error;
    for (fs::path folder = exeFolder; !folder.empty(); folder = folder.parent_path()) {
        // The second test marks a source tree. From /usr/bin the climb meets /usr/share, which is
        // not taken unless /usr also holds a CMakeLists.txt.
        if (IsFolder(folder / "share") && fs::exists(folder / "CMakeLists.txt", error))
            return folder / "share";
        // The root is its own parent, so without this stop the climb would never end.
        if (folder == folder.parent_path())
            break;
    }
#ifdef TVX_SHARE_SOURCE_DIR
    if (IsFolder(TVX_SHARE_SOURCE_DIR))
        return fs::path(TVX_SHARE_SOURCE_DIR);
#endif
    // An empty path tells the caller that no share folder was found.
    return {};
}

} // namespace plat

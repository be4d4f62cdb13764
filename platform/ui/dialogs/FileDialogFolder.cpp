// Phone folders as the chooser lists them. Names compare without regard to case, as on the phone.
#include "platform/ui/dialogs/FileDialogFolder.h"

#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <filesystem>

namespace plat::ui {

namespace fs = std::filesystem;

namespace {

// What the simulated phone keeps at its root for itself.
constexpr std::array<std::wstring_view, 3> kOwnPrefixes{L"device.db", L"secret.key", L"screen.png"};
// Compared with names that lower() has already folded, so it must stay in lower case, like the
// prefixes above.
constexpr std::wstring_view kLockSuffix = L".lock";

std::wstring lower(std::wstring_view text) {
    std::wstring out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](wchar_t c) { return std::towlower(c); });
    return out;
}

// Names that differ just in case count as equal here, so std::sort may leave such a pair in either
// order.
bool lessIgnoringCase(const FileEntry& a, const FileEntry& b) {
    return lower(a.name) < lower(b.name);
}

// The whole name must match, not a part of it. For "*.db" against "a.db.db" the star first takes
// "a" and ".db" matches, but the pattern then ends with name left over. The match goes back to the
// star, which takes more until the last ".db" fits, and the result is true.
bool matchFrom(std::wstring_view pattern, std::wstring_view name) {
    // Iterative glob with one backtrack point: linear enough for file names.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::wstring_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == L'?' || std::towlower(pattern[p]) == std::towlower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring_view::npos) {
            // The latest star takes one more character and the rest of the pattern is tried again
            // from there. Earlier stars need no second try, since what stood before the latest one
            // has matched already.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end match nothing at all, so "a*" takes "a".
    while (p < pattern.size() && pattern[p] == L'*') {
        ++p;
    }
    return p == pattern.size();
}

std::wstring trim(std::wstring_view text) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(L' ');
    return std::wstring(text.substr(first, last - first + 1));
}

} // namespace

// Builds the path as a stack of parts: a name is pushed, ".." pops one, and "." and empty parts
// are dropped. "..\b" with the base "\x\y" pushes x and y, pops y and pushes b, which gives
// "\x\b". Either slash separates parts, and the result uses "\" alone.
std::wstring FileDialogFolder::Normalize(std::wstring_view path, std::wstring_view base) {
    std::vector<std::wstring> parts;
    auto add = [&parts](std::wstring_view text) {
        std::size_t start = 0;
        // The last part sets end to the text's size, so start becomes size + 1 and the loop ends.
        // With "<=" an empty text still makes one pass, whose empty part is dropped.
        while (start <= text.size()) {
            std::size_t end = text.find_first_of(L"\\/", start);
            if (end == std::wstring_view::npos) {
                end = text.size();
            }
            const std::wstring_view part = text.substr(start, end - start);
            if (part == L"..") {
                if (!parts.empty()) {
                    parts.pop_back(); // never above the root
                }
            } else if (!part.empty() && part != L".") {
                parts.emplace_back(part);
            }
            start = end + 1;
        }
    };
    // A leading slash makes the path start at the root, and the base is then ignored.
    const bool absolute = !path.empty() && (path.front() == L'\\' || path.front() == L'/');
    if (!absolute) {
        add(base);
    }
    add(path);
    std::wstring out;
    for (const std::wstring& part : parts) {
        out += L'\\';
        out += part;
    }
    // With no parts left the answer is the root. It is the one result that ends in a backslash,
    // which NameOf and IsPhoneOwnFile count on.
    return out.empty() ? std::wstring(L"\\") : out;
}

// A name that begins with a slash replaces the folder, and ".." leads to the folder's parent.
std::wstring FileDialogFolder::Join(std::wstring_view folder, std::wstring_view name) {
    return Normalize(name, folder);
}

// The root is its own parent, because Normalize drops a ".." that has nothing to pop.
std::wstring FileDialogFolder::Parent(std::wstring_view folder) {
    return Normalize(L"..", folder);
}

// "\a\b.db" has its last backslash at 2, so the name starts at 3: "b.db". The root has no name and
// gives an empty string.
std::wstring FileDialogFolder::NameOf(std::wstring_view path) {
    const std::wstring whole = Normalize(path);
    return whole == L"\\" ? std::wstring() : whole.substr(whole.rfind(L'\\') + 1);
}

// The error_code form keeps a missing or unreadable path from throwing; it simply counts as no
// file. IsFolder does the same.
bool FileDialogFolder::IsFile(std::wstring_view path) {
    std::error_code error;
    return fs::is_regular_file(HostPath(Normalize(path)), error);
}

bool FileDialogFolder::IsFolder(std::wstring_view path) {
    std::error_code error;
    return fs::is_directory(HostPath(Normalize(path)), error);
}

std::wstring FileDialogFolder::StartFolder(const wchar_t* initialFolder) {
    if (initialFolder && *initialFolder && std::wstring_view(initialFolder) != L".") {
        const std::wstring folder = Normalize(initialFolder);
        if (IsFolder(folder)) {
            return folder;
        }
    }
    std::error_code error;
    // An error here is dropped: the default folder is returned whether or not it could be made.
    fs::create_directories(HostPath(kDefaultFolder), error);
    return std::wstring(kDefaultFolder);
}

// Walks the double-terminated list by string length, so the caller must end it with an empty name.
// For "DB File\0*.db;*.bak\0\0" the name skips 7 + 1 characters and the patterns 10 + 1; the
// pointer then stands on the empty name and the loop ends with one filter of two patterns.
std::vector<FileFilter> FileDialogFolder::ParseFilters(const wchar_t* filter) {
    std::vector<FileFilter> filters;
    while (filter && *filter) {
        FileFilter added;
        added.name = filter;
        filter += added.name.size() + 1;
        const std::wstring_view patterns(filter);
        filter += patterns.size() + 1;
        std::size_t start = 0;
        while (start <= patterns.size()) {
            std::size_t end = patterns.find(L';', start);
            if (end == std::wstring_view::npos) {
                end = patterns.size();
            }
            std::wstring pattern = trim(patterns.substr(start, end - start));
            if (!pattern.empty()) {
                added.patterns.push_back(std::move(pattern));
            }
            start = end + 1;
        }
        filters.push_back(std::move(added));
        // Empty patterns may mean that the list ended right after the name. The pointer is then
        // already past the final terminator and must not be read again. The filter is kept, and
        // MatchesAny lets it take every file.
        if (patterns.empty()) {
            break;
        }
    }
    return filters;
}

bool FileDialogFolder::Matches(std::wstring_view pattern, std::wstring_view name) {
    return matchFrom(pattern, name);
}

bool FileDialogFolder::MatchesAny(const std::vector<std::wstring>& patterns, std::wstring_view name) {
    if (patterns.empty()) {
        return true;
    }
    return std::any_of(patterns.begin(), patterns.end(),
                       [name](const std::wstring& pattern) { return Matches(pattern, name); });
}

bool FileDialogFolder::IsPhoneOwnFile(std::wstring_view path) {
    const std::wstring whole = Normalize(path);
    // In a normalized path a root entry has its last backslash at 0: "\device.db" goes on, while
    // "\a\device.db" has it at 2 and is an ordinary file.
    if (whole.rfind(L'\\') != 0 || whole == L"\\") {
        return false; // only the root holds the phone's own files
    }
    const std::wstring name = lower(whole.substr(1));
    for (std::wstring_view prefix : kOwnPrefixes) {
        // A prefix is enough, so files named after the database, such as "device.db-old", are
        // hidden too.
        if (name.starts_with(prefix)) {
            return true;
        }
    }
    if (name.ends_with(kLockSuffix)) {
        return true;
    }
    // Sockets and other special files.
    std::error_code error;
    // symlink_status looks at the entry itself and does not follow it, so a symbolic link at the
    // root also counts as special and is hidden.
    const fs::file_status status = fs::symlink_status(HostPath(whole), error);
    return !error && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

std::vector<FileEntry> FileDialogFolder::List(std::wstring_view folder,
                                              const std::vector<std::wstring>& patterns) {
    const std::wstring whole = Normalize(folder);
    std::vector<FileEntry> folders;
    std::vector<FileEntry> files;
    std::error_code error;
    // A folder that can't be opened gives no entries, and an error on the way ends the walk with
    // what was gathered so far. Neither is reported to the caller.
    for (fs::directory_iterator it(HostPath(whole), error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = Utf8ToWide(it->path().filename().string());
        const std::wstring path = Join(whole, name);
        if (IsPhoneOwnFile(path)) {
            continue;
        }
        std::error_code kindError;
        // Sub-folders are listed whatever the patterns say, so the user can still walk through
        // them to a matching file.
        if (it->is_directory(kindError)) {
            folders.push_back(FileEntry{name, true});
        } else if (it->is_regular_file(kindError) && MatchesAny(patterns, name)) {
            files.push_back(FileEntry{name, false});
        }
    }
    std::sort(folders.begin(), folders.end(), lessIgnoringCase);
    std::sort(files.begin(), files.end(), lessIgnoringCase);
    std::vector<FileEntry> entries;
    // Added after the sort, so ".." stays first whatever the other names are.
    if (whole != L"\\") {
        entries.push_back(FileEntry{std::wstring(kParent), true});
    }
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

} // namespace plat::ui

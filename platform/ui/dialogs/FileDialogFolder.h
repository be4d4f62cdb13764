// The file chooser's view of the phone's folders: phone paths made whole (never above "\"), the start
// folder, what a folder offers for a filter ("..", its sub-folders, the files that match), and the
// phone's own files at the root that a chooser never shows.
#pragma once

#include "platform/ui/dialogs/FileDialog.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

struct FileEntry {
    std::wstring name;
    bool folder = false;
    friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

class FileDialogFolder {
public:
    static constexpr std::wstring_view kParent = L"..";
    static constexpr std::wstring_view kDefaultFolder = L"\\My Documents";

    // "\a\b" (or "\") for a path taken from `base` when relative; "." and ".." resolved, never above "\".
    static std::wstring Normalize(std::wstring_view path, std::wstring_view base = L"\\");
    static std::wstring Join(std::wstring_view folder, std::wstring_view name);
    static std::wstring Parent(std::wstring_view folder);
    static std::wstring NameOf(std::wstring_view path);

    // The initial folder when it exists; else "\My Documents", made when missing ("." counts as none).
    static std::wstring StartFolder(const wchar_t* initialFolder);
    // "name\0patterns\0...\0\0" into filters; patterns split at ";".
    static std::vector<FileFilter> ParseFilters(const wchar_t* filter);
    // "*" and "?" against a name, without regard to case.
    static bool Matches(std::wstring_view pattern, std::wstring_view name);
    static bool MatchesAny(const std::vector<std::wstring>& patterns, std::wstring_view name);

    // ".." (except at the root), then sub-folders, then matching files, each in name order.
    static std::vector<FileEntry> List(std::wstring_view folder, const std::vector<std::wstring>& patterns);
    // The phone's own state at the root (database, key, socket, locks, screenshot): never offered.
    static bool IsPhoneOwnFile(std::wstring_view path);
    static bool IsFile(std::wstring_view path);
    static bool IsFolder(std::wstring_view path);
};

} // namespace plat::ui

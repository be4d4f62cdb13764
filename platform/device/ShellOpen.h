// Opening a document through the simulated phone's shell: the request is recorded on the device (nothing
// runs, and no text ever reaches a command interpreter), so tests and the device tool can see what was
// opened.
#pragma once
#include <string>
#include <vector>

namespace plat {

constexpr const wchar_t* kShellVerbOpen = L"Open";
constexpr int kShowNormal = 1;

struct ShellExecuteInfo {
    std::wstring verb = kShellVerbOpen;
    std::wstring file;
    std::wstring parameters;
    int show = kShowNormal;
};

// Records the request; false when the verb is not "Open", the file is empty, or the device cannot be written.
bool ShellExecuteEx(const ShellExecuteInfo& info);

// What was opened, oldest first (at most kShellOpenedKept entries are kept).
constexpr size_t kShellOpenedKept = 100;
std::vector<std::wstring> ShellOpenedFiles();
bool ClearShellOpenedFiles();

} // namespace plat

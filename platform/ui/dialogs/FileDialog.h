// The file open and save dialogs: a small modal chooser of our own over the phone's folders (the device
// folder's tree), or a test responder that answers in its place. Results are phone paths ("\My
// Documents\tavren.db"); plat::HostPath maps them to real files.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat::ui {

constexpr std::uint32_t OFN_READONLY = 0x00000001;
constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;

// CommDlgExtendedError's answers (0: none, the user cancelled).
constexpr std::uint32_t CDERR_STRUCTSIZE = 0x0001;
constexpr std::uint32_t CDERR_INITIALIZATION = 0x0002;
constexpr std::uint32_t FNERR_INVALIDFILENAME = 0x3002;
constexpr std::uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAME {
    std::uint32_t lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner;
    // Pairs of a name and its patterns ("DB File\0*.db;*.bak\0"), ended by an empty name.
    const wchar_t* lpstrFilter = nullptr;
    std::uint32_t nFilterIndex = 0; // from 1; 0 takes the first
    // In: the proposed name (or empty); out: the chosen phone path, when it fits in nMaxFile.
    wchar_t* lpstrFile = nullptr;
    std::uint32_t nMaxFile = 0;
    // Out: the chosen file's name alone.
    wchar_t* lpstrFileTitle = nullptr;
    std::uint32_t nMaxFileTitle = 0;
    const wchar_t* lpstrInitialDir = nullptr;
    const wchar_t* lpstrTitle = nullptr;
    std::uint32_t Flags = 0;
    std::uint16_t nFileOffset = 0;
    std::uint16_t nFileExtension = 0;
    const wchar_t* lpstrDefExt = nullptr;
};

// True when a file was chosen; false for a cancel or a failure (CommDlgExtendedError tells which).
bool GetOpenFileName(OPENFILENAME* dialog);
bool GetSaveFileName(OPENFILENAME* dialog);
// The calling thread's last file dialog's error.
std::uint32_t CommDlgExtendedError();

// ---- What a chooser offers ---------------------------------------------------------------------------
struct FileFilter {
    std::wstring name;
    std::vector<std::wstring> patterns; // "*.db", any case
};

struct FileDialogRequest {
    bool save = false;
    HWND owner;
    std::wstring title;
    std::wstring folder; // the phone folder the chooser starts in
    std::vector<FileFilter> filters;
    int filterIndex = 0; // from 0
    std::wstring proposedName;
    std::uint32_t flags = 0;
};

struct FileDialogAnswer {
    bool cancel = true;
    std::wstring path; // a phone path, or a name taken from the start folder
};

// Answers every dialog in place of the chooser, on the dialog's thread; the answer is checked as a
// choice by taps would be. Returns the responder it replaces; an empty one shows the chooser.
using FileDialogResponder = std::function<FileDialogAnswer(const FileDialogRequest&)>;
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);

} // namespace plat::ui

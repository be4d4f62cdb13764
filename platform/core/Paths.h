// Where the simulated phone lives on this machine, and the mapping of the phone's backslash paths
// ("\Program Files\Tavrenolix\log.txt") to real paths under the device folder and back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// The program folder and the program's own file as the phone names them.
inline constexpr std::wstring_view kProgramFolderPhonePath = L"\\Program Files\\Tavrenolix";
inline constexpr std::wstring_view kModulePhonePath = L"\\Program Files\\Tavrenolix\\Tavrenolix.exe";

// $TAVRENOLIX_DEVICE, else $XDG_DATA_HOME/tavrenolix/device, else ~/.local/share/tavrenolix/device.
// Read on every call, so tests can point it at a temporary folder.
std::filesystem::path DeviceFolder();
// <device>/Program Files/Tavrenolix.
std::filesystem::path ProgramFolder();
// The phone path of the program folder (no trailing backslash).
std::wstring ProgramPhoneFolder();
// The phone path of the running program's executable.
std::wstring ModuleFileName();

// Maps a phone path to a real path under the device folder. Both separators are accepted, "." and
// ".." are resolved and can never climb above the phone's root; a relative path is taken from the
// root. Components match existing entries without regard to case, as on the phone.
std::filesystem::path HostPath(std::wstring_view phonePath);
// The phone path of a real path under the device folder ("\..."); empty when it lies outside.
std::wstring PhonePath(const std::filesystem::path& hostPath);

// The shipped files the installer copies (themes, languages, help): $TAVRENOLIX_SHARE when set; else
// "share" beside the executable (an installed copy); else the "share" of the source tree the executable
// was built from (the nearest parent of the executable's folder holding share/ and CMakeLists.txt, then
// the source folder recorded at build time). Empty when none exists.
std::filesystem::path ShareFolder();

} // namespace plat

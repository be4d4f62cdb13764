// Starting a program of the simulated phone: each start is recorded on the device (nothing is executed,
// and no text ever reaches a command interpreter); a module of the platform that plays a program (an
// applet) registers for its command line and is started in its place.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The programs the phone has besides those a module registers, by file name.
constexpr const wchar_t* kProgramControlPanel = L"ctlpnl.exe";
constexpr const wchar_t* kProgramConnectionSettings = L"connsettings.exe";
// Where the phone keeps its programs; a program is named by its file name or by its path in here.
constexpr const wchar_t* kProgramFolder = L"\\Windows\\";

struct ProgramStart {
    std::wstring program;
    std::wstring arguments;
};

// Starts program with arguments: 0, or the error number. A program the phone does not have gives
// kErrorFileNotFound; the phone field "program_start_error", when set, fails this start with its value
// and is cleared. A module registered for the program and these exact arguments is started (on the
// calling thread; it must not block).
uint32_t StartPhoneProgram(const std::wstring& program, const std::wstring& arguments);

using ProgramHandler = std::function<void()>;
// Registers what plays program (a file name, "ctlpnl.exe") with these arguments; returns the id that
// unregisters it. A later registration of the same pair takes its place.
int RegisterPhoneProgram(const std::wstring& program, const std::wstring& arguments, ProgramHandler handler);
// After this returns the handler is not running and is never called again.
void UnregisterPhoneProgram(int id);

// What was started, oldest first (at most kProgramStartsKept entries are kept).
constexpr size_t kProgramStartsKept = 100;
std::vector<ProgramStart> ProgramStarts();
bool ClearProgramStarts();

} // namespace plat

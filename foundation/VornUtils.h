// VornUtils: the program's utility library: message boxes, error and fault reports, the program folder,
// date arithmetic on 100 ns ticks, and the protection of the stored SIM codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/SystemTime.h"

namespace VornUtils {

// Box types as the window layer numbers them (buttons in the low nibble, icon above).
constexpr unsigned kBoxOk = 0x00;
constexpr unsigned kBoxYesNo = 0x04;
constexpr unsigned kBoxIconError = 0x10;
constexpr unsigned kBoxIconQuestion = 0x20;
constexpr unsigned kBoxIconInformation = 0x40;
// Answers.
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

inline constexpr std::wstring_view kBoxCaption = L"Tavrenolix";
inline constexpr std::wstring_view kErrorCaption = L"Tavrenolix - Error";

// Shows a box and returns the button pressed. The window layer installs one that shows real boxes;
// tests install a responder. Without a hook the text goes to stderr and the default answer comes back
// (OK, and No for questions, since nobody agreed).
using BoxHook = std::function<int(const std::wstring& text, const std::wstring& caption, unsigned type)>;
void SetBoxHook(BoxHook hook);

int ShowBox(const std::wstring& text, const std::wstring& caption, unsigned type);

// The owner (a window handle or 0) is accepted for the callers' sake; boxes are centred on the screen.
template <class Owner, class... Args>
void TextBox(const Owner&, std::wstring_view format, const Args&... args) {
    ShowBox(plat::Format(format, args...), std::wstring(kBoxCaption), kBoxOk | kBoxIconInformation);
}

template <class Owner, class... Args>
void ErrorBox(const Owner&, std::wstring_view format, const Args&... args) {
    ShowBox(plat::Format(format, args...), std::wstring(kErrorCaption), kBoxOk | kBoxIconError);
}

// 6 (kAnswerYes) means Yes, anything else No.
template <class Owner, class... Args>
int QuestionBox(const Owner&, std::wstring_view format, const Args&... args) {
    return ShowBox(plat::Format(format, args...), std::wstring(kBoxCaption), kBoxYesNo | kBoxIconQuestion);
}

// Reports an error text to the user in an error box; the caller goes on.
template <class... Args> void ProcesarError(std::wstring_view format, const Args&... args) {
    ShowBox(plat::Format(format, args...), std::wstring(kErrorCaption), kBoxOk | kBoxIconError);
}

// Reports a caught fault (debug mode only, before a restart): to stderr and in an error box.
void ProcesarExcepcion(std::wstring_view faultInformation);
void ProcesarExcepcion(const std::exception& fault);

// Writes a diagnostic line "[level] text" to stderr.
void LogLine(int level, const std::wstring& text);
template <class... Args> void LogFormateado(int level, std::wstring_view format, const Args&... args) {
    LogLine(level, plat::Format(format, args...));
}

// The phone path of the program's folder, without a trailing backslash ("\Program Files\Tavrenolix").
// Every file of the program is found under it (plat::HostPath gives the real path).
std::wstring GetCurrentDirectory();
// The same into buffer; returns its length.
size_t GetCurrentDirectory(std::wstring& buffer);

// 100 ns ticks of the common units.
constexpr uint64_t kUnitSecond = 10'000'000;
constexpr uint64_t kUnitMinute = 600'000'000;
constexpr uint64_t kUnitHour = 36'000'000'000;
constexpr uint64_t kUnitDay = 864'000'000'000;

// result := base + count x unit on naive local time (no time zone or daylight saving shifts); returns
// result. When base is not a valid date or the result falls outside the calendar, result is base.
plat::SystemTime& DT_AddDiff(plat::SystemTime& result, uint64_t unit, int64_t count,
                             const plat::SystemTime& base);
// The number of units (with the fraction) from "from" to "to"; negative when "to" is earlier; 0 for an
// invalid date or a zero unit.
double DT_PeriodsBetween(uint64_t unit, const plat::SystemTime& from, const plat::SystemTime& to);

// Turn the first count bytes of buffer into their stored form and back, in place; count becomes the new
// length. A stored form that is damaged or made on another device gives count 0 (and an empty buffer);
// Encriptar gives count 0 and false when the device key is unavailable, never the plain text.
bool Encriptar(std::vector<uint8_t>& buffer, size_t& count);
bool Desencriptar(std::vector<uint8_t>& buffer, size_t& count);

} // namespace VornUtils

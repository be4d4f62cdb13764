// VornUtils: the box hook (copied under its lock and called outside it), fault and log lines on
// stderr, exact date arithmetic on 100 ns ticks, and the SIM codes sealed with the device key.
#include "foundation/VornUtils.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>

#include "platform/core/Paths.h"
#include "platform/core/SecretBox.h"
#include "platform/core/Text.h"

namespace VornUtils {
namespace {

// Offers reporting, date arithmetic and sealing as free functions whose one piece of shared state
// is the box hook. Boxes go through ShowBox, which calls the hook or, with none installed, falls
// back to WriteLine; log lines go straight to WriteLine. The date functions turn calendar times
// into 64-bit ticks and calculate there. The sealing pair replaces the caller's buffer as a whole
// and empties it on failure.
std::mutex s_boxHookLock;
BoxHook s_boxHook; // guarded by s_boxHookLock

void WriteLine(const std::wstring& text) {
    const std::string line = plat::WideToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Empty when the product does not fit. A unit above the signed maximum is refused first, because
// the cast would turn it negative. With kUnitDay, a count of 10'675'199 still fits and 10'675'200
// overflows.
std::optional<int64_t> Product(uint64_t unit, int64_t count) {
    int64_t product = 0;
    if (unit > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    if (__builtin_mul_overflow(static_cast<int64_t>(unit), count, &product))
        return std::nullopt;
    return product;
}

} // namespace

void SetBoxHook(BoxHook hook) {
    std::lock_guard lock(s_boxHookLock);
    s_boxHook = std::move(hook);
}

int ShowBox(const std::wstring& text, const std::wstring& caption, unsigned type) {
    BoxHook hook;
    {
        std::lock_guard lock(s_boxHookLock);
        // Calling through a copy lets the hook open another box or replace itself; either would
        // block on s_boxHookLock if it were still held.
        hook = s_boxHook;
    }
    if (hook)
        return hook(text, caption, type);
    WriteLine(L"[" + caption + L"] " + text);
    // A question box has type 0x24, whose low nibble 0x04 selects No; an error box, 0x10, has 0
    // there and gets OK.
    return (type & 0x0F) == kBoxYesNo ? kAnswerNo : kAnswerOk;
}

void ProcesarExcepcion(std::wstring_view faultInformation) {
    const std::wstring text = L"Fault: " + std::wstring(faultInformation);
    WriteLine(text);
    ShowBox(text, std::wstring(kErrorCaption), kBoxOk | kBoxIconError);
}

void ProcesarExcepcion(const std::exception& fault) {
    ProcesarExcepcion(plat::Utf8ToWide(fault.what()));
}

void LogLine(int level, const std::wstring& text) {
    WriteLine(L"[" + std::to_wstring(level) + L"] " + text);
}

std::wstring GetCurrentDirectory() {
    return plat::ProgramPhoneFolder();
}

size_t GetCurrentDirectory(std::wstring& buffer) {
    buffer = GetCurrentDirectory();
    return buffer.size();
}

plat::SystemTime& DT_AddDiff(plat::SystemTime& result, uint64_t unit, int64_t count,
                             const plat::SystemTime& base) {
    const plat::SystemTime original = base; // result and base may be the same object
    result = original;
    const auto ticks = plat::SystemTimeToTicks(original);
    const auto delta = Product(unit, count);
    int64_t sum = 0;
    if (!ticks || !delta || __builtin_add_overflow(*ticks, *delta, &sum))
        return result;
    if (const auto moved = plat::TicksToSystemTime(sum))
        result = *moved;
    return result;
}

double DT_PeriodsBetween(uint64_t unit, const plat::SystemTime& from, const plat::SystemTime& to) {
    const auto fromTicks = plat::SystemTimeToTicks(from);
    const auto toTicks = plat::SystemTimeToTicks(to);
    if (unit == 0 || !fromTicks || !toTicks)
        return 0;
    // Subtracted as integers first, so the ticks lose no precision before the difference is taken:
    // 36 hours in kUnitDay are 1'296'000'000'000 / 864'000'000'000 = 1.5.
    return static_cast<double>(*toTicks - *fromTicks) / static_cast<double>(unit);
}

bool Encriptar(std::vector<uint8_t>& buffer, size_t& count) {
    // A count beyond the buffer would make the span reach past its end.
    count = std::min(count, buffer.size());
    auto sealed = plat::SecretBox::Seal(std::span<const uint8_t>(buffer.data(), count));
    if (!sealed) {
        // Never leave the plain codes in a buffer the caller is about to store.
        WriteLine(L"Encriptar: the device key is not available");
        buffer.clear();
        count = 0;
        return false;
    }
    buffer = std::move(*sealed);
    count = buffer.size();
    return true;
}

bool Desencriptar(std::vector<uint8_t>& buffer, size_t& count) {
    count = std::min(count, buffer.size());
    auto plain = plat::SecretBox::Open(std::span<const uint8_t>(buffer.data(), count));
    if (!plain) {
        // Emptied so that the caller cannot take bytes that are still sealed for plain codes.
        buffer.clear();
        count = 0;
        return false;
    }
    buffer = std::move(*plain);
    count = buffer.size();
    return true;
}

} // namespace VornUtils

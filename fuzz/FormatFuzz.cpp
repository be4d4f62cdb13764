// The formatter and the scanner with random formats against typed arguments: a translated text is a
// format, so any text must print something harmless and any scan must store only into the right types.
#include "platform/core/Format.h"
#include "platform/core/Scan.h"
#include "platform/core/Text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Counted in input bytes, before Utf8ToWide turns them into wide characters.
constexpr std::size_t kMaxText = 512;

// The order of the Consume calls is the layout of the input: changing it gives saved inputs
// another meaning. wide and narrow are declared before args and outlive both formatting calls.
void FuzzFormat(FuzzedDataProvider& input) {
    const std::wstring format = plat::Utf8ToWide(input.ConsumeRandomLengthString(kMaxText));
    const std::wstring wide = plat::Utf8ToWide(input.ConsumeRandomLengthString(kMaxText));
    const std::string narrow = input.ConsumeRandomLengthString(kMaxText);
    std::vector<plat::FormatArg> args;
    // The list may stay empty or be shorter than the format asks for, so specifiers without an
    // argument are exercised too.
    while (args.size() < 6 && input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 9)) {
        case 0:
            args.emplace_back(input.ConsumeIntegral<int>());
            break;
        case 1:
            args.emplace_back(input.ConsumeIntegral<unsigned>());
            break;
        case 2:
            args.emplace_back(input.ConsumeIntegral<int64_t>());
            break;
        case 3:
            args.emplace_back(input.ConsumeFloatingPoint<double>());
            break;
        case 4:
            args.emplace_back(wide);
            break;
        case 5:
            args.emplace_back(narrow);
            break;
        case 6:
            // Drawn as 32 bits, so values that are no valid character also reach the formatter.
            args.emplace_back(static_cast<wchar_t>(input.ConsumeIntegral<uint32_t>()));
            break;
        case 7:
            // A null string that still carries its pointer type.
            args.emplace_back(static_cast<const wchar_t*>(nullptr));
            break;
        case 8:
            args.emplace_back(static_cast<const void*>(&args));
            break;
        default:
            args.emplace_back(input.ConsumeIntegral<int16_t>());
            break;
        }
    }
    // If the loop above used up the input, ConsumeBool gives false and the range its minimum, so
    // limit is 0 and out must be empty.
    const std::size_t limit =
        input.ConsumeBool() ? plat::kNoLimit : input.ConsumeIntegralInRange<std::size_t>(0, 64);
    const std::wstring out = plat::FormatList(limit, format, args);
    // Exactly limit characters pass: with 64, a length of 64 is accepted and 65 traps.
    if (limit != plat::kNoLimit && out.size() > limit)
        __builtin_trap();
    // The narrow variant runs without a limit and its result is dropped; only a crash or a
    // sanitizer report can fail here.
    plat::FormatListA(plat::WideToUtf8(format), args);
}

void FuzzScan(FuzzedDataProvider& input) {
    const std::wstring text = plat::Utf8ToWide(input.ConsumeRandomLengthString(kMaxText));
    const std::wstring format = plat::Utf8ToWide(input.ConsumeRandomLengthString(kMaxText));
    int number = 0;
    unsigned short small = 0;
    int64_t wide = 0;
    double real = 0;
    wchar_t character = 0;
    std::wstring word;
    // Same int as number, but through a pointer to const, so the scanner is also handed an output
    // of that type.
    const int* readOnly = &number;
    std::vector<plat::ScanArg> outputs;
    // One variable may be listed several times.
    while (outputs.size() < 6 && input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 6)) {
        case 0:
            outputs.emplace_back(&number);
            break;
        case 1:
            outputs.emplace_back(&small);
            break;
        case 2:
            outputs.emplace_back(&wide);
            break;
        case 3:
            outputs.emplace_back(&real);
            break;
        case 4:
            outputs.emplace_back(&character);
            break;
        case 5:
            outputs.emplace_back(&word);
            break;
        default:
            outputs.emplace_back(readOnly);
            break;
        }
    }
    // With two outputs, 0 to 2 pass, while -1 or 3 traps. The stored values themselves are not
    // compared with anything.
    const int stored = plat::ScanList(text, format, outputs);
    if (stored < 0 || static_cast<std::size_t>(stored) > outputs.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Taken from the last byte of the data: odd runs the formatter, even the scanner. Empty input
    // gives false and scans empty text.
    if (input.ConsumeBool())
        FuzzFormat(input);
    else
        FuzzScan(input);
    return 0;
}

// One fixed-size record that a second copy of the program sends to the running copy.
// Encoded field by field so that both ends agree on the size whatever the compiler pads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace plat {

enum class InstanceRecordKind : std::uint32_t {
    PostMessage = 1,  // a window message for the main window
    BringToFront = 2, // bring the main window to the front and show it
    // Write the screen as PNG to kScreenshotFile in the device folder; the running copy answers on the
    // same connection with a record of this kind whose wParam is 1 when the file was written.
    Screenshot = 3,
    // A tap, hold, key or character for the screen: message is the InstanceInput, wParam and lParam its
    // values. The running copy answers with a record of this kind whose wParam is 1 once it has handled
    // the input (its queue went idle), 0 when it could not take it.
    Input = 4,
    // Write the message boxes up now to kBoxesFile in the device folder; answered as Screenshot.
    Boxes = 5,
};

enum class InstanceInput : std::uint32_t {
    Tap = 1,       // wParam x, lParam y: screen pixels
    Hold = 2,      // the same, held long enough to be a tap-and-hold
    Key = 3,       // wParam the virtual key; lParam a character the key also types, or 0
    Character = 4, // wParam the character (a code point) for the focus window
};

inline constexpr const char* kScreenshotFile = "screen.png";
// The boxes up, one a line as a person reads them, innermost last, in UTF-8; empty when none is.
inline constexpr const char* kBoxesFile = "boxes.txt";

struct InstanceRecord {
    static constexpr std::size_t kEncodedSize = 24;
    using Bytes = std::array<std::uint8_t, kEncodedSize>;

    InstanceRecordKind kind = InstanceRecordKind::PostMessage;
    std::uint32_t message = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;

    static InstanceRecord Post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
    static InstanceRecord BringToFrontRecord();
    static InstanceRecord ScreenshotRecord(bool written = false);
    static InstanceRecord InputRecord(InstanceInput input, std::int64_t wParam, std::int64_t lParam);
    static InstanceRecord InputAnswer(bool handled);
    static InstanceRecord BoxesRecord(bool written = false);

    Bytes encode() const;
    // Empty when the bytes do not hold a record of a known kind.
    static std::optional<InstanceRecord> decode(const Bytes& bytes);

    bool operator==(const InstanceRecord&) const = default;
};

} // namespace plat

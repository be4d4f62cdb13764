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
};

inline constexpr const char* kScreenshotFile = "screen.png";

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

    Bytes encode() const;
    // Empty when the bytes do not hold a record of a known kind.
    static std::optional<InstanceRecord> decode(const Bytes& bytes);

    bool operator==(const InstanceRecord&) const = default;
};

} // namespace plat

// Screen requests of another program: each becomes a request of the remote input, so that it runs on
// the GUI thread between two of its messages, and the answer travels back once it is done. The files'
// places are fixed: nothing the other side sends can name a path.
#include "platform/ui/ScreenRequests.h"

#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RemoteInput.h"
#include "platform/ui/Screen.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace plat::ui {

namespace {

// The highest code point, and the surrogates that are halves of one, never a character.
constexpr std::int64_t kLastCodePoint = 0x10FFFF;
constexpr std::int64_t kFirstSurrogate = 0xD800;
constexpr std::int64_t kLastSurrogate = 0xDFFF;
constexpr std::int64_t kLastVirtualKey = 0xFE;

// Written beside the target and renamed over it, so the other side never copies half a file.
template <class Write> bool writeInDeviceFolder(const char* name, Write write) {
    // The partial file is in the same folder as its target, so the rename stays within one folder
    // and replaces the earlier file in a single step.
    const std::filesystem::path file = DeviceFolder() / name;
    std::filesystem::path partial = file;
    partial += ".partial";
    // A failed write stops before the rename, which leaves the file of an earlier request in
    // place.
    if (!write(partial))
        return false;
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    return !error;
}

bool writeScreenshot() {
    return writeInDeviceFolder(kScreenshotFile,
                               [](const std::filesystem::path& file) { return WriteScreenshot(file); });
}

bool writeBoxes() {
    return writeInDeviceFolder(kBoxesFile, [](const std::filesystem::path& file) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << ScreenRequests::BoxesText();
        // The stream's state after the flush covers the whole job: a file that could not be opened
        // or a write that failed both end as false, and then nothing is renamed.
        return static_cast<bool>(out.flush());
    });
}

bool isCharacter(std::int64_t value) {
    // Zero is refused, and so is the surrogate range: 0xD7FF and 0xE000 pass, 0xD800 to 0xDFFF do
    // not.
    return value > 0 && value <= kLastCodePoint && (value < kFirstSurrogate || value > kLastSurrogate);
}

// Checks the record's numbers before they are narrowed to int or wchar_t, so an oversized value is
// refused instead of being cut down to a valid one. An empty result means the record asks for
// nothing that can be done.
std::optional<RemoteInput::Request> inputRequest(const InstanceRecord& record) {
    using Kind = RemoteInput::Request::Kind;
    RemoteInput::Request request;
    switch (static_cast<InstanceInput>(record.message)) {
    case InstanceInput::Tap:
    case InstanceInput::Hold: {
        const RECT bounds = Screen::Get().bounds();
        // The right and bottom edges are outside: with bounds of 240 by 320, x 239 is accepted and
        // x 240 is refused.
        if (record.wParam < bounds.left || record.wParam >= bounds.right || record.lParam < bounds.top ||
            record.lParam >= bounds.bottom)
            return std::nullopt;
        request.kind =
            static_cast<InstanceInput>(record.message) == InstanceInput::Tap ? Kind::Tap : Kind::Hold;
        request.point = POINT{static_cast<int>(record.wParam), static_cast<int>(record.lParam)};
        return request;
    }
    case InstanceInput::Key:
        // An lParam of zero stands for a key without a character, which is why it skips the
        // character check.
        if (record.wParam <= 0 || record.wParam > kLastVirtualKey ||
            (record.lParam != 0 && !isCharacter(record.lParam)))
            return std::nullopt;
        request.kind = Kind::Key;
        request.virtualKey = static_cast<int>(record.wParam);
        request.character = static_cast<wchar_t>(record.lParam);
        return request;
    case InstanceInput::Character:
        if (!isCharacter(record.wParam))
            return std::nullopt;
        request.kind = Kind::Character;
        request.character = static_cast<wchar_t>(record.wParam);
        return request;
    }
    // Input kinds that the switch does not list end here and are refused.
    return std::nullopt;
}

// Queues the request and sends its outcome on the channel, with answer wrapping the plain bool in
// the record that fits the request. The callback holds a shared reference, so the channel outlives
// the caller until the reply is sent. When the request is not accepted, the refusal is sent at
// once and the other side is not left waiting.
void submit(RemoteInput::Request request, const std::shared_ptr<InstanceReplyChannel>& channel,
            InstanceRecord (*answer)(bool)) {
    if (!RemoteInput::Submit(std::move(request),
                             [channel, answer](bool done) { channel->send(answer(done)); }))
        channel->send(answer(false));
}

RemoteInput::Request work(bool (*run)()) {
    RemoteInput::Request request;
    request.kind = RemoteInput::Request::Kind::Work;
    request.work = run;
    return request;
}

InstanceRecord screenshotAnswer(bool written) {
    return InstanceRecord::ScreenshotRecord(written);
}

InstanceRecord boxesAnswer(bool written) {
    return InstanceRecord::BoxesRecord(written);
}

InstanceRecord inputAnswer(bool handled) {
    return InstanceRecord::InputAnswer(handled);
}

} // namespace

// With no box open the text is empty, and writeBoxes still writes the file, so an empty file means
// no boxes.
std::string ScreenRequests::BoxesText() {
    std::string text;
    for (const OpenMessageBox& box : OpenMessageBoxes()) {
        std::wstring line = MessageBoxLine(box.text, box.caption, box.type);
        for (const std::wstring& button : box.buttons)
            line += L" [" + button + L"]";
        text += WideToUtf8(line) + "\n";
    }
    return text;
}

bool ScreenRequests::Handle(const InstanceRecord& record,
                            const std::shared_ptr<InstanceReplyChannel>& channel) {
    switch (record.kind) {
    case InstanceRecordKind::Screenshot:
        submit(work(writeScreenshot), channel, screenshotAnswer);
        return true;
    case InstanceRecordKind::Boxes:
        submit(work(writeBoxes), channel, boxesAnswer);
        return true;
    case InstanceRecordKind::Input:
        // Input that fails the checks is answered here with false and still counts as handled, so
        // the caller must not answer it again.
        if (auto request = inputRequest(record))
            submit(std::move(*request), channel, inputAnswer);
        else
            channel->send(InstanceRecord::InputAnswer(false));
        return true;
    default:
        return false;
    }
}

} // namespace plat::ui

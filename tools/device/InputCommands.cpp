// "tap", "hold", "key", "type" and "boxes": input for the running program's screen and the boxes it
// shows, sent over its main window's instance socket. Each command returns once the program answered
// that it has handled the request, so a script can chain them and take a screenshot after.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/instance/SingleInstance.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <variant>

namespace tvx::device {

namespace {

using plat::InstanceClient;
using plat::InstanceInput;
using plat::InstanceRecord;
using plat::InstanceRecordKind;

constexpr const char* kMainWindowClass = "MainWindow";
// A hold alone takes most of a second; a program that takes longer than this is hung.
constexpr auto kAnswerWait = std::chrono::seconds(10);
// A program on its way out closes the connection a moment before its socket stops answering (the system
// lets go of its descriptors one by one): it is looked for again this often, this many times.
constexpr std::uint32_t kEndLookMs = 10;
constexpr int kEndLooks = 50;

constexpr const char* kTapUsage =
    "usage: tavrenolix-device tap X Y\n"
    "Taps the running program's screen at X Y (pixels, as on its screenshots).\n";
constexpr const char* kHoldUsage =
    "usage: tavrenolix-device hold X Y\n"
    "Presses the screen at X Y long enough for a tap-and-hold, then lets go.\n";
constexpr const char* kKeyUsage =
    "usage: tavrenolix-device key NAME\n"
    "Presses a key of the phone: soft-left, soft-right, up, down, left, right, action (or enter), back,\n"
    "0 to 9, * or #.\n";
constexpr const char* kTypeUsage = "usage: tavrenolix-device type TEXT\n"
                                   "Types TEXT, character by character, into the focused window.\n";
constexpr const char* kBoxesUsage =
    "usage: tavrenolix-device boxes\n"
    "Lists the message boxes up now, the innermost last, with their buttons.\n";

// The phone's key codes as the program's window layer knows them.
struct KeyName {
    const char* name;
    int virtualKey;
    char32_t character; // what the key types besides, when its code does not say it
};
constexpr KeyName kKeys[] = {
    {"soft-left", 0x70, 0}, {"soft-right", 0x71, 0}, {"up", 0x26, 0},     {"down", 0x28, 0},
    {"left", 0x25, 0},      {"right", 0x27, 0},      {"action", 0x0D, 0}, {"enter", 0x0D, 0},
    {"back", 0x1B, 0},      {"*", 0x77, U'*'},       {"#", 0x78, U'#'},
};

std::optional<KeyName> FindKey(const std::string& name) {
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return KeyName{"digit", name[0], 0};
    for (const KeyName& key : kKeys) {
        if (name == key.name)
            return key;
    }
    return std::nullopt;
}

std::optional<int> Coordinate(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// One connection to the running program for the requests of one command.
class Program {
public:
    explicit Program(CommandContext& context) : m_context(context) {}

    // Exit code of a failure to connect, or nullopt when connected.
    std::optional<int> Connect() {
        m_client = plat::SingleInstance::Connect(DeviceFolderState::Folder(), kMainWindowClass);
        if (!m_client)
            return m_context.Fail("the program is not running on the device in " +
                                  DeviceFolderState::Folder().string());
        return std::nullopt;
    }

    enum class Closing { Fails, ProgramMayEnd };
    static bool ProgramEnded() {
        for (int look = 0; look < kEndLooks; ++look) {
            if (!DeviceFolderState::IsProgramRunning())
                return true;
            plat::Sleep(kEndLookMs);
        }
        return false;
    }
    // What Ask gives when the program ended before it answered, and Closing allows it.
    static constexpr std::int64_t kProgramEnded = -1;

    // Sends the request and waits for the program's answer of its kind: its wParam, or an exit code.
    std::variant<std::int64_t, int> Ask(const InstanceRecord& request, Closing closing = Closing::Fails) {
        if (!m_client->send(request))
            return m_context.Fail("the program closed the connection");
        for (;;) {
            const auto reply = m_client->receive(kAnswerWait);
            if (reply.status == InstanceClient::Reply::Status::TimedOut)
                return m_context.Fail("the program did not answer");
            if (reply.status == InstanceClient::Reply::Status::Closed) {
                if (closing == Closing::ProgramMayEnd && ProgramEnded())
                    return kProgramEnded;
                return m_context.Fail("the program closed the connection");
            }
            // Other records (a plug-in's, say) are not ours.
            if (reply.record.kind == request.kind)
                return reply.record.wParam;
        }
    }

    // Sends input and waits until the program has handled it. Input that ends the program (the OK of
    // a fatal box) is handled too: the program closes the connection as it goes, without an answer.
    int Input(InstanceInput input, std::int64_t wParam, std::int64_t lParam, const std::string& refusal) {
        auto answer = Ask(InstanceRecord::InputRecord(input, wParam, lParam), Closing::ProgramMayEnd);
        if (const int* code = std::get_if<int>(&answer))
            return *code;
        if (std::get<std::int64_t>(answer) == kProgramEnded) {
            m_context.out << "The program ended." << std::endl;
            return kExitOk;
        }
        return std::get<std::int64_t>(answer) == 1 ? kExitOk : m_context.Fail(refusal);
    }

private:
    CommandContext& m_context;
    std::unique_ptr<InstanceClient> m_client;
};

int RunPoint(CommandContext& context, InstanceInput input, const char* usage) {
    const char* name = input == InstanceInput::Tap ? "tap" : "hold";
    std::optional<int> x;
    std::optional<int> y;
    if (context.args.size() != 2 || !(x = Coordinate(context.args[0])) || !(y = Coordinate(context.args[1])))
        return context.UsageError(std::string(name) + " takes the point's X and Y, whole pixels from 0",
                                  usage);
    Program program(context);
    if (auto failed = program.Connect())
        return *failed;
    return program.Input(input, *x, *y,
                         "the program did not take the " + std::string(name) + ": " + context.args[0] + " " +
                             context.args[1] + " is outside its screen");
}

int RunTap(CommandContext& context) {
    return RunPoint(context, InstanceInput::Tap, kTapUsage);
}

int RunHold(CommandContext& context) {
    return RunPoint(context, InstanceInput::Hold, kHoldUsage);
}

int RunKey(CommandContext& context) {
    std::optional<KeyName> key;
    if (context.args.size() != 1 || !(key = FindKey(context.args[0])))
        return context.UsageError(context.args.size() == 1 ? "no key is named '" + context.args[0] + "'"
                                                           : "key takes the name of one key",
                                  kKeyUsage);
    Program program(context);
    if (auto failed = program.Connect())
        return *failed;
    return program.Input(InstanceInput::Key, key->virtualKey, static_cast<std::int64_t>(key->character),
                         "the program did not take the key");
}

int RunType(CommandContext& context) {
    if (context.args.size() != 1 || context.args[0].empty())
        return context.UsageError("type takes one text (quote it when it holds blanks)", kTypeUsage);
    const std::wstring text = plat::Utf8ToWide(context.args[0]);
    Program program(context);
    if (auto failed = program.Connect())
        return *failed;
    for (wchar_t character : text) {
        const int code = program.Input(InstanceInput::Character, static_cast<std::int64_t>(character), 0,
                                       "the program did not take the text");
        if (code != kExitOk)
            return code;
    }
    return kExitOk;
}

int RunBoxes(CommandContext& context) {
    if (!context.args.empty())
        return context.UsageError("boxes takes no arguments", kBoxesUsage);
    Program program(context);
    if (auto failed = program.Connect())
        return *failed;
    auto answer = program.Ask(InstanceRecord::BoxesRecord());
    if (const int* code = std::get_if<int>(&answer))
        return *code;
    if (std::get<std::int64_t>(answer) != 1)
        return context.Fail("the program could not list its boxes");
    std::ifstream in(DeviceFolderState::Folder() / plat::kBoxesFile, std::ios::binary);
    const std::string boxes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return context.Fail("cannot read the boxes the program listed");
    context.out << (boxes.empty() ? "No message box is up.\n" : boxes);
    return kExitOk;
}

} // namespace

void AddInputCommands(DeviceTool& tool) {
    tool.AddCommand({"tap", "tap the running program's screen", kTapUsage, RunTap});
    tool.AddCommand({"hold", "tap-and-hold on the running program's screen", kHoldUsage, RunHold});
    tool.AddCommand({"key", "press one of the phone's keys", kKeyUsage, RunKey});
    tool.AddCommand({"type", "type a text into the focused window", kTypeUsage, RunType});
    tool.AddCommand({"boxes", "list the message boxes the program shows", kBoxesUsage, RunBoxes});
}

} // namespace tvx::device

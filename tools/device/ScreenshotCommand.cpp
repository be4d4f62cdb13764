// "screenshot FILE": asks the running program for its screen over the main window's instance socket and
// copies the PNG it writes in the device folder to FILE.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include "platform/instance/SingleInstance.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace tvx::device {

namespace {

using plat::InstanceClient;
using plat::InstanceRecord;

constexpr const char* kUsage = "usage: tavrenolix-device screenshot FILE\n"
                               "Asks the running program for its screen and writes it to FILE as PNG.\n";

constexpr const char* kMainWindowClass = "MainWindow";
// The program answers between two of its messages; a busy one may take a while, a hung one never does.
constexpr auto kAnswerWait = std::chrono::seconds(10);

int runScreenshot(CommandContext& context) {
    if (context.args.size() != 1 || context.args[0].empty())
        return context.UsageError("screenshot takes the file to write", kUsage);
    const std::filesystem::path target = context.args[0];
    // Connecting creates nothing: a missing device folder just means no program.
    auto program = plat::SingleInstance::Connect(DeviceFolderState::Folder(), kMainWindowClass);
    if (!program)
        return context.Fail("the program is not running on the device in " +
                            DeviceFolderState::Folder().string());
    if (!program->send(InstanceRecord::ScreenshotRecord()))
        return context.Fail("cannot ask the running program for its screen");
    for (;;) {
        const auto reply = program->receive(kAnswerWait);
        if (reply.status == InstanceClient::Reply::Status::TimedOut)
            return context.Fail("the program did not answer");
        if (reply.status == InstanceClient::Reply::Status::Closed)
            return context.Fail("the program closed the connection");
        // Other records (a plug-in's, say) are not ours.
        if (reply.record.kind != plat::InstanceRecordKind::Screenshot)
            continue;
        if (reply.record.wParam != 1)
            return context.Fail("the program could not write its screen");
        break;
    }
    std::error_code error;
    std::filesystem::copy_file(DeviceFolderState::Folder() / plat::kScreenshotFile, target,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return context.Fail("cannot write " + target.string() + ": " + error.message());
    context.out << "Wrote the screen to " << target.string() << "." << std::endl;
    return kExitOk;
}

} // namespace

void AddScreenshotCommand(DeviceTool& tool) {
    tool.AddCommand({"screenshot", "write the running program's screen as PNG", kUsage, runScreenshot});
}

} // namespace tvx::device

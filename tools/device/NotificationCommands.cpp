// "notifications" lists the pending timed notifications; "launcher" runs the loop that starts their
// programs at their time (the platform starts it detached; a person may run it too).
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include "platform/core/Text.h"
#include "platform/notify/LauncherLock.h"
#include "platform/notify/NotificationLauncher.h"
#include "platform/notify/NotificationStore.h"
#include "platform/notify/ProgramGuard.h"
#include "platform/notify/ProgramLauncher.h"

#include <cstdio>
#include <ostream>

namespace tvx::device {

namespace {

constexpr const char* kNotificationsUsage =
    "usage: tavrenolix-device notifications\n"
    "Lists the pending timed notifications, oldest first: handle, local start time, program and\n"
    "command line.\n";

constexpr const char* kLauncherUsage =
    "usage: tavrenolix-device launcher\n"
    "Waits for the pending timed notifications and starts each one's program at its time, then ends\n"
    "when none is left and no program is running. A program that died is started again. Only one\n"
    "launcher runs per device; a second one ends at once.\n";

// Fields are zero-padded to fixed widths, so times line up from row to row: hour 7, minute 5,
// second 0 gives "07:05:00".
std::string formatTime(const plat::SystemTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

// The switch has no default, so a compiler's switch warning can point at an enumerator added
// later. A value outside the enum falls through to "unknown".
const char* typeName(plat::NotificationType type) {
    switch (type) {
    case plat::NotificationType::Time:
        return "time";
    case plat::NotificationType::Event:
        return "event";
    case plat::NotificationType::Period:
        return "period";
    case plat::NotificationType::ClassicTime:
        return "classic time";
    }
    return "unknown";
}

// One row takes one of three shapes: no trigger, a Time trigger with its start time, or another
// type shown as its name and event number in brackets. The start time is printed for Time alone,
// so a ClassicTime trigger shows "classic time" and its event number instead.
void printNotification(std::ostream& out, const plat::UserNotificationInfo& info) {
    out << "  #" << info.handle << "  ";
    // Must come before the trigger is dereferenced below; a notification without one still gets
    // its row, so the rows match the count in the heading.
    if (!info.trigger) {
        out << "(no trigger)\n";
        return;
    }
    const auto& trigger = *info.trigger;
    if (trigger.type == plat::NotificationType::Time)
        out << formatTime(trigger.startTime);
    else
        out << "(" << typeName(trigger.type) << " " << trigger.event << ")";
    out << "  " << plat::WideToUtf8(trigger.application) << "  ";
    // Absent and empty arguments look different: an empty command line prints as a pair of quotes,
    // a missing one as "(no command line)".
    if (trigger.arguments)
        out << "\"" << plat::WideToUtf8(*trigger.arguments) << "\"\n";
    else
        out << "(no command line)\n";
}

// nullopt: the store cannot be read. An empty list without creating anything on a fresh device.
std::optional<std::vector<plat::UserNotificationInfo>> pending() {
    if (!DeviceFolderState::HasDatabase())
        return std::vector<plat::UserNotificationInfo>{};
    // Reached when the database exists, so a null store here means it could not be opened. That
    // becomes nullopt, which callers keep apart from the empty list of a fresh device.
    auto store = plat::NotificationStore::Default();
    if (!store)
        return std::nullopt;
    return store->All();
}

int runNotifications(CommandContext& context) {
    if (!context.args.empty())
        return context.UsageError("notifications takes no arguments", kNotificationsUsage);
    auto all = pending();
    // Tests the optional, not the list: nullopt is an error with a failing exit, while an empty
    // list is a normal answer and ends with kExitOk.
    if (!all)
        return context.Fail("cannot read the notifications of " + DeviceFolderState::DatabaseFile().string());
    if (all->empty()) {
        context.out << "No pending notifications.\n";
        return kExitOk;
    }
    context.out << all->size() << " pending notification" << (all->size() == 1 ? "" : "s") << ":\n";
    for (const auto& info : *all)
        printNotification(context.out, info);
    return kExitOk;
}

// Wires the store, the lock and two callbacks into a NotificationLauncher, then stays in Run until
// the work is done. One callback starts a due program, the other looks after a resident program
// that may have died.
int runLauncher(CommandContext& context) {
    if (!context.args.empty())
        return context.UsageError("launcher takes no arguments", kLauncherUsage);
    auto store = plat::NotificationStore::Default();
    if (!store)
        return context.Fail("cannot open " + DeviceFolderState::DatabaseFile().string());
    // Declared after the store and before the launcher. Locals are destroyed in reverse order, so
    // the launcher goes first, while the lock and the store it was given still exist.
    plat::LauncherLock lock;
    // Shared by due notifications and restarts. A program that cannot be started gives a line on
    // the error stream and nothing more: the loop goes on to the next notification and the exit
    // code stays kExitOk.
    const auto start = [&](const plat::NotificationTrigger& trigger) {
        std::string error;
        if (!plat::ProgramLauncher::Launch(trigger, error))
            context.err << kToolName << ": " << error << "\n";
    };
    // A resident program that died is started again as its restart notification would start it.
    const auto watch = [&] {
        // "Take" matters here: the died program is fetched once per call and handed straight to
        // start. The trigger built for it carries just the application path, with no arguments
        // set.
        if (const auto died = plat::ProgramGuard::TakeDiedProgram()) {
            plat::NotificationTrigger trigger;
            trigger.application = plat::Utf8ToWide(died->string());
            start(trigger);
        }
        // Asked after the restart attempt, so the answer describes the state that attempt left
        // behind. Asking first would report on the program that has already died.
        return plat::ProgramGuard::IsWatched();
    };
    plat::NotificationLauncher launcher(
        *store, lock, [&](const plat::UserNotificationInfo& info) { start(*info.trigger); }, watch);
    // A watched run's death closes its guard file, and a clean end removes it: either wakes the launcher.
    const std::filesystem::path guard = plat::ProgramGuard::DefaultFile();
    // The guard path is split because the wake-up takes a folder and the file names of interest in
    // it. It has to be set up before Run, which does not return while there is work left.
    launcher.WakeOnFiles(guard.parent_path(), {guard.filename().string()});
    // False only when another launcher already runs: that one does the work.
    launcher.Run();
    // A launcher that finds another one running also ends with success, so the platform may start
    // one freely without a duplicate looking like a failure.
    return kExitOk;
}

// This section of "show" prints nothing on a device without a database. Unlike the notifications
// command, it reports an unreadable store as text in its line and carries on, since it has no exit
// code to return.
void showNotifications(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return;
    auto all = pending();
    context.out << "Notifications:  ";
    if (!all)
        context.out << "cannot be read";
    else
        context.out << all->size() << " pending";
    context.out << "; launcher " << (plat::LauncherLock::IsHeld() ? "running" : "not running") << "\n";
}

} // namespace

void AddNotificationCommands(DeviceTool& tool) {
    tool.AddShowSection(showNotifications);
    tool.AddCommand(
        {"notifications", "list the pending timed notifications", kNotificationsUsage, runNotifications});
    tool.AddCommand(
        {"launcher", "start the programs of timed notifications at their time", kLauncherUsage, runLauncher});
}

} // namespace tvx::device

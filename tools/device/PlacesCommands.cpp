// "places" and "places import FILE": what the program's volume holds (places with their cells, LACs,
// periods and actions), and its replacement by an XML data file, written all-or-nothing.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "data/XmlDataFile.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/install/Installer.h"
#include "platform/propdb/DbVolume.h"

#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tvx::device {

namespace {

constexpr const char* kUsage =
    "usage: tavrenolix-device places\n"
    "       tavrenolix-device places import FILE\n"
    "Lists the places the program's volume holds (id, name, description, image), each with its cells,\n"
    "LACs, periods (id, name, times) and their actions; it changes nothing, and fails without a volume.\n"
    "import replaces them all with those of FILE, an XML data file as the program exports it. The file is\n"
    "checked whole first: a refused file changes nothing. Import is refused while the program runs.\n";

// Pairs an action kind with the words the listing shows for it. The table below is searched from
// the top, so its order has no meaning as long as each kind appears once.
struct KindName {
    int kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {CStrAction::kKindWifi, "Wi-Fi"},
    {CStrAction::kKindBluetooth, "Bluetooth"},
    {CStrAction::kKindRinger, "ringer"},
    {CStrAction::kKindPhone, "phone"},
    {CStrAction::kKindConnections, "data connections"},
    {CStrAction::kKindBand, "band"},
    {CStrAction::kKindPower, "power"},
    {CStrAction::kKindVibrate, "vibrate"},
    {CStrAction::kKindOpenFile, "open file"},
    {CStrAction::kKindSendMail, "send mail"},
    {CStrAction::kKindSendSms, "send SMS"},
    {CStrAction::kKindTodayTheme, "Today theme"},
    {CStrAction::kKindRingTone, "ring tone"},
    {CStrAction::kKindBeam, "beam"},
    {CStrAction::kKindCallForward, "call forward"},
    {CStrAction::kKindBacklight, "backlight"},
};

// A kind without an entry prints as "kind" and its number, so an action of a newer kind is still
// listed instead of being dropped.
std::string KindText(int kind) {
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind)
            return entry.name;
    }
    return "kind " + std::to_string(kind);
}

std::string Quoted(const std::wstring& text) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a short literal + std::string&&.
    std::string quoted = "\"";
    quoted += plat::WideToUtf8(text);
    quoted += '"';
    return quoted;
}

// The remainders hold each part to two digits, so the text is at most five characters and its
// terminator and fits the buffer whatever the row contains; 8 hours 5 minutes gives "08:05".
std::string Clock(const plat::SystemTime& time) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(time.hour) % 100,
                  static_cast<unsigned>(time.minute) % 100);
    return text;
}

// Groups a table's rows by the id of the place or period they belong to, so PrintPlaces can find
// them without scanning the table again. The vector is taken by value, which lets its rows be
// moved out. Rows with the same owner keep their table order, as a multimap inserts equal keys
// behind one another.
template <class Row, class Owner> std::multimap<int, Row> ByOwner(std::vector<Row> rows, Owner owner) {
    std::multimap<int, Row> grouped;
    for (Row& row : rows)
        grouped.emplace(owner(row), std::move(row));
    return grouped;
}

// Each value brings its own leading space, so the caller's label ends at the colon: "cells: 101
// 102", or "cells: none" for a place without any.
template <class Row> void PrintValues(std::ostream& out, const std::multimap<int, Row>& rows, int owner) {
    const auto [begin, end] = rows.equal_range(owner);
    if (begin == end) {
        out << " none";
        return;
    }
    for (auto it = begin; it != end; ++it)
        out << " " << it->second.GetValue();
}

void PrintAction(std::ostream& out, const CStrAction& action) {
    // "end" is padded to the width of "start" so the kinds line up in one column.
    out << "    " << (action.GetType() == CStrAction::kMomentEnd ? "end  " : "start") << " "
        << KindText(action.GetId()) << ": " << action.GetIntOp1();
    // The full mask is written as "every day". Any other is padded with zeros to eight digits, so
    // a stored 101 shows as 00000101 and keeps its leading positions. setw lasts for one output,
    // but setfill stays on the stream and has to be set back to a blank.
    if (action.GetIntOp2() == CStrAction::kMaskEveryDayEnabled)
        out << ", every day";
    else
        out << ", days " << std::setw(8) << std::setfill('0') << action.GetIntOp2() << std::setfill(' ');
    // kNoId marks an unused third number, which is left out rather than printed as if it were a
    // real id.
    if (action.GetIntOp3() != CStrAction::kNoId)
        out << ", " << action.GetIntOp3();
    // Walks the three texts by address to avoid copying them, which works because the getters
    // return references. Empty ones are skipped, so a lone third text looks the same as a lone
    // first one.
    for (const std::wstring* text : {&action.GetSzOp1(), &action.GetSzOp2(), &action.GetSzOp3()}) {
        if (!text->empty())
            out << ", " << Quoted(*text);
    }
    out << "\n";
}

// Joins five tables in memory: cells, LACs and periods are grouped by place id, actions by period
// id, and the places are then walked in table order. A row whose owner does not exist is therefore
// not printed.
void PrintPlaces(std::ostream& out, CDB& db) {
    const auto cells =
        ByOwner(db.GetCells()->CopyAllRecords(), [](const CStrCell& r) { return r.GetPlace(); });
    const auto lacs = ByOwner(db.GetLACs()->CopyAllRecords(), [](const CStrLAC& r) { return r.GetPlace(); });
    const auto periods =
        ByOwner(db.GetPeriods()->CopyAllRecords(), [](const CStrPeriod& r) { return r.GetIdPlace(); });
    const auto actions =
        ByOwner(db.GetActions()->CopyAllRecords(), [](const CStrAction& r) { return r.GetIdPeriod(); });
    for (const CStrPlace& place : db.GetPlaces()->CopyAllRecords()) {
        out << "place " << place.GetKey() << " " << Quoted(place.GetName());
        if (!place.GetDescription().empty())
            out << " (" << plat::WideToUtf8(place.GetDescription()) << ")";
        out << "\n  image: " << (place.GetImage().empty() ? "none" : plat::WideToUtf8(place.GetImage()));
        out << "\n  cells:";
        PrintValues(out, cells, place.GetKey());
        out << "\n  LACs:";
        PrintValues(out, lacs, place.GetKey());
        out << "\n";
        const auto [begin, end] = periods.equal_range(place.GetKey());
        for (auto period = begin; period != end; ++period) {
            out << "  period " << Quoted(period->second.GetName()) << " " << Clock(period->second.GetBegin())
                << "-" << Clock(period->second.GetEnd()) << " (id " << period->second.GetKey() << ")\n";
            // Actions hang on the period's key, not on the place's, so this lookup is made once
            // for each period.
            const auto [first, last] = actions.equal_range(period->second.GetKey());
            for (auto action = first; action != last; ++action)
                PrintAction(out, action->second);
        }
    }
}

std::filesystem::path VolumeFile() {
    return plat::ProgramFolder() / CDB::kVolumeFileName;
}

// The database has to be open before PrintPlaces reads its tables, and the read-only mount has to
// come before OpenDB, so that opening works on that mount.
int RunList(CommandContext& context) {
    const std::filesystem::path volume = VolumeFile();
    // Listing creates nothing: a device the program never opened has no volume to list.
    if (!std::filesystem::is_regular_file(volume))
        return context.Fail("no volume: the program has not made " + volume.string() + " yet");
    try {
        CDB db(volume);
        // Read only: the listing never writes to the volume the program may be using meanwhile (a volume
        // that lacks a table is refused rather than completed).
        if (!db.GetVolume().mountReadOnly(volume))
            return context.Fail("cannot read " + volume.string() + ": error " +
                                std::to_string(plat::db::DbVolume::lastError()));
        db.OpenDB();
        PrintPlaces(context.out, db);
        db.CloseDB();
    } catch (const CBaseException& unreadable) {
        // Problems found while opening or reading arrive as exceptions. The CDB lives inside the
        // try block, so it is already destroyed when the message is built.
        return context.Fail("cannot read " + volume.string() + ": " +
                            plat::WideToUtf8(unreadable.GetMessage()));
    }
    return kExitOk;
}

// The default place a new volume gets is named in the device's language, as the program names it.
void UseTheProgramsTexts() {
    AppHooks hooks;
    // The translator is asked each time a text is needed, not when the hook is installed.
    hooks.getText = [](const std::wstring& key) { return CTranslator::GetInstance()->GetText(key); };
    AppHooks::Install(std::move(hooks));
}

// Imports into a new volume beside the real one and puts it in place only when the whole file went in:
// a refused file, or a failure on the way, leaves the program's volume as it was.
int RunImport(CommandContext& context, const std::filesystem::path& file) {
    std::error_code error;
    // With an error code, a missing file gives false instead of an exception. The access call adds
    // the permission test, so an unreadable file is reported before anything is installed or
    // created.
    if (!std::filesystem::is_regular_file(file, error) || ::access(file.c_str(), R_OK) != 0)
        return context.Fail("cannot read " + file.string());
    // Tested before the install and the scratch volume, so a refusal leaves the device untouched.
    // The program must not have the volume open when the rename below swaps the file under its
    // name.
    if (DeviceFolderState::IsProgramRunning())
        return context.Fail("the program is running: end it before replacing its places");
    std::string installError;
    // Just the Failed result stops the import; a folder that was already installed goes on like a
    // new one.
    if (plat::InstallIfFresh({}, &installError) == plat::InstallResult::Failed)
        return context.Fail("the program folder cannot be installed: " + installError);
    // Has to come before OpenDB, which makes the new volume and its default place.
    UseTheProgramsTexts();
    const std::filesystem::path volume = VolumeFile();
    std::filesystem::path scratch = volume;
    // += appends to the file name, where /= would make a path below it: "x/vol" becomes
    // "x/vol.import". Staying in the same folder keeps the later rename within one file system.
    scratch += ".import";
    // An import that was interrupted may have left its scratch file. Without this, the new data
    // would go into that old volume; a file that is not there is no error.
    std::filesystem::remove(scratch, error);
    std::size_t count = 0;
    try {
        CDB db(scratch);
        db.OpenDB();
        CXmlDataFile(db, std::filesystem::absolute(file)).Replace();
        // Counted from the new volume while it is still open, so the number reported is what was
        // stored and not what the file claimed to hold.
        count = db.GetPlaces()->CopyAllRecords().size();
        db.CloseDB();
    } catch (const CBaseException& refused) {
        // Unwinding has destroyed the CDB by now, so the scratch file is no longer in use by it
        // when it is removed.
        std::filesystem::remove(scratch, error);
        return context.Fail("the file was refused, nothing changed: " +
                            plat::WideToUtf8(refused.GetMessage()));
    }
    // The one step that touches the real volume. A rename within a folder replaces the old file in
    // a single move, so a reader finds either the old volume or the new one. It comes after
    // CloseDB, when the new volume is complete.
    std::filesystem::rename(scratch, volume, error);
    if (error) {
        std::filesystem::remove(scratch, error);
        return context.Fail("cannot replace " + volume.string() + ": " + error.message());
    }
    context.out << "Imported " << file.string() << ": the volume now holds " << count << " places.\n";
    return kExitOk;
}

constexpr const char* kVolumeUsage =
    "usage: tavrenolix-device volume FILE\n"
    "Prints the databases of the volume FILE with their row counts, reading it only: a backup is checked\n"
    "this way before it is trusted. Fails for a missing file or one that is no volume.\n";

// Works on any volume file named by the user, not on the program's own, so it needs neither an
// installed program nor a check that it is stopped.
int RunVolume(CommandContext& context) {
    if (context.args.size() != 1 || context.args[0].empty())
        return context.UsageError("volume takes one file", kVolumeUsage);
    const auto databases = plat::db::InspectVolume(context.args[0]);
    if (!databases) {
        // Read right after the failed call, before another volume operation can replace it. Not
        // found gets its own wording; all other errors read "not a volume", with the number there
        // to tell them apart.
        const std::uint32_t error = plat::db::DbVolume::lastError();
        return context.Fail(context.args[0] +
                            (error == plat::db::kErrorNotFound ? ": no such file" : ": not a volume") +
                            " (error " + std::to_string(error) + ")");
    }
    // One database per line, name and row count split by a tab, so the output is easy to cut up in
    // a script.
    for (const plat::db::VolumeDatabase& database : *databases)
        context.out << plat::WideToUtf8(database.name) << "\t" << database.rows << "\n";
    return kExitOk;
}

// An import without a file, with an empty name or with extra words does not fall back to listing:
// it ends in the usage error.
int RunPlaces(CommandContext& context) {
    if (context.args.empty())
        return RunList(context);
    if (context.args[0] == "import" && context.args.size() == 2 && !context.args[1].empty())
        return RunImport(context, context.args[1]);
    return context.UsageError("places takes nothing, or import and a file", kUsage);
}

} // namespace

// Unlike the phone and notification groups, this one adds no section to "show"; the places are
// listed by their own command alone.
void AddPlacesCommands(DeviceTool& tool) {
    tool.AddCommand({"places", "list the program's places, or import them from a file", kUsage, RunPlaces});
    tool.AddCommand(
        {"volume", "list a volume file's databases and their row counts", kVolumeUsage, RunVolume});
}

} // namespace tvx::device

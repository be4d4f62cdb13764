// DbVolumeFile: the volume file's copies and swaps. Renames within one folder are atomic, so a crash
// leaves either the old file, the new one, or the old one under its previous name (put back at start).
#include "data/DbVolumeFile.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "platform/propdb/DbVolume.h"

namespace fs = std::filesystem;

namespace DbVolumeFile {
namespace {

// The suffix is added to the whole file name and replaces no extension, so "a.vol" gives
// "a.vol.previous" in the same folder. The swaps depend on that: their renames must not leave the
// folder.
fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

Error SystemError(const std::error_code& error) {
    return error ? static_cast<Error>(error.value()) : kDone;
}

// The volume error of a failed open, or "not a volume" when the failure said nothing more.
Error OpenError() {
    const Error error = plat::db::DbVolume::lastError();
    return error != kDone ? error : plat::db::kErrorBadFormat;
}

// equivalent() needs existing files and also sees through links. For a backup target that does not
// exist yet it fails, and the cleaned-up paths are compared instead.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

} // namespace

fs::path PreviousFile(const fs::path& volumeFile) {
    return WithSuffix(volumeFile, ".previous");
}

fs::path ScratchFile(const fs::path& volumeFile) {
    return WithSuffix(volumeFile, ".restore");
}

Error Backup(CDB& db, const fs::path& target) {
    const fs::path& live = db.GetVolumePath();
    if (SameFile(target, live))
        return plat::db::kErrorAccessDenied;
    const fs::path partial = WithSuffix(target, ".partial");
    std::error_code error;
    Error result = kDone;
    {
        // The lock and the close come before the copy, so no thread that takes this lock can
        // change the file while it is being read.
        std::lock_guard guard(db.GetLock());
        db.CloseDB();
        fs::copy_file(live, partial, fs::copy_options::overwrite_existing, error);
        if (error) {
            result = SystemError(error);
        } else {
            // A short write (a full card) shows as a copy that is no volume or counts other rows.
            const auto original = plat::db::InspectVolume(live);
            const auto copy = plat::db::InspectVolume(partial);
            if (!copy)
                result = plat::db::DbVolume::lastError();
            else if (!original || original->size() != copy->size() ||
                     !std::equal(original->begin(), original->end(), copy->begin(),
                                 [](const plat::db::VolumeDatabase& a, const plat::db::VolumeDatabase& b) {
                                     // The lists are compared in order, by name and row count: a
                                     // table with 5 rows in the volume and 4 in the copy makes the
                                     // backup fail with kErrorBadFormat.
                                     return a.name == b.name && a.rows == b.rows;
                                 }))
                result = plat::db::kErrorBadFormat;
        }
        // The database is reopened even when the copy failed; the failure waits in result until
        // then. If the reopening throws, the partial file goes and the caller gets the exception
        // instead of an error code.
        try {
            db.OpenDB();
        } catch (...) {
            fs::remove(partial, error);
            throw;
        }
    }
    if (result == kDone) {
        // The live file is no longer involved, so this runs without the lock. An older backup at
        // target is replaced only now, by a copy already checked.
        fs::rename(partial, target, error);
        result = SystemError(error);
    }
    if (result != kDone)
        fs::remove(partial, error);
    return result;
}

Error CheckRestorable(CDB& db, const fs::path& file) {
    const auto databases = plat::db::InspectVolume(file);
    if (!databases) {
        const Error error = plat::db::DbVolume::lastError();
        // Only "not a volume" is translated; other codes, such as 2 for a missing file, reach the
        // caller unchanged.
        return error == plat::db::kErrorBadFormat ? kNotOurDatabase : error;
    }
    const CTable* tables[] = {db.GetPlaces(), db.GetLACs(), db.GetCells(), db.GetPeriods(), db.GetActions()};
    // Names alone decide: extra tables and row counts do not matter, and the first missing table
    // ends the check.
    for (const CTable* table : tables) {
        const bool found =
            std::any_of(databases->begin(), databases->end(),
                        [&](const plat::db::VolumeDatabase& d) { return d.name == table->GetName(); });
        if (!found)
            return kNotOurDatabase;
    }
    return kDone;
}

Error Restore(CDB& db, const fs::path& source) {
    if (const Error error = CheckRestorable(db, source); error != kDone)
        return error;
    const fs::path& live = db.GetVolumePath();
    if (SameFile(source, live))
        return kDone; // the file in use is already what is restored
    const fs::path scratch = ScratchFile(live);
    const fs::path previous = PreviousFile(live);
    std::error_code error;
    fs::copy_file(source, scratch, fs::copy_options::overwrite_existing, error);
    Error result = SystemError(error);
    // The source was checked, but the scratch copy is what goes live, so it has to pass the same
    // check.
    if (result == kDone)
        result = CheckRestorable(db, scratch);
    if (result != kDone) {
        fs::remove(scratch, error);
        return result;
    }

    // The lock is taken only now, so the slow copying and checking above do not hold up other
    // threads.
    std::lock_guard guard(db.GetLock());
    db.CloseDB();
    // From here until the second rename there is no live file; a stop in between is what
    // RecoverInterruptedSwap repairs.
    fs::rename(live, previous, error);
    if (error) {
        // The code is saved first, because the remove below overwrites error.
        result = SystemError(error);
        fs::remove(scratch, error);
        db.OpenDB();
        return result;
    }
    fs::rename(scratch, live, error);
    if (!error) {
        try {
            db.OpenDB();
            // The old file is given up only once the new one has opened. A failed remove does not
            // undo the restore, so its error is ignored.
            fs::remove(previous, error);
            return kDone;
        } catch (...) {
            // Read before CloseDB, which could change the store's last error.
            result = OpenError();
            db.CloseDB();
        }
    } else {
        result = SystemError(error);
    }
    TraceLog(kTraceError, L"Restore failed (%u): the previous volume goes back", result);
    // This serves both failures: the rename replaces a new file that would not open, or fills the
    // empty place when the scratch file never moved in.
    fs::rename(previous, live, error);
    fs::remove(scratch, error);
    db.OpenDB();
    return result;
}

Error Format(CDB& db) {
    const fs::path& live = db.GetVolumePath();
    const fs::path previous = PreviousFile(live);
    std::error_code error;
    std::lock_guard guard(db.GetLock());
    db.CloseDB();
    // With the old file out of the way, OpenDB finds no volume and makes a new one.
    fs::rename(live, previous, error);
    if (error) {
        const Error result = SystemError(error);
        db.OpenDB();
        return result;
    }
    Error result = kDone;
    try {
        db.OpenDB(); // a new volume, with its default place
        fs::remove(previous, error);
        return kDone;
    } catch (...) {
        result = OpenError();
        db.CloseDB();
    }
    TraceLog(kTraceError, L"Format failed (%u): the previous volume goes back", result);
    // Whatever the failed opening left under the live name is cleared before the old file returns.
    fs::remove(live, error);
    fs::rename(previous, live, error);
    db.OpenDB();
    return result;
}

void RecoverInterruptedSwap(const fs::path& volumeFile) {
    std::error_code error;
    const fs::path previous = PreviousFile(volumeFile);
    // A live file wins: if both exist, the previous one is left where it is, and the next swap's
    // rename replaces it.
    if (!fs::exists(volumeFile, error) && fs::exists(previous, error)) {
        fs::rename(previous, volumeFile, error);
        TraceLog(error ? kTraceError : kTraceNormal, L"The previous volume file was put back (%d)",
                 error.value());
    }
    fs::remove(ScratchFile(volumeFile), error);
}

} // namespace DbVolumeFile

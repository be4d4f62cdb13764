// DbVolumeFile: backup, restore and format of the database's volume file. Each holds the database lock
// from the close to the reopening, so no other thread ever meets a closed volume, and each leaves the
// database open on a whole file: the new one when it went in, the old one otherwise.
#pragma once

#include <cstdint>
#include <filesystem>

class CDB;

namespace DbVolumeFile {

// What a swap left behind: the file kept aside while another moves in, and the copy that moves in.
std::filesystem::path PreviousFile(const std::filesystem::path& volumeFile);
std::filesystem::path ScratchFile(const std::filesystem::path& volumeFile);

// 0, or why it failed: a platform volume error (2 missing, 11 not a volume) or a system error code.
using Error = std::uint32_t;
constexpr Error kDone = 0;
// A file that is no volume, or a volume that lacks one of the database's tables.
constexpr Error kNotOurDatabase = 0xE0000001;

// Copies the volume to `target` through a partial file beside it, checks that the copy holds what the
// volume holds, and only then renames it into place. The live volume file itself is refused.
Error Backup(CDB& db, const std::filesystem::path& target);

// Whether `file` is a volume holding every table of the database (kDone), or why not (2: missing).
Error CheckRestorable(CDB& db, const std::filesystem::path& file);

// Replaces the volume by `source`: checked, copied to the scratch file, then swapped in while the old
// file is kept as the previous one; any failure puts the old file back and opens it.
Error Restore(CDB& db, const std::filesystem::path& source);

// Replaces the volume by a new one holding only the default place; the old file stays aside until the
// new one is open, and comes back on any failure.
Error Format(CDB& db);

// At start, before the volume is opened: a swap that stopped between moving the old file aside and
// moving the new one in left only the previous file; it is put back. A stray scratch file goes.
void RecoverInterruptedSwap(const std::filesystem::path& volumeFile);

} // namespace DbVolumeFile

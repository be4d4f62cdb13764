// Files: std::filesystem through its error_code overloads only, and whole-file reads and atomic
// writes over POSIX descriptors, where short reads, short writes and EINTR are handled.
#include "platform/core/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Text.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// Returns false so that callers can report and leave in one statement; a null error means the
// caller did not ask for the reason.
bool Fail(std::error_code* error, std::error_code code) {
    if (error)
        *error = code;
    return false;
}

// Clears the caller's code, so one left over from an earlier call is not taken for a failure of
// this one.
bool Succeed(std::error_code* error) {
    if (error)
        error->clear();
    return true;
}

// Must be called straight after the failing system call, since later calls may overwrite errno.
std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

// A write may take only part of the bytes: if 4 of 10 are taken, the next call starts at offset 4
// with 6 left. An empty span succeeds without a write.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, otherwise a descriptor that takes nothing would keep the
        // loop spinning.
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// The sibling shares the target's folder so that the final rename stays within one file system.
// Process id and counter keep concurrent writers apart: the first call in process 120 for "a.db"
// gives ".a.db.tmp-120-0".
fs::path TemporarySibling(const fs::path& path) {
    static std::atomic<unsigned> s_counter{0};
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a short literal + std::string&&.
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter.fetch_add(1));
    return path.parent_path() / name;
}

} // namespace

// Links are followed, and a path that cannot be examined counts as absent.
bool FileExists(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool DirectoryExists(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool PathExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

std::optional<uint64_t> FileSize(const fs::path& path, std::error_code* error) {
    std::error_code code;
    const uintmax_t size = fs::file_size(path, code);
    if (code) {
        Fail(error, code);
        return std::nullopt;
    }
    Succeed(error);
    return static_cast<uint64_t>(size);
}

bool MakeDirectories(const fs::path& path, std::error_code* error) {
    std::error_code code;
    // The returned bool is ignored because it is also false when the folder already existed.
    fs::create_directories(path, code);
    if (code)
        return Fail(error, code);
    if (!fs::is_directory(path, code))
        return Fail(error, std::make_error_code(std::errc::not_a_directory));
    return Succeed(error);
}

bool CopyFile(const fs::path& from, const fs::path& to, bool failIfExists, std::error_code* error) {
    std::error_code code;
    const auto options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    if (!fs::copy_file(from, to, options, code) || code)
        return Fail(error, code ? code : std::make_error_code(std::errc::file_exists));
    return Succeed(error);
}

bool MoveFile(const fs::path& from, const fs::path& to, bool replaceExisting, std::error_code* error) {
    std::error_code code;
    if (!fs::exists(from, code))
        return Fail(error, std::make_error_code(std::errc::no_such_file_or_directory));
    if (!replaceExisting) {
        // RENAME_NOREPLACE: the check and the rename are one step, so nobody's new file is overwritten.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return Succeed(error);
        // These three codes mean that the rename crosses file systems or that the flag is
        // unsupported, so the slower route below is tried; any other code, such as EEXIST, is
        // final.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS)
            return Fail(error, LastError());
        if (fs::exists(to, code))
            return Fail(error, std::make_error_code(std::errc::file_exists));
    }
    fs::rename(from, to, code);
    if (!code)
        return Succeed(error);
    if (code != std::errc::cross_device_link)
        return Fail(error, code);
    // The copy gets the same no-replace rule, so a destination that appeared since the check still
    // fails it. The source is deleted only after the copy succeeded.
    if (!CopyFile(from, to, !replaceExisting, error))
        return false;
    return DeleteFile(from, error);
}

bool DeleteFile(const fs::path& path, std::error_code* error) {
    std::error_code code;
    // The link itself is examined, not its target, so a link to a folder is deleted like a file.
    const fs::file_status status = fs::symlink_status(path, code);
    if (code)
        return Fail(error, code);
    if (fs::is_directory(status))
        return Fail(error, std::make_error_code(std::errc::is_a_directory));
    // remove returns false without a code when nothing was there, which is turned into an error
    // here.
    if (!fs::remove(path, code) || code)
        return Fail(error, code ? code : std::make_error_code(std::errc::no_such_file_or_directory));
    return Succeed(error);
}

bool RemoveDirectory(const fs::path& path, std::error_code* error) {
    std::error_code code;
    if (!fs::is_directory(fs::symlink_status(path, code)))
        return Fail(error, code ? code : std::make_error_code(std::errc::not_a_directory));
    // A folder that still holds entries makes remove fail, and nothing in it is touched.
    if (!fs::remove(path, code) || code)
        return Fail(error, code ? code : std::make_error_code(std::errc::no_such_file_or_directory));
    return Succeed(error);
}

bool RemoveTree(const fs::path& path, std::error_code* error) {
    std::error_code code;
    fs::remove_all(path, code);
    if (code)
        return Fail(error, code);
    return Succeed(error);
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(const fs::path& path, std::error_code* error) {
    std::error_code code;
    std::vector<DirectoryEntry> entries;
    fs::directory_iterator it(path, code);
    // A failed increment sets code and ends the loop; the entries gathered so far are then
    // dropped, never returned as a partial list.
    for (const fs::directory_iterator end; !code && it != end; it.increment(code)) {
        DirectoryEntry entry;
        entry.name = Utf8ToWide(it->path().filename().string());
        // Kept apart from code, so an entry that vanishes or has no size doesn't end the listing;
        // its size becomes 0.
        std::error_code statusError;
        entry.isDirectory = it->is_directory(statusError);
        if (!entry.isDirectory) {
            const uintmax_t size = it->file_size(statusError);
            entry.size = statusError ? 0 : static_cast<uint64_t>(size);
        }
        entries.push_back(std::move(entry));
    }
    if (code) {
        Fail(error, code);
        return std::nullopt;
    }
    // Compares character values, so "Z" (90) sorts before "a" (97).
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    Succeed(error);
    return entries;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path, std::error_code* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, LastError());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (;;) {
        // A short read is not the end, only 0 is: 40000 bytes can arrive as 16384, 16384 and 7232.
        // An empty file gives an empty vector, not nullopt.
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Fail(error, LastError());
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    Succeed(error);
    return bytes;
}

bool WriteFileBytes(const fs::path& path, std::span<const uint8_t> bytes, std::error_code* error) {
    const fs::path temporary = TemporarySibling(path);
    // O_EXCL refuses a name already in use instead of writing into that file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(error, LastError());
    // Synced before the rename, so the target's name is not given to data still waiting to reach
    // the disk.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    const std::error_code writeError = LastError();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return Fail(error, written ? LastError() : writeError);
    }
    // Until this step the target is untouched, so every earlier failure leaves its old content in
    // place.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::error_code renameError = LastError();
        ::unlink(temporary.c_str());
        return Fail(error, renameError);
    }
    return Succeed(error);
}

} // namespace plat

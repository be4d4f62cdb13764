// File operations for the program: no exception from the file system escapes; each call reports
// success as a bool and, when asked, the reason in a std::error_code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace plat {

struct DirectoryEntry {
    std::wstring name;
    bool isDirectory = false;
    uint64_t size = 0; // bytes, 0 for folders
};

bool FileExists(const std::filesystem::path& path);      // a regular file
bool DirectoryExists(const std::filesystem::path& path); // a folder
bool PathExists(const std::filesystem::path& path);      // either
std::optional<uint64_t> FileSize(const std::filesystem::path& path, std::error_code* error = nullptr);

// Creates the folder and its missing parents; true when it exists afterwards.
bool MakeDirectories(const std::filesystem::path& path, std::error_code* error = nullptr);
// Copies a regular file; with failIfExists an existing destination is an error, else it is replaced.
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool failIfExists,
              std::error_code* error = nullptr);
// Renames, or copies and deletes across file systems; an existing destination is replaced only
// when replaceExisting is set.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replaceExisting,
              std::error_code* error = nullptr);
// Deletes a file (not a folder); deleting what does not exist is an error.
bool DeleteFile(const std::filesystem::path& path, std::error_code* error = nullptr);
// Deletes an empty folder.
bool RemoveDirectory(const std::filesystem::path& path, std::error_code* error = nullptr);
// Deletes a folder and all it holds; true also when there was nothing.
bool RemoveTree(const std::filesystem::path& path, std::error_code* error = nullptr);

// The folder's entries (not "." or "..") sorted by name; nullopt when it cannot be read.
std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::filesystem::path& path,
                                                         std::error_code* error = nullptr);

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  std::error_code* error = nullptr);
// Writes through a temporary file in the same folder and renames it over the target, so a reader
// sees either the old or the new content, never half of it.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                    std::error_code* error = nullptr);

} // namespace plat

// The shell's open request of the simulated phone, kept in the device registry under HKLM
// "\Device\Shell\Opened" as numbered values.
#include "platform/device/ShellOpen.h"

#include "platform/core/Format.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"

namespace plat {

namespace {

// Each open request becomes a string value under one registry key, named by a sequence number, and
// a counter value beside them holds the next number. Opening a file writes the entry, advances the
// counter and trims the oldest entries; listing reads the same values back in enumeration order.
// Clearing deletes the whole key, counter included, so numbering starts again from 0.
constexpr const wchar_t* kOpenedKey = L"\\Device\\Shell\\Opened";
constexpr const wchar_t* kNextValue = L"Next";

// Values named by a zero-padded sequence number sort in the order they were written.
std::wstring EntryName(uint32_t sequence) {
    // Ten digits fit the largest uint32_t, 4294967295. Padding puts 0000000009 before 0000000010,
    // where plain 9 would sort after 10.
    return Format(L"%010u", sequence);
}

std::vector<std::pair<std::wstring, std::wstring>> ReadEntries(RegKey key) {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (uint32_t index = 0;; ++index) {
        std::wstring name;
        RegType type = RegType::None;
        std::vector<uint8_t> data;
        if (RegEnumValue(key, index, name, &type, &data) != kErrorSuccess)
            break;
        if (type != RegType::Sz || name == kNextValue)
            continue;
        std::wstring text;
        // Joins two bytes into one character, low byte first: 0x41 0x00 gives L'A'. It stops at
        // the terminator and ignores an odd last byte.
        for (size_t at = 0; at + 1 < data.size(); at += 2) {
            const wchar_t c = static_cast<wchar_t>(data[at] | (data[at + 1] << 8));
            if (c == 0)
                break;
            text.push_back(c);
        }
        entries.emplace_back(name, text);
    }
    return entries;
}

} // namespace

bool ShellExecuteEx(const ShellExecuteInfo& info) {
    if (info.verb != kShellVerbOpen || info.file.empty())
        return false;
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKLM, kOpenedKey, key) != kErrorSuccess)
        return false;
    uint32_t next = 0;
    RegistryGetDWORD(RegRoot::HKLM, kOpenedKey, kNextValue, next);
    // The entry is written before the counter. If the counter write fails, the next request reuses
    // the number and overwrites this entry.
    bool stored = RegistrySetString(RegRoot::HKLM, kOpenedKey, EntryName(next), info.file) == kErrorSuccess &&
                  RegistrySetDWORD(RegRoot::HKLM, kOpenedKey, kNextValue, next + 1) == kErrorSuccess;
    auto entries = ReadEntries(key);
    // The list is a snapshot and does not shrink, so i stands for the deletions made: with 101
    // entries, the first is deleted and the loop ends at 101 > 101. Enumeration must give the
    // oldest first.
    for (size_t i = 0; stored && entries.size() > kShellOpenedKept + i; ++i)
        stored = RegDeleteValue(key, entries[i].first) == kErrorSuccess;
    RegCloseKey(key);
    return stored;
}

std::vector<std::wstring> ShellOpenedFiles() {
    std::vector<std::wstring> files;
    RegKey key;
    if (RegOpenKeyEx(RegRoot::HKLM, kOpenedKey, key) != kErrorSuccess)
        return files;
    for (auto& entry : ReadEntries(key))
        files.push_back(std::move(entry.second));
    RegCloseKey(key);
    return files;
}

bool ClearShellOpenedFiles() {
    const uint32_t result = RegDeleteKey(RegRoot::HKLM, kOpenedKey);
    // A missing key counts as success, so clearing twice works.
    return result == kErrorSuccess || result == kErrorFileNotFound;
}

} // namespace plat

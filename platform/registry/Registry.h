// The phone's registry calls: keys under HKLM, HKCU and HKCR with number, text and byte values, the
// shell's one-call reads and writes, and change notifications written into a named message queue.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/msgqueue/SystemErrors.h"

namespace plat {

// Key and value names compare without regard to the case of ASCII letters (other characters compare
// exactly) and keep the spelling they were created with. Paths use backslashes; leading, trailing and
// doubled backslashes are ignored, so "\SOFTWARE\Korvane" and "software\korvane\" name the same key.

enum class RegRoot : uint32_t { HKLM = 0, HKCU = 1, HKCR = 2 };

// Value kinds, with the phone's numbers.
enum class RegType : uint32_t { None = 0, Sz = 1, Binary = 3, Dword = 4 };

// An open key or a root. Roots convert implicitly, so RegOpenKeyEx(RegRoot::HKLM, ...) reads naturally.
struct RegKey {
    static constexpr uint32_t kRootBase = 0x80000000;

    uint32_t value = 0;

    constexpr RegKey() = default;
    constexpr explicit RegKey(uint32_t raw) : value(raw) {}
    constexpr RegKey(RegRoot root) : value(kRootBase + static_cast<uint32_t>(root)) {}

    constexpr bool IsValid() const { return value != 0; }
    constexpr bool operator==(const RegKey&) const = default;
};

// A change-notification registration; 0 is none.
using RegNotifyHandle = uint32_t;

// Opens an existing key below parent (empty subKey: parent itself again). kErrorFileNotFound when missing.
uint32_t RegOpenKeyEx(RegKey parent, std::wstring_view subKey, RegKey& key);
// Opens the key, creating it and every missing key above it. created tells which happened.
uint32_t RegCreateKeyEx(RegKey parent, std::wstring_view subKey, RegKey& key, bool* created = nullptr);
uint32_t RegCloseKey(RegKey key);
// Deletes the key with all its subkeys and values. Roots cannot be deleted.
uint32_t RegDeleteKey(RegKey parent, std::wstring_view subKey);

// Reads a value: its type and bytes (texts are UTF-16LE with the terminating zero they were written with).
uint32_t RegQueryValueEx(RegKey key, std::wstring_view valueName, RegType* type, std::vector<uint8_t>* data);
// The phone's form with a caller's buffer: *size is the buffer's size in and the value's size out; a
// buffer too small gives kErrorMoreData (nothing copied); a null data asks for the size only.
uint32_t RegQueryValueEx(RegKey key, std::wstring_view valueName, RegType* type, uint8_t* data,
                         uint32_t* size);
// Writes a value. A number must be exactly 4 bytes (little-endian).
uint32_t RegSetValueEx(RegKey key, std::wstring_view valueName, RegType type, std::span<const uint8_t> data);
uint32_t RegDeleteValue(RegKey key, std::wstring_view valueName);

// Enumeration by index, sorted by name: kErrorNoMoreItems past the last one.
uint32_t RegEnumKeyEx(RegKey key, uint32_t index, std::wstring& name);
uint32_t RegEnumValue(RegKey key, uint32_t index, std::wstring& name, RegType* type = nullptr,
                      std::vector<uint8_t>* data = nullptr);

// The shell's one-call forms: open root\subKey, read or write one value, close. The key must exist
// (the writes do not create it). A value of another type reads as missing. On failure the number reads
// 0 and the text empty.
uint32_t RegistryGetDWORD(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                          uint32_t& value);
uint32_t RegistrySetDWORD(RegKey root, std::wstring_view subKey, std::wstring_view valueName, uint32_t value);
// maxChars counts the terminating zero like the phone's buffer: a longer text is not read
// (kErrorInsufficientBuffer, empty text). 0: no limit.
uint32_t RegistryGetString(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                           std::wstring& text, size_t maxChars = 0);
uint32_t RegistrySetString(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                           std::wstring_view text);

// Asks for a message in the queue queueName after every write that changes root\subKey\valueName so that
// (old XOR new) & mask != 0, a missing value counting as 0; for texts and bytes any change of type or
// content notifies, whatever the mask. Writes by other processes on the same device are noticed too, usually
// within milliseconds of their commit (several writes close together count as one change). The key need not
// exist yet.
// The message (RegistryChangeMessage.h) starts with the registration's handle.
uint32_t RegistryNotifyMsgQueue(RegKey root, std::wstring_view subKey, std::wstring_view valueName,
                                std::wstring_view queueName, uint32_t userData, uint32_t mask,
                                RegNotifyHandle& handle);
// Stops the registration's messages; returns once no message of it can be written any more.
uint32_t RegistryCloseNotification(RegNotifyHandle handle);

} // namespace plat

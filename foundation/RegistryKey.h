// CRegistryKey: named values of one key under HKEY_LOCAL_MACHINE, read and written with a fresh open per
// call, so a change by another program is seen at once. Missing keys and values read as 0 or empty.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CRegistryKey {
public:
    // Texts are read into a buffer of this many characters, terminator included.
    static constexpr std::size_t kTextBufferChars = 200;

    explicit CRegistryKey(std::wstring path) : m_path(std::move(path)) {}
    CRegistryKey(const CRegistryKey&) = default;
    CRegistryKey& operator=(const CRegistryKey&) = default;

    // The text of the value; empty when the key or the value is missing, is not a text, or holds 200
    // characters or more (it would not fit the buffer).
    virtual void GetString(std::wstring_view name, std::wstring& out) const;
    // Writes a REG_SZ; nothing happens when the key does not exist (it is never created here).
    virtual void SetString(std::wstring_view name, const std::wstring& text) const;
    // The number; 0 when the key or the value is missing or is not a number.
    virtual std::uint32_t GetDWORD(std::wstring_view name) const;
    // Writes a REG_DWORD; nothing happens when the key does not exist.
    virtual void SetDWORD(std::wstring_view name, std::uint32_t value) const;
    virtual ~CRegistryKey() = default;

    // Raw read into buffer. size receives the bytes of the value (also when the buffer is too small).
    // Returns the registry's result code: 0 done, 2 key or value missing, 234 buffer too small.
    long QueryValue(std::wstring_view name, std::span<std::uint8_t> buffer, std::uint32_t& size) const;
    // Raw write as REG_BINARY; returns the registry's result code (2 when the key is missing).
    long SetBinaryValue(std::wstring_view name, std::span<const std::uint8_t> data) const;

    const std::wstring& GetPath() const { return m_path; }

private:
    std::wstring m_path;
};

// CRegistryKey: each operation opens the key for itself and closes it before it returns, so no handle is
// kept between calls and every thread may use the same object at any time.
#include "foundation/RegistryKey.h"

#include "foundation/TraceLog.h"
#include "platform/registry/Registry.h"

namespace {

// Takes the result code directly, so callers can wrap a registry call in it and need no test of
// their own.
void TraceFailure(const wchar_t* operation, std::wstring_view name, std::uint32_t result) {
    // Missing keys and values are the normal "never written" case; only real failures are traced.
    if (result != plat::kErrorSuccess && result != plat::kErrorFileNotFound) {
        TraceLog(3, L"CRegistryKey::%s(%s) failed: %u", operation, name, result);
    }
}

} // namespace

// Clears out on any failure, so the caller never sees leftover or partial text. A text too long
// for the buffer is not traced either; it just reads as empty.
void CRegistryKey::GetString(std::wstring_view name, std::wstring& out) const {
    std::uint32_t result = plat::RegistryGetString(plat::RegRoot::HKLM, m_path, name, out, kTextBufferChars);
    if (result != plat::kErrorSuccess) {
        out.clear();
    }
    if (result != plat::kErrorInsufficientBuffer) {
        TraceFailure(L"GetString", name, result);
    }
}

// Returns nothing, so the trace is the only sign of a failed write, and a missing key leaves not
// even that.
void CRegistryKey::SetString(std::wstring_view name, const std::wstring& text) const {
    TraceFailure(L"SetString", name, plat::RegistrySetString(plat::RegRoot::HKLM, m_path, name, text));
}

// A stored 0 and a failed read look the same to the caller.
std::uint32_t CRegistryKey::GetDWORD(std::wstring_view name) const {
    std::uint32_t value = 0;
    std::uint32_t result = plat::RegistryGetDWORD(plat::RegRoot::HKLM, m_path, name, value);
    TraceFailure(L"GetDWORD", name, result);
    return result == plat::kErrorSuccess ? value : 0;
}

void CRegistryKey::SetDWORD(std::wstring_view name, std::uint32_t value) const {
    TraceFailure(L"SetDWORD", name, plat::RegistrySetDWORD(plat::RegRoot::HKLM, m_path, name, value));
}

long CRegistryKey::QueryValue(std::wstring_view name, std::span<std::uint8_t> buffer,
                              std::uint32_t& size) const {
    plat::RegKey key;
    std::uint32_t result = plat::RegOpenKeyEx(plat::RegRoot::HKLM, m_path, key);
    if (result != plat::kErrorSuccess) {
        // Set here because the query that would fill size is never reached.
        size = 0;
        return static_cast<long>(result);
    }
    // size goes in as the buffer's capacity and comes back as the value's length: with a 16-byte
    // buffer and a 40-byte value, 16 goes in and 40 comes out.
    size = static_cast<std::uint32_t>(buffer.size());
    // An empty span may still carry a non-null pointer, so null is passed explicitly, the
    // registry's way of asking for the size alone.
    result = plat::RegQueryValueEx(key, name, nullptr, buffer.empty() ? nullptr : buffer.data(), &size);
    // Only the close is traced. The query's own code goes back to the caller, and a failed close
    // does not replace it.
    TraceFailure(L"QueryValue", name, plat::RegCloseKey(key));
    return static_cast<long>(result);
}

// Opens an existing key and never creates one. Open and write failures are returned untraced, so
// the caller must check the code.
long CRegistryKey::SetBinaryValue(std::wstring_view name, std::span<const std::uint8_t> data) const {
    plat::RegKey key;
    std::uint32_t result = plat::RegOpenKeyEx(plat::RegRoot::HKLM, m_path, key);
    if (result != plat::kErrorSuccess) {
        return static_cast<long>(result);
    }
    result = plat::RegSetValueEx(key, name, plat::RegType::Binary, data);
    TraceFailure(L"SetBinaryValue", name, plat::RegCloseKey(key));
    return static_cast<long>(result);
}

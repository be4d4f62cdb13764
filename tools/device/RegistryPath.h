// A registry key as the device tool's user writes it: the root first ("HKLM\SOFTWARE\Korvane"), with
// backslashes or slashes; and the printing of a value's data by its type.
#pragma once

#include "platform/registry/Registry.h"

#include <optional>
#include <string>
#include <vector>

namespace tvx::device {

class RegistryPath {
public:
    // Empty when the text does not start with a known root.
    static std::optional<RegistryPath> Parse(const std::string& text);

    plat::RegRoot root() const { return m_root; }
    const std::wstring& subKey() const { return m_subKey; }
    // The path as it is printed back: "HKLM\SOFTWARE\Korvane".
    std::string ToString() const;

    static const char* RootName(plat::RegRoot root);
    static const char* TypeName(plat::RegType type);
    // A value's data as text: numbers in decimal, texts as they are, anything else as hex digits.
    static std::string FormatData(plat::RegType type, const std::vector<uint8_t>& data);

private:
    plat::RegRoot m_root = plat::RegRoot::HKLM;
    std::wstring m_subKey;
};

} // namespace tvx::device

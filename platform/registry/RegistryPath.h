// A key path below a root, split into its names: parsing of the backslash form and the folded spelling
// by which keys and values are looked up (ASCII letters without case, everything else exact).
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class RegistryPath {
public:
    // The phone's longest key or value name.
    static constexpr size_t kMaxNameLength = 255;

    RegistryPath() = default; // the root itself

    // Nullopt when a name is longer than kMaxNameLength. Empty names (doubled, leading or trailing
    // backslashes) are skipped.
    static std::optional<RegistryPath> Parse(std::wstring_view path);
    // The lookup spelling of a name: ASCII letters in lower case.
    static std::wstring Fold(std::wstring_view name);

    RegistryPath Child(const RegistryPath& below) const;
    bool IsRoot() const { return m_names.empty(); }
    const std::vector<std::wstring>& Names() const { return m_names; }
    // The first count names.
    RegistryPath Prefix(size_t count) const;

    // Names joined by backslashes, as written / folded.
    std::wstring Text() const;
    std::wstring Folded() const { return Fold(Text()); }

private:
    std::vector<std::wstring> m_names;
};

} // namespace plat

// A key path below a root, split into its names: parsing of the backslash form and the folded spelling
// by which keys and values are looked up (ASCII letters without case, everything else exact).
#include "platform/registry/RegistryPath.h"

namespace plat {

std::optional<RegistryPath> RegistryPath::Parse(std::wstring_view path) {
    RegistryPath parsed;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos)
            end = path.size();
        const std::wstring_view name = path.substr(start, end - start);
        if (name.size() > kMaxNameLength)
            return std::nullopt;
        if (!name.empty())
            parsed.m_names.emplace_back(name);
        start = end + 1;
    }
    return parsed;
}

std::wstring RegistryPath::Fold(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return folded;
}

RegistryPath RegistryPath::Child(const RegistryPath& below) const {
    RegistryPath child = *this;
    child.m_names.insert(child.m_names.end(), below.m_names.begin(), below.m_names.end());
    return child;
}

RegistryPath RegistryPath::Prefix(size_t count) const {
    RegistryPath prefix;
    prefix.m_names.assign(m_names.begin(),
                          m_names.begin() + static_cast<std::ptrdiff_t>(std::min(count, m_names.size())));
    return prefix;
}

std::wstring RegistryPath::Text() const {
    std::wstring text;
    for (const std::wstring& name : m_names) {
        if (!text.empty())
            text += L'\\';
        text += name;
    }
    return text;
}

} // namespace plat

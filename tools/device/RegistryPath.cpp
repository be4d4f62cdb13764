// Parsing of registry key paths and printing of values for the device tool.
// Root names are accepted short and long, in any case, as people type them.
#include "tools/device/RegistryPath.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cctype>

namespace tvx::device {

namespace {

// Turns a typed key path into a root and a wide subkey, and turns paths and value data back into
// printable text. One table of spellings serves both directions: Parse compares upper-cased text
// with both spellings of a root, while RootName, and through it ToString, gives the short one. A
// path typed with the long name or in lower case is therefore printed back as "HKLM" and the like.
struct RootSpelling {
    const char* shortName;
    const char* longName;
    plat::RegRoot root;
};

constexpr RootSpelling kRoots[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE", plat::RegRoot::HKLM},
    {"HKCU", "HKEY_CURRENT_USER", plat::RegRoot::HKCU},
    {"HKCR", "HKEY_CLASSES_ROOT", plat::RegRoot::HKCR},
};

std::string upper(std::string text) {
    // std::toupper is undefined for negative values, so each char passes through unsigned char
    // first; UTF-8 bytes above 0x7F need this.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string hex(const std::vector<uint8_t>& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : data) {
        // High half first, so the byte 0x3F gives "3f".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

} // namespace

std::optional<RegistryPath> RegistryPath::Parse(const std::string& text) {
    std::string path = text;
    std::replace(path.begin(), path.end(), '/', '\\');
    auto split = path.find('\\');
    // Without a separator split is npos and substr takes the whole text, so "hkcu" alone is a
    // valid path with an empty subkey.
    std::string rootText = upper(path.substr(0, split));
    RegistryPath result;
    auto root = std::find_if(std::begin(kRoots), std::end(kRoots), [&](const RootSpelling& name) {
        return rootText == name.shortName || rootText == name.longName;
    });
    if (root == std::end(kRoots))
        return std::nullopt;
    result.m_root = root->root;
    // The test matters: npos + 1 wraps to 0 and would make the root name the subkey.
    if (split != std::string::npos)
        result.m_subKey = plat::Utf8ToWide(path.substr(split + 1));
    return result;
}

std::string RegistryPath::ToString() const {
    std::string text = RootName(m_root);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a short literal + std::string&&.
    if (!m_subKey.empty()) {
        text += '\\';
        text += plat::WideToUtf8(m_subKey);
    }
    return text;
}

const char* RegistryPath::RootName(plat::RegRoot root) {
    for (const auto& name : kRoots) {
        if (name.root == root)
            return name.shortName;
    }
    return "?";
}

const char* RegistryPath::TypeName(plat::RegType type) {
    switch (type) {
    case plat::RegType::Dword:
        return "number";
    case plat::RegType::Sz:
        return "text";
    case plat::RegType::Binary:
        return "bytes";
    case plat::RegType::None:
        break;
    }
    return "none";
}

std::string RegistryPath::FormatData(plat::RegType type, const std::vector<uint8_t>& data) {
    // A number whose data is not four bytes long falls through to the hex digits.
    if (type == plat::RegType::Dword && data.size() == 4) {
        // The lowest byte comes first: 10 01 00 00 in hex is 0x0110, printed as 272.
        uint32_t value = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
        return std::to_string(value);
    }
    if (type == plat::RegType::Sz) {
        std::wstring text = plat::Utf16LeToWide(data);
        // Stored terminators are not part of the printed text, and there may be several of them.
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        return plat::WideToUtf8(text);
    }
    return hex(data);
}

} // namespace tvx::device

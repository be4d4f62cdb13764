// XmlAttributeSet: a fixed list of attribute names read from many elements of one kind, each element's
// attributes walked once. For readers of large files, where a look-up per name would walk them many times.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::xml {

class XmlNode;

// One reader at a time: the values read last are kept in the set, and stay valid while the element's
// document lives and the attributes are not set again.
class XmlAttributeSet {
public:
    explicit XmlAttributeSet(const std::vector<std::wstring_view>& names);
    XmlAttributeSet(std::initializer_list<std::wstring_view> names)
        : XmlAttributeSet(std::vector<std::wstring_view>(names)) {}

    // Takes each name's first attribute on `element`; an attribute of no listed name is passed over.
    // The null node or a non-element has none of them.
    void read(const XmlNode& element);

    std::size_t size() const { return m_names.size(); }
    const std::wstring& name(std::size_t index) const { return m_wideNames[index]; }
    bool has(std::size_t index) const { return m_values[index] != nullptr; }
    // The value as the parser holds it, in UTF-8, without a copy; nullopt when absent.
    std::optional<std::string_view> utf8(std::size_t index) const;
    // The value as wide text, decoded as XmlNode::getAttribute decodes it; nullopt when absent.
    std::optional<std::wstring> wide(std::size_t index) const;

private:
    std::size_t find(const char* name, std::size_t from) const;
    bool isNamed(std::size_t index, const char* name) const;

    std::vector<std::wstring> m_wideNames;
    std::vector<std::string> m_names;  // the same in UTF-8, made once
    std::vector<const char*> m_values; // null: absent from the element read last
};

} // namespace plat::xml

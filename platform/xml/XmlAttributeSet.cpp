// One walk over an element's attributes: each is matched against the list, trying first the name after
// the one matched last, since a file written by one writer lists them in the writer's order.
#include "platform/xml/XmlAttributeSet.h"

#include "platform/xml/XmlNode.h"

#include <pugixml.hpp>

#include <algorithm>

namespace plat::xml {

XmlAttributeSet::XmlAttributeSet(const std::vector<std::wstring_view>& names) {
    m_wideNames.assign(names.begin(), names.end());
    m_names.reserve(names.size());
    for (const std::wstring& name : m_wideNames) {
        m_names.push_back(pugi::as_utf8(name));
    }
    m_values.assign(m_names.size(), nullptr);
}

// Compared here rather than by strcmp: the names are short and most compares end at the first byte or
// match, where the library call costs more than the compare.
bool XmlAttributeSet::isNamed(std::size_t index, const char* name) const {
    const std::string& wanted = m_names[index];
    std::size_t i = 0;
    for (; i < wanted.size(); ++i) {
        if (name[i] != wanted[i]) { // a shorter name differs at its terminator, so nothing beyond it is read
            return false;
        }
    }
    return name[i] == '\0';
}

std::size_t XmlAttributeSet::find(const char* name, std::size_t from) const {
    for (std::size_t index = from; index < m_names.size(); ++index) {
        if (isNamed(index, name)) {
            return index;
        }
    }
    for (std::size_t index = 0; index < from; ++index) {
        if (isNamed(index, name)) {
            return index;
        }
    }
    return m_names.size();
}

void XmlAttributeSet::read(const XmlNode& element) {
    std::fill(m_values.begin(), m_values.end(), nullptr);
    const pugi::xml_node node(element.m_node);
    if (node.type() != pugi::node_element || m_names.empty()) {
        return;
    }
    std::size_t next = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const std::size_t index = find(attribute.name(), next);
        if (index == m_names.size()) {
            continue;
        }
        if (m_values[index] == nullptr) { // of a name given twice the first counts, as getAttribute finds it
            m_values[index] = attribute.value();
        }
        next = index + 1 == m_names.size() ? 0 : index + 1;
    }
}

std::optional<std::string_view> XmlAttributeSet::utf8(std::size_t index) const {
    if (m_values[index] == nullptr) {
        return std::nullopt;
    }
    return std::string_view(m_values[index]);
}

std::optional<std::wstring> XmlAttributeSet::wide(std::size_t index) const {
    if (m_values[index] == nullptr) {
        return std::nullopt;
    }
    return pugi::as_wide(m_values[index]);
}

} // namespace plat::xml

// A handle to one node of an XmlDocument: element names, attributes, text, children and XPath lookups.
// A handle keeps its document alive, so it stays valid after the XmlDocument object that made it is gone.
// One handle serves one thread at a time, reads included: its lookups remember the attribute found last.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_attribute;
class xml_document;
struct xml_attribute_struct;
struct xml_node_struct;
} // namespace pugi

namespace plat::xml {

class XmlNode {
public:
    XmlNode() = default; // the null node: every query on it gives nothing, every change does nothing

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return !isNull(); }
    bool isElement() const;

    // Element name; empty for text nodes and the null node.
    std::wstring name() const;
    // name() == name, without making a copy of the name.
    bool isNamed(std::wstring_view name) const;
    // Concatenated text of every text and CDATA node below this one, in document order.
    std::wstring text() const;

    bool hasAttribute(std::wstring_view name) const;
    std::optional<std::wstring> getAttribute(std::wstring_view name) const;
    // Replaces an existing attribute's value; a new attribute goes after the existing ones.
    void setAttribute(std::wstring_view name, const std::wstring& value);
    // Plain decimal, minus sign when negative, no leading zeros.
    void setAttribute(std::wstring_view name, std::int64_t value);
    void setAttribute(std::wstring_view name, const wchar_t* value) {
        setAttribute(name, std::wstring(value));
    }
    void setAttribute(std::wstring_view name, int value) {
        setAttribute(name, static_cast<std::int64_t>(value));
    }
    // Adds an attribute after the existing ones without looking for one of that name: for a writer that
    // knows each name is new on the element (a name given twice is written twice).
    void appendAttribute(std::wstring_view name, const std::wstring& value);
    void appendAttribute(std::wstring_view name, std::int64_t value);
    void appendAttribute(std::wstring_view name, const wchar_t* value) {
        appendAttribute(name, std::wstring(value));
    }
    void appendAttribute(std::wstring_view name, int value) {
        appendAttribute(name, static_cast<std::int64_t>(value));
    }

    // Replaces the element's content with one text node.
    void setText(const std::wstring& text);
    // Appends a new child element and returns it (null when this node cannot hold elements).
    XmlNode appendChild(const std::wstring& name);

    // First child element with this name, or null.
    XmlNode child(const std::wstring& name) const;
    // First child element named `name` whose attribute `attribute` equals `value` exactly; no XPath involved,
    // so any value is safe to pass.
    XmlNode childWithAttribute(const std::wstring& name, const std::wstring& attribute,
                               const std::wstring& value) const;
    // Child elements in document order (text, comments and processing instructions skipped).
    std::vector<XmlNode> childElements() const;
    // The same one at a time, through one handle moved from child to child: for readers of many elements,
    // which need no list of them. `visit` may copy the handle it is given.
    void forEachChildElement(const std::function<void(const XmlNode&)>& visit) const;
    std::size_t childElementCount() const;
    XmlNode parent() const;

    // XPath 1.0, relative to this node ("./font", "button[@id='bt']") or absolute ("/tavrenolix/texts").
    // The first matching element, or null; an invalid expression also gives null.
    XmlNode selectSingleNode(const std::wstring& xpath) const;
    // Every matching element in document order; empty for an invalid expression.
    std::vector<XmlNode> selectNodes(const std::wstring& xpath) const;

    bool operator==(const XmlNode& other) const { return m_node == other.m_node; }

private:
    friend class XmlDocument;
    friend class XmlAttributeSet;
    XmlNode(std::shared_ptr<pugi::xml_document> document, pugi::xml_node_struct* node);
    pugi::xml_attribute findAttribute(std::wstring_view name) const;

    std::shared_ptr<pugi::xml_document> m_document;
    pugi::xml_node_struct* m_node = nullptr;
    // Where the next attribute search starts; always null or one of this element's attributes, which no
    // call removes.
    mutable pugi::xml_attribute_struct* m_attributeHint = nullptr;
};

} // namespace plat::xml

// Node handle over the parser's node: UTF-8 inside the parser, wide text at this interface.
// XPath errors are contained here, so a broken query behaves like one that matches nothing.
#include "platform/xml/XmlNode.h"

#include <pugixml.hpp>

#include <cstring>
#include <exception>

namespace plat::xml {

namespace {

// Wraps parser nodes in handles that share ownership of their document. Each method rebuilds a
// pugi::xml_node from the stored pointer, converts its text arguments to UTF-8, and wraps any
// resulting node with the same document pointer. The parser accepts a null node and answers with
// empty results, so most queries need no null test of their own. Changes check the node type first
// and do nothing on an unsuitable node.
std::string utf8(const std::wstring& text) {
    return pugi::as_utf8(text);
}

std::wstring wide(const char* text) {
    return pugi::as_wide(text);
}

// A name or value in UTF-8. Names and most values are short and ASCII: those are converted on the stack, as
// readers and writers handle tens of them per element.
class Utf8Text {
public:
    explicit Utf8Text(std::wstring_view name) {
        if (name.size() < sizeof(m_ascii)) {
            std::size_t i = 0;
            for (; i < name.size() && name[i] > 0 && name[i] < 0x80; ++i) {
                m_ascii[i] = static_cast<char>(name[i]);
            }
            if (i == name.size()) {
                m_ascii[i] = '\0';
                return;
            }
        }
        m_other = utf8(std::wstring(name));
    }
    const char* c_str() const { return m_other.empty() ? m_ascii : m_other.c_str(); }

private:
    char m_ascii[64];
    std::string m_other;
};

void setValue(pugi::xml_attribute attribute, const std::wstring& value) {
    attribute.set_value(Utf8Text(value).c_str());
}

// Walks the subtree in document order without recursion: a deeply nested tree must not exhaust the stack.
void appendDescendantText(const pugi::xml_node& top, std::string& out) {
    pugi::xml_node node = top.first_child();
    while (node) {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            out += node.value();
        } else if (type == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == top) {
            break;
        }
        node = node.next_sibling();
    }
}

} // namespace

// A null node drops the document as well, so a look-up that finds nothing returns a handle that
// does not keep the tree in memory.
XmlNode::XmlNode(std::shared_ptr<pugi::xml_document> document, pugi::xml_node_struct* node)
    : m_document(node ? std::move(document) : nullptr), m_node(node) {}

bool XmlNode::isElement() const {
    return pugi::xml_node(m_node).type() == pugi::node_element;
}

std::wstring XmlNode::name() const {
    return isElement() ? wide(pugi::xml_node(m_node).name()) : std::wstring();
}

bool XmlNode::isNamed(std::wstring_view name) const {
    return isElement() && std::strcmp(pugi::xml_node(m_node).name(), Utf8Text(name).c_str()) == 0;
}

std::wstring XmlNode::text() const {
    const pugi::xml_node node(m_node);
    // A text node carries its text as its own value and has no children, so the walk below would
    // find nothing.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        return wide(node.value());
    }
    std::string out;
    appendDescendantText(node, out);
    return wide(out.c_str());
}

pugi::xml_attribute XmlNode::findAttribute(std::wstring_view name) const {
    // The search starts after the attribute found last: reading an element's attributes in their written
    // order then finds each at the first look.
    pugi::xml_attribute hint(m_attributeHint);
    const pugi::xml_attribute found = pugi::xml_node(m_node).attribute(Utf8Text(name).c_str(), hint);
    m_attributeHint = hint.internal_object();
    return found;
}

bool XmlNode::hasAttribute(std::wstring_view name) const {
    return static_cast<bool>(findAttribute(name));
}

std::optional<std::wstring> XmlNode::getAttribute(std::wstring_view name) const {
    const pugi::xml_attribute attribute = findAttribute(name);
    if (!attribute) {
        return std::nullopt;
    }
    return wide(attribute.value());
}

void XmlNode::setAttribute(std::wstring_view name, const std::wstring& value) {
    if (!isElement()) {
        return;
    }
    pugi::xml_attribute attribute = findAttribute(name);
    if (!attribute) {
        attribute = pugi::xml_node(m_node).append_attribute(Utf8Text(name).c_str());
    }
    setValue(attribute, value);
}

void XmlNode::setAttribute(std::wstring_view name, std::int64_t value) {
    if (!isElement()) {
        return;
    }
    pugi::xml_attribute attribute = findAttribute(name);
    if (!attribute) {
        attribute = pugi::xml_node(m_node).append_attribute(Utf8Text(name).c_str());
    }
    attribute.set_value(static_cast<long long>(value));
}

void XmlNode::appendAttribute(std::wstring_view name, const std::wstring& value) {
    if (isElement()) {
        setValue(pugi::xml_node(m_node).append_attribute(Utf8Text(name).c_str()), value);
    }
}

void XmlNode::appendAttribute(std::wstring_view name, std::int64_t value) {
    if (isElement()) {
        pugi::xml_node(m_node)
            .append_attribute(Utf8Text(name).c_str())
            .set_value(static_cast<long long>(value));
    }
}

void XmlNode::setText(const std::wstring& text) {
    if (!isElement()) {
        return;
    }
    pugi::xml_node node(m_node);
    // Removes child elements as well as text; attributes stay.
    node.remove_children();
    node.append_child(pugi::node_pcdata).set_value(utf8(text).c_str());
}

XmlNode XmlNode::appendChild(const std::wstring& name) {
    pugi::xml_node node(m_node);
    if (node.type() != pugi::node_element && node.type() != pugi::node_document) {
        return {};
    }
    return XmlNode(m_document, node.append_child(Utf8Text(name).c_str()).internal_object());
}

XmlNode XmlNode::child(const std::wstring& name) const {
    return XmlNode(m_document, pugi::xml_node(m_node).child(Utf8Text(name).c_str()).internal_object());
}

XmlNode XmlNode::childWithAttribute(const std::wstring& name, const std::wstring& attribute,
                                    const std::wstring& value) const {
    const pugi::xml_node found = pugi::xml_node(m_node).find_child_by_attribute(
        utf8(name).c_str(), utf8(attribute).c_str(), utf8(value).c_str());
    return XmlNode(m_document, found.internal_object());
}

std::vector<XmlNode> XmlNode::childElements() const {
    std::vector<XmlNode> elements;
    for (pugi::xml_node node = pugi::xml_node(m_node).first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            elements.push_back(XmlNode(m_document, node.internal_object()));
        }
    }
    return elements;
}

void XmlNode::forEachChildElement(const std::function<void(const XmlNode&)>& visit) const {
    XmlNode child;
    child.m_document = m_document;
    for (pugi::xml_node node = pugi::xml_node(m_node).first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            child.m_node = node.internal_object();
            child.m_attributeHint = nullptr;
            visit(child);
        }
    }
}

std::size_t XmlNode::childElementCount() const {
    std::size_t count = 0;
    for (pugi::xml_node node = pugi::xml_node(m_node).first_child(); node; node = node.next_sibling()) {
        count += node.type() == pugi::node_element ? 1 : 0;
    }
    return count;
}

XmlNode XmlNode::parent() const {
    // For the root element this is the document node: a handle that is not null, yet isElement()
    // is false and name() is empty.
    return XmlNode(m_document, pugi::xml_node(m_node).parent().internal_object());
}

XmlNode XmlNode::selectSingleNode(const std::wstring& xpath) const {
    if (isNull()) {
        return {};
    }
    try {
        const pugi::xpath_node found = pugi::xml_node(m_node).select_node(utf8(xpath).c_str());
        // A match on an attribute has no node of its own, so an expression such as "@id" gives
        // null here.
        if (found.node().type() != pugi::node_element) {
            return {};
        }
        return XmlNode(m_document, found.node().internal_object());
    } catch (const std::exception&) {
        // The parser reports an invalid expression by throwing; it ends here as no match.
        return {};
    }
}

std::vector<XmlNode> XmlNode::selectNodes(const std::wstring& xpath) const {
    std::vector<XmlNode> nodes;
    if (isNull()) {
        return nodes;
    }
    try {
        pugi::xpath_node_set found = pugi::xml_node(m_node).select_nodes(utf8(xpath).c_str());
        // A node set is not necessarily in document order as returned, so it is sorted before
        // copying.
        found.sort();
        for (const pugi::xpath_node& item : found) {
            if (item.node().type() == pugi::node_element) {
                nodes.push_back(XmlNode(m_document, item.node().internal_object()));
            }
        }
    } catch (const std::exception&) {
        nodes.clear();
    }
    return nodes;
}

} // namespace plat::xml

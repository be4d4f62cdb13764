// Node handle over the parser's node: UTF-8 inside the parser, wide text at this interface.
// XPath errors are contained here, so a broken query behaves like one that matches nothing.
#include "platform/xml/XmlNode.h"

#include <pugixml.hpp>

#include <exception>

namespace plat::xml {

namespace {

std::string utf8(const std::wstring& text) {
    return pugi::as_utf8(text);
}

std::wstring wide(const char* text) {
    return pugi::as_wide(text);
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

XmlNode::XmlNode(std::shared_ptr<pugi::xml_document> document, pugi::xml_node_struct* node)
    : m_document(node ? std::move(document) : nullptr), m_node(node) {}

bool XmlNode::isElement() const {
    return pugi::xml_node(m_node).type() == pugi::node_element;
}

std::wstring XmlNode::name() const {
    return isElement() ? wide(pugi::xml_node(m_node).name()) : std::wstring();
}

std::wstring XmlNode::text() const {
    const pugi::xml_node node(m_node);
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        return wide(node.value());
    }
    std::string out;
    appendDescendantText(node, out);
    return wide(out.c_str());
}

bool XmlNode::hasAttribute(const std::wstring& name) const {
    return static_cast<bool>(pugi::xml_node(m_node).attribute(utf8(name).c_str()));
}

std::optional<std::wstring> XmlNode::getAttribute(const std::wstring& name) const {
    const pugi::xml_attribute attribute = pugi::xml_node(m_node).attribute(utf8(name).c_str());
    if (!attribute) {
        return std::nullopt;
    }
    return wide(attribute.value());
}

void XmlNode::setAttribute(const std::wstring& name, const std::wstring& value) {
    if (!isElement()) {
        return;
    }
    pugi::xml_node node(m_node);
    const std::string key = utf8(name);
    pugi::xml_attribute attribute = node.attribute(key.c_str());
    if (!attribute) {
        attribute = node.append_attribute(key.c_str());
    }
    attribute.set_value(utf8(value).c_str());
}

void XmlNode::setAttribute(const std::wstring& name, std::int64_t value) {
    setAttribute(name, std::to_wstring(value));
}

void XmlNode::setText(const std::wstring& text) {
    if (!isElement()) {
        return;
    }
    pugi::xml_node node(m_node);
    node.remove_children();
    node.append_child(pugi::node_pcdata).set_value(utf8(text).c_str());
}

XmlNode XmlNode::appendChild(const std::wstring& name) {
    pugi::xml_node node(m_node);
    if (node.type() != pugi::node_element && node.type() != pugi::node_document) {
        return {};
    }
    return XmlNode(m_document, node.append_child(utf8(name).c_str()).internal_object());
}

XmlNode XmlNode::child(const std::wstring& name) const {
    return XmlNode(m_document, pugi::xml_node(m_node).child(utf8(name).c_str()).internal_object());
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

XmlNode XmlNode::parent() const {
    return XmlNode(m_document, pugi::xml_node(m_node).parent().internal_object());
}

XmlNode XmlNode::selectSingleNode(const std::wstring& xpath) const {
    if (isNull()) {
        return {};
    }
    try {
        const pugi::xpath_node found = pugi::xml_node(m_node).select_node(utf8(xpath).c_str());
        if (found.node().type() != pugi::node_element) {
            return {};
        }
        return XmlNode(m_document, found.node().internal_object());
    } catch (const std::exception&) {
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

// An XML document in memory: load from a file or text, build, query with XPath, save as UTF-8.
// No DTD, no external entities and no whitespace-only text nodes: a document is data, never a fetch.
#pragma once

#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlParseResult.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
}

namespace plat::xml {

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Replaces the content with the file's; on failure the document is left empty.
    XmlParseResult load(const std::filesystem::path& path);
    // Same from UTF-8 text in memory.
    XmlParseResult loadFromString(std::string_view utf8);

    // Writes UTF-8 with an XML declaration, indented. Writes a sibling temporary file and renames it over
    // the target, so a failed save never leaves half a file. Returns false (and leaves the old file) on
    // error.
    bool save(const std::filesystem::path& path) const;
    std::string toString() const;

    // The root element, or null for an empty document.
    XmlNode documentElement() const;
    // Empties the document and gives it a new root element.
    XmlNode createDocumentElement(const std::wstring& name);

    XmlNode selectSingleNode(const std::wstring& xpath) const;
    std::vector<XmlNode> selectNodes(const std::wstring& xpath) const;

private:
    XmlNode rootNode() const;

    std::shared_ptr<pugi::xml_document> m_document;
};

} // namespace plat::xml

// Document loading, saving and the document-level lookups, over the parser.
// Files are read whole first so that a parse error's byte offset can be turned into a line and column.
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace plat::xml {

namespace {

// Default parse options keep out DOCTYPE nodes and whitespace-only text; the parser never fetches anything.
constexpr unsigned kParseOptions = pugi::parse_default;
constexpr const char* kIndent = "  ";

void locate(std::string_view text, std::size_t offset, XmlParseResult& result) {
    if (offset > text.size()) {
        offset = text.size();
    }
    result.line = 1;
    result.column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++result.line;
            result.column = 1;
        } else if ((byte & 0xC0) != 0x80) { // count characters, not UTF-8 continuation bytes
            ++result.column;
        }
    }
}

// Deeper than any file of ours nests; a document past it is refused as broken, so no reader's walk over it
// can run out of stack.
constexpr std::size_t kMaxDepth = 256;

// The first element nested deeper than kMaxDepth (the root element is at depth 1), or null.
pugi::xml_node tooDeep(const pugi::xml_document& document) {
    std::size_t depth = 1;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (depth > kMaxDepth && node.type() == pugi::node_element) {
            return node;
        }
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (depth > 1 && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        node = node.next_sibling();
    }
    return {};
}

// One read of the file's size: a data file runs to megabytes, too many for a character-wise copy.
bool readWholeFile(const std::filesystem::path& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    contents.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(contents.data(), size);
    // A file that shrank meanwhile is read as far as it goes.
    contents.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// Reads the whole file into memory of the parser's own allocator, for load_buffer_inplace_own; null when the
// file cannot be read.
void* readIntoParserMemory(const std::filesystem::path& path, std::size_t& size) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (length < 0) {
        return nullptr;
    }
    // One byte more than asked for, so that an empty file still gets memory of its own.
    void* buffer = pugi::get_memory_allocation_function()(static_cast<std::size_t>(length) + 1);
    if (buffer == nullptr) {
        return nullptr;
    }
    in.seekg(0);
    in.read(static_cast<char*>(buffer), length);
    if (in.bad()) {
        pugi::get_memory_deallocation_function()(buffer);
        return nullptr;
    }
    // A file that shrank meanwhile is read as far as it goes.
    size = static_cast<std::size_t>(in.gcount());
    return buffer;
}

// Turns the parser's result into ours; a document nested too deeply is refused here. On a refusal the
// document is emptied and errorOffset tells where in the text the fault is.
bool finishParse(pugi::xml_document& document, const pugi::xml_parse_result& parsed, XmlParseResult& result,
                 std::size_t& errorOffset) {
    if (!parsed) {
        result.status = XmlLoadStatus::Malformed;
        result.description = pugi::as_wide(parsed.description());
        errorOffset = static_cast<std::size_t>(parsed.offset);
        document.reset();
        return false;
    }
    if (const pugi::xml_node deep = tooDeep(document)) {
        result.status = XmlLoadStatus::Malformed;
        result.description = L"elements nested deeper than " + std::to_wstring(kMaxDepth);
        // The parser's offset is that of the name; the column points at the element's "<".
        errorOffset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(deep.offset_debug() - 1, 0));
        document.reset();
        return false;
    }
    return true;
}

} // namespace

XmlDocument::XmlDocument() : m_document(std::make_shared<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
// A moved-from document holds a null pointer, which is why the const members test m_document
// before using it.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlParseResult XmlDocument::load(const std::filesystem::path& path) {
    m_document = std::make_shared<pugi::xml_document>();
    XmlParseResult result;
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found) {
        result.status = XmlLoadStatus::FileNotFound;
        return result;
    }
    // Read into memory the parser takes over and parses where it lies: a data file runs to megabytes, and a
    // copy of them costs about as much as the parse.
    std::size_t size = 0;
    void* buffer = type == std::filesystem::file_type::regular ? readIntoParserMemory(path, size) : nullptr;
    if (buffer == nullptr) {
        result.status = XmlLoadStatus::ReadError;
        return result;
    }
    std::size_t errorOffset = 0;
    if (!finishParse(*m_document, m_document->load_buffer_inplace_own(buffer, size, kParseOptions), result,
                     errorOffset)) {
        // The parse rewrote the text in place (offsets stay those of the file): locate in the file itself.
        std::string contents;
        if (readWholeFile(path, contents)) {
            locate(contents, errorOffset, result);
        }
    }
    return result;
}

XmlParseResult XmlDocument::loadFromString(std::string_view utf8) {
    // A fresh document, so handles into the old content keep the old content alive and unchanged.
    m_document = std::make_shared<pugi::xml_document>();
    XmlParseResult result;
    std::size_t errorOffset = 0;
    if (!finishParse(*m_document, m_document->load_buffer(utf8.data(), utf8.size(), kParseOptions), result,
                     errorOffset)) {
        locate(utf8, errorOffset, result);
    }
    return result;
}

std::string XmlDocument::toString() const {
    if (!m_document) {
        return {};
    }
    std::ostringstream out;
    m_document->save(out, kIndent, pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool XmlDocument::save(const std::filesystem::path& path) const {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        // Straight to the file, never whole in memory: an export's text is many times its rows.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        if (m_document) {
            m_document->save(out, kIndent, pugi::format_default, pugi::encoding_utf8);
        }
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

XmlNode XmlDocument::rootNode() const {
    if (!m_document) {
        return {};
    }
    // This is the document node above the root element, not the element itself. Queries start from
    // it, so a relative path begins with the root element's name, and appendChild on it creates
    // the root.
    return XmlNode(m_document, m_document->internal_object());
}

XmlNode XmlDocument::documentElement() const {
    if (!m_document) {
        return {};
    }
    // Without a root element the parser's pointer is null, which the XmlNode constructor turns
    // into a null handle.
    return XmlNode(m_document, m_document->document_element().internal_object());
}

XmlNode XmlDocument::createDocumentElement(const std::wstring& name) {
    // A new tree rather than a cleared one, so handles into the former content keep it.
    m_document = std::make_shared<pugi::xml_document>();
    return rootNode().appendChild(name);
}

XmlNode XmlDocument::selectSingleNode(const std::wstring& xpath) const {
    return rootNode().selectSingleNode(xpath);
}

std::vector<XmlNode> XmlDocument::selectNodes(const std::wstring& xpath) const {
    return rootNode().selectNodes(xpath);
}

} // namespace plat::xml

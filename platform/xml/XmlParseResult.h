// Outcome of loading an XML document: whether it worked and, when the text was broken, where.
// Callers tell a missing file from an unreadable or malformed one, as their error boxes differ.
#pragma once

#include <cstddef>
#include <string>

namespace plat::xml {

enum class XmlLoadStatus {
    Ok,
    FileNotFound,
    ReadError,
    Malformed,
};

struct XmlParseResult {
    XmlLoadStatus status = XmlLoadStatus::Ok;
    std::wstring description; // parser's reason, empty when Ok
    std::size_t line = 0;     // 1-based position of a malformed text, 0 otherwise
    std::size_t column = 0;

    explicit operator bool() const { return status == XmlLoadStatus::Ok; }
    // One line for a trace or an error box: "line 3, column 7: end tag mismatch".
    std::wstring message() const;
};

} // namespace plat::xml

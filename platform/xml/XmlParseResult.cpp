// Text form of a load result, for traces and error boxes.
// Kept beside the result so every caller reports a broken file the same way.
#include "platform/xml/XmlParseResult.h"

namespace plat::xml {

std::wstring XmlParseResult::message() const {
    switch (status) {
    case XmlLoadStatus::Ok:
        return L"ok";
    case XmlLoadStatus::FileNotFound:
        return L"file not found";
    case XmlLoadStatus::ReadError:
        return L"file cannot be read";
    case XmlLoadStatus::Malformed:
        break;
    }
    return L"line " + std::to_wstring(line) + L", column " + std::to_wstring(column) + L": " + description;
}

} // namespace plat::xml

// A hostile XML fragment: one text inside many nested elements, as a crafted language file or skin
// carries it. The default depth is far past the parser's bound and deep enough to break a recursive walk.
#pragma once

#include <cstddef>
#include <string>

namespace tvx_test {

inline std::string NestedElements(std::size_t depth = 140000, const std::string& name = "e") {
    std::string text;
    text.reserve(depth * (2 * name.size() + 5) + 4);
    for (std::size_t i = 0; i < depth; ++i) {
        text += "<" + name + ">";
    }
    text += "deep";
    for (std::size_t i = 0; i < depth; ++i) {
        text += "</" + name + ">";
    }
    return text;
}

} // namespace tvx_test

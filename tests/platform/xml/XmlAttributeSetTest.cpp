// Tests of the one-walk attribute reader: any order in the element, names given twice, names beyond ASCII,
// and a set reused over elements that lack some of its names.
#include "platform/xml/XmlAttributeSet.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace plat::xml {
namespace {

TEST(XmlAttributeSetTest, ReadsEachNamesFirstAttributeInAnyOrder) {
    XmlDocument document;
    ASSERT_TRUE(document.loadFromString("<r>"
                                        "<e a='1' b='two' caf\xc3\xa9='3' z='skip'/>"
                                        "<e caf\xc3\xa9='x' b='first' a='y' b='second'/>"
                                        "<e/>"
                                        "<e b='only'/>"
                                        "</r>"));
    XmlAttributeSet set{L"a", L"b", L"caf\u00e9"};
    const struct {
        std::optional<std::wstring> a, b, cafe;
    } expected[] = {
        {L"1", L"two", L"3"},
        {L"y", L"first", L"x"},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, L"only", std::nullopt},
    };
    const std::vector<XmlNode> elements = document.documentElement().childElements();
    ASSERT_EQ(elements.size(), std::size(expected));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        set.read(elements[i]);
        EXPECT_EQ(set.wide(0), expected[i].a) << "element " << i;
        EXPECT_EQ(set.wide(1), expected[i].b) << "element " << i;
        EXPECT_EQ(set.wide(2), expected[i].cafe) << "element " << i;
        EXPECT_EQ(set.has(1), expected[i].b.has_value()) << "element " << i;
    }
    EXPECT_EQ(set.utf8(1), std::optional<std::string_view>("only"));
    EXPECT_EQ(set.name(2), L"caf\u00e9");

    set.read(XmlNode());
    EXPECT_FALSE(set.has(1));
}

} // namespace
} // namespace plat::xml

/*
 * Checks the lookup of numbers by name that TDAttributes builds from an element's children, each
 * giving a name and a value. Absent names and unreadable values both read as 0, so a caller cannot
 * tell them from a real 0.
 */
#include "td/data/TDAttributes.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// The attributes of the root element of the given XML text.
TDAttributes Parse(const char* xml)
{
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    // The document ends with this function, so the tests also need the result to stand without it.
    return TDAttributes(doc.RootElement());
}

} // namespace

TEST(TDAttributes, ValuesReadAsNumberPrefixes)
{
    const TDAttributes attrs = Parse("<spot>"
                                     "<a name='plain' value='2.5'/>"
                                     "<b name='prefix' value='12abc'/>"
                                     "<c name='word' value='abc'/>"
                                     "<d name='blanks' value='  -3'/>"
                                     "<e name='empty' value=''/>"
                                     "<f name='exp' value='1e2x'/>"
                                     "</spot>");
    struct Case
    {
        const char* name;
        float value;
    };
    // Exponents count as part of the number: "1e2x" reads 1e2 = 100 and stops at the x.
    const Case cases[] = {
        {"plain", 2.5f}, {"prefix", 12.0f}, {"word", 0.0f}, {"blanks", -3.0f},
        {"empty", 0.0f}, {"exp", 100.0f},   {"absent", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attrs.getFloat(c.name), c.value);
    }
}

TEST(TDAttributes, LaterNameWinsAndIncompleteChildrenAreSkipped)
{
    const TDAttributes attrs = Parse("<p>"
                                     "<attr name='gold' value='1'/>"
                                     "<attr value='7'/>"
                                     "<attr name='noValue'/>"
                                     "<attr name='gold' value='5'/>"
                                     "<x name='Gold' value='9'/>"
                                     "</p>");
    // Names are case-sensitive and the child's tag plays no part, so "gold" and "Gold" are
    // separate entries.
    EXPECT_EQ(attrs.getFloat("gold"), 5.0f);
    EXPECT_EQ(attrs.getFloat("Gold"), 9.0f);
    // The child without a name is not kept under an empty one, or this would give 7.
    EXPECT_EQ(attrs.getFloat(""), 0.0f);
    EXPECT_EQ(attrs.getFloat("noValue"), 0.0f);
}

TEST(TDAttributes, NullOrChildlessElementIsEmpty)
{
    EXPECT_EQ(TDAttributes(nullptr).getFloat("x"), 0.0f);
    // Attributes of the element itself are not entries; only its children are.
    EXPECT_EQ(Parse("<spot x='4'/>").getFloat("x"), 0.0f);
}

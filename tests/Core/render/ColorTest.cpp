/*
 * Checks the named colours, the blend with its factor clamped to 0..1, and the products of Color.
 */
#include <gtest/gtest.h>

#include "render/Color.h"

using render::Color;

TEST(Color, ConstantsLerpAndProducts)
{
    EXPECT_EQ(Color::White, Color(1, 1, 1, 1));
    EXPECT_EQ(Color::Black, Color(0, 0, 0, 1));

    const Color a(1, 0, 0.5f, 0);
    const Color b(0, 1, 0.5f, 1);
    Color c;
    c.Lerp(a, b, -1.0f);
    EXPECT_EQ(c, a);
    c.Lerp(a, b, 2.0f);
    EXPECT_EQ(c, b);
    // Red is 1 * 0.75 + 0 * 0.25 = 0.75.
    c.Lerp(a, b, 0.25f);
    EXPECT_EQ(c, Color(0.75f, 0.25f, 0.5f, 0.25f));

    c.Mult(Color(0.5f, 1, 2, 1), Color(0.5f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(c, Color(0.25f, 0.25f, 1, 0.5f));
    // Products are not clamped: 2 * 2 stays 4.
    c.Mult(Color(0.5f, 1, 2, 1), 2.0f);
    EXPECT_EQ(c, Color(1, 2, 4, 2));
}

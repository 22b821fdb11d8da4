/*
 * Checks that td::ScanInt and td::ScanFloat read the number a text begins with, skip blanks before
 * it and ignore whatever follows. Each row seeds the output with a value that no successful row
 * yields, so a failed scan is seen to leave it untouched.
 */
#include "td/data/ScanNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(ScanNumber, IntPrefixes)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // Out-of-range numbers saturate and still count as read: 99999999999 gives INT_MAX.
    const Case cases[] = {
        {"12", true, 12},          {"  -7", true, -7},   {"+3", true, 3},     {"12.7", true, 12},
        {"\t42abc", true, 42},     {"", false, 99},      {"abc", false, 99},  {"-", false, 99},
        {"- 1", false, 99},        {".5", false, 99},    {"99999999999", true, INT_MAX},
        {"-99999999999", true, INT_MIN}, {"-2147483648", true, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = 99;
        EXPECT_EQ(td::ScanInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    int value = 5;
    EXPECT_FALSE(td::ScanInt(nullptr, value));
    EXPECT_EQ(value, 5);
}

TEST(ScanNumber, FloatPrefixes)
{
    struct Case
    {
        const char* text;
        bool ok;
        float value;
    };
    // Only a point separates decimals, so "1,5" stops at the comma and gives 1.
    const Case cases[] = {
        {"0.8", true, 0.8f}, {" -1.5x", true, -1.5f}, {"3", true, 3.0f}, {".25", true, 0.25f},
        {"2e1", true, 20.0f}, {"1,5", true, 1.0f},     {"", false, 9.0f}, {"x1", false, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 9.0f;
        EXPECT_EQ(td::ScanFloat(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

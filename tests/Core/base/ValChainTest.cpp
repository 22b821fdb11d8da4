/*
 * Checks how base::basic_val_chain cuts a string at a delimiter, trims each piece and, if asked,
 * leaves out empty ones. get moves through the pieces and returns false after the last, while
 * count looks at the whole source wherever get stands.
 */
#include "base/ValChain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every piece get() yields until it returns false.
template <class Ch>
std::vector<std::basic_string<Ch>> Drain(base::basic_val_chain<Ch>& chain)
{
    std::vector<std::basic_string<Ch>> pieces;
    std::basic_string<Ch> piece;
    while (chain.get(&piece))
        pieces.push_back(piece);
    return pieces;
}

TEST(ValChain, PiecesAndCounts)
{
    typedef std::vector<std::string> Pieces;
    struct Case
    {
        std::string source;
        char delimiter;
        bool skipEmpty;
        Pieces pieces;
        int count;
    };
    // Without skipping, n delimiters give n + 1 pieces, so " x ; y ;" ends in an empty third piece
    // and an empty source still gives one. With skipping, emptiness is judged after trimming, so
    // "a; \t;" leaves just "a".
    const std::vector<Case> cases = {
        {"a;;b", ';', false, {"a", "", "b"}, 3},
        {"a;;b", ';', true, {"a", "b"}, 2},
        {" x ; y ;", ';', false, {"x", "y", ""}, 3},
        {"", ';', false, {""}, 1},
        {" \t ", ';', false, {""}, 1},
        {"", ';', true, {}, 0},
        {" \t ", ';', true, {}, 0},
        {"a\n \nb", '\n', true, {"a", "b"}, 2},
        {"a; \t;", ';', true, {"a"}, 1},
        {"\ta b ;c", ';', false, {"a b", "c"}, 2},
    };
    for (const Case& c : cases)
    {
        base::basic_val_chain<char> chain(c.source, c.delimiter, c.skipEmpty);
        EXPECT_EQ(Drain(chain), c.pieces) << '"' << c.source << '"';
        // A used-up chain stays used up.
        EXPECT_FALSE(chain.get(nullptr));
        base::basic_val_chain<char> counted(c.source, c.delimiter, c.skipEmpty);
        EXPECT_EQ(counted.count(), c.count) << '"' << c.source << '"';
    }
}

TEST(ValChain, CountDoesNotMoveThePosition)
{
    for (bool skipEmpty : {false, true})
    {
        base::basic_val_chain<wchar_t> chain(L"a;b;;c", L';', skipEmpty);
        std::wstring piece;
        ASSERT_TRUE(chain.get(&piece));
        EXPECT_EQ(piece, L"a");
        // Still counts the piece already taken: a, b, an empty one and c make 4, or 3 when the
        // empty one is skipped.
        EXPECT_EQ(chain.count(), skipEmpty ? 3 : 4);
        ASSERT_TRUE(chain.get(&piece));
        EXPECT_EQ(piece, L"b");
        EXPECT_EQ(chain.count(), skipEmpty ? 3 : 4);
    }
}

TEST(ValChain, NullOutputPassesOverPieces)
{
    base::basic_val_chain<wchar_t> chain(L"a; ;b", L';', true);
    // Takes a; the blank piece is then skipped, so the next is b.
    EXPECT_TRUE(chain.get(nullptr));
    std::wstring piece;
    ASSERT_TRUE(chain.get(&piece));
    EXPECT_EQ(piece, L"b");
    EXPECT_FALSE(chain.get(&piece));
}

TEST(ValChain, TrimRemovesBlanksAndTabsOnly)
{
    std::string text = "\t a b \t";
    base::basic_val_chain<char>::trim(text);
    EXPECT_EQ(text, "a b");
    text = " \t ";
    base::basic_val_chain<char>::trim(text);
    EXPECT_EQ(text, "");
    std::wstring wide = L"\n x\r";
    base::basic_val_chain<wchar_t>::trim(wide);
    // Line breaks are not trimmed, and they shield the blank behind them.
    EXPECT_EQ(wide, L"\n x\r");
}

} // namespace

/*
 * Checks how TDSpells turns its semicolon-separated sheet into spell prototypes and finds them by
 * index. The sheet is read when a TDSpells is constructed, so each test sets up its folder and
 * writes the file first. Rows copies out the fields that come from the sheet, and ExpectRows
 * compares them in sheet order.
 */
#include "TdTestSupport.h"

#include "td/units/TDSpells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using td_test::WorkingFolder;

namespace {

struct Row
{
    int protoId;
    std::string image;
    std::string cooldownImage;
    int spellIndex;
};

std::vector<Row> Rows(const TDSpells& spells)
{
    std::vector<Row> out;
    for (const TDSpellProto* spell : spells.spells)
        out.push_back({spell->protoId, spell->imagePath, spell->cooldownImagePath, spell->spellIndex});
    return out;
}

void ExpectRows(const TDSpells& spells, const std::vector<Row>& expected)
{
    const std::vector<Row> rows = Rows(spells);
    // A wrong count leaves this helper before the loop could index past the shorter list.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].protoId, expected[i].protoId);
        EXPECT_EQ(rows[i].image, expected[i].image);
        EXPECT_EQ(rows[i].cooldownImage, expected[i].cooldownImage);
        EXPECT_EQ(rows[i].spellIndex, expected[i].spellIndex);
    }
}

// The first field of a row is ignored, as is anything after the fifth, and blanks around a field
// are dropped. A field that is missing altogether takes the id or index of the row above, while
// one that is present but empty reads 0. The empty line makes no spell, so five rows come out.
const char* const kSheet = " ; 3001 ; td/data/spells/fire ;td/data/spells/fire_off; 0 ; extra\n"
                           "\n"
                           "#;3004;td/old;td/old_off;4\n" // left out, but its id and index carry on
                           "x\n"                          // takes 3004 and 4 from the row above
                           "\t;3002;a;b;1\n"
                           ";;c;d;\n"                     // empty fields read 0
                           ";3003;e\n";                   // index carried, paths missing

} // namespace

TEST(TDSpells, RowsCarryTheirIdAndIndexOverShortAndLeftOutRows)
{
    WorkingFolder wd;
    ASSERT_TRUE(wd.Write("td/spells_sheet.csv", kSheet));
    TDSpells spells;
    ExpectRows(spells, {
                           {3001, "td/data/spells/fire", "td/data/spells/fire_off", 0},
                           {3004, "", "", 4},
                           {3002, "a", "b", 1},
                           {0, "c", "d", 0},
                           {3003, "e", "", 0},
                       });
    // Without an application no picture can be made.
    EXPECT_EQ(spells.spells[0]->image, nullptr);
}

TEST(TDSpells, CarriageReturnLineEndsKeepTheLastFieldWhole)
{
    WorkingFolder wd;
    std::string crlf;
    for (char c : std::string(kSheet)) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // The added row stops after its second path, so a carriage return left on the line would show
    // up in cooldownImage. Six rows also show that a line holding just a carriage return still
    // counts as empty.
    ASSERT_TRUE(wd.Write("td/spells_sheet.csv", crlf + ";3005;f;g\r\n"));
    TDSpells spells;
    const std::vector<Row> rows = Rows(spells);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4].image, "e");
    EXPECT_EQ(rows[5].cooldownImage, "g");
    EXPECT_EQ(rows[5].spellIndex, 0);
}

// With no row above to carry from, id and index start at 0, and the short row still makes a spell.
TEST(TDSpells, FirstRowWithoutIdOrIndexReadsZero)
{
    WorkingFolder wd;
    ASSERT_TRUE(wd.Write("td/spells_sheet.csv", "only\n;7;p;q;3\n"));
    TDSpells spells;
    ExpectRows(spells, {{0, "", "", 0}, {7, "p", "q", 3}});
}

TEST(TDSpells, SpellsAreFoundByIndexFirstRowFirst)
{
    WorkingFolder wd;
    ASSERT_TRUE(wd.Write("td/spells_sheet.csv", ";3001;a;b;0\n;3009;c;d;0\n;3004;e;f;4\n"));
    TDSpells spells;
    ASSERT_NE(spells.getSpell(0), nullptr);
    EXPECT_EQ(spells.getSpell(0)->protoId, 3001);
    ASSERT_NE(spells.getSpell(4), nullptr);
    EXPECT_EQ(spells.getSpell(4)->protoId, 3004);
    // The lookup goes by spellIndex, not by position: the list has a third entry, but none with
    // index 2.
    EXPECT_EQ(spells.getSpell(2), nullptr);
}

// A missing sheet is no error: the list is empty and lookups give null.
TEST(TDSpells, NoSheetNoSpells)
{
    WorkingFolder wd;
    TDSpells spells;
    EXPECT_TRUE(spells.spells.empty());
    EXPECT_EQ(spells.getSpell(0), nullptr);
}

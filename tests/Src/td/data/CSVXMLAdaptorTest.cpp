/*
 * Checks how a semicolon-separated sheet becomes "unit" elements below a given XML element, how
 * rows nest through their parent column, and what is logged for a damaged sheet. Convert writes
 * the sheet to a working folder, loads it with a fresh adaptor and returns the result as one
 * string from Describe. Top rows come out in reverse, since each new one is put in front, while
 * children keep the order of the file.
 */
#include "TdTestSupport.h"

#include "LogCapture.h"

#include "td/data/CSVXMLAdaptor.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

using td_test::WorkingFolder;

namespace {

// "[a=1 b=2 [child...]]" for each child element, in document order.
std::string Describe(const tinyxml2::XMLElement* parent)
{
    std::string out;
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        out += "[";
        out += e->Name();
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            out += " ";
            out += a->Name();
            out += "=";
            out += a->Value();
        }
        // The recursion writes nested rows inside the brackets of their parent, after its
        // attributes, so a wrong nesting level changes the string.
        const std::string children = Describe(e);
        if (!children.empty())
            out += " " + children;
        out += "]";
    }
    return out;
}

// Converts the sheet text and describes the rows it added.
std::string Convert(const std::string& sheet)
{
    WorkingFolder wd;
    // ASSERT_TRUE returns without a value and cannot be used in a function that returns a string,
    // so a failed write is reported and the conversion still runs.
    EXPECT_TRUE(wd.Write("td/sheet.csv", sheet));
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("towers");
    doc.InsertEndChild(root);
    CSVXMLAdaptor adaptor;
    adaptor.loadFileElement("td/sheet.csv", root, &doc);
    // The document owns root and the rows below it, so they are turned into text before it goes
    // out of scope.
    return Describe(root);
}

} // namespace

TEST(CSVXMLAdaptor, FieldsAndColumns)
{
    struct Case
    {
        const char* what;
        // A std::string rather than a plain pointer, because one sheet contains a zero byte and
        // needs its length stated.
        std::string sheet;
        std::string rows;
    };
    // An empty field and a missing one differ: "x;y;" gives c an empty value, while the row "x"
    // gets no b or c at all. The comma becomes a point in any row field, number or not, so "x,y"
    // turns into "x.y", but column names keep theirs. A repeated column overwrites the value and
    // keeps its first place, as in "v=2 id=5".
    const Case cases[] = {
        {"trimmed fields", "id ; name\n 1 ;\tarcher \n", "[unit id=1 name=archer]"},
        {"empty middle field", "a;b;c\nx;;z\n", "[unit a=x b= c=z]"},
        {"empty last field", "a;b;c\nx;y;\n", "[unit a=x b=y c=]"},
        {"short row lacks columns", "a;b;c\nx\n", "[unit a=x]"},
        {"extra fields dropped", "a;b\n1;2;3;4\n", "[unit a=1 b=2]"},
        {"decimal comma in rows only", "a,b;c\n1,5;x,y\n", "[unit a,b=1.5 c=x.y]"},
        {"trailing ; adds an unnamed column", "a;\n1;2\n", "[unit a=1 =2]"},
        {"duplicate column takes later field", "v;id;v\n1;5;2\n", "[unit v=2 id=5]"},
        {"blank lines skipped, header first non-blank", " \t\n\nid\n\t \n7\n   \n", "[unit id=7]"},
        {"header only", "id;name\n", ""},
        {"empty file", "", ""},
        {"byte-order mark dropped", "\xEF\xBB\xBFid\n3\n", "[unit id=3]"},
        {"text ends at a zero byte", std::string("id\n1\n\0\n2\n", 9), "[unit id=1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Convert(c.sheet), c.rows);
    }
}

TEST(CSVXMLAdaptor, CarriageReturnLineEndsReadLikeLineFeeds)
{
    const std::string lf = "id;parent;name\n1;-1;a\n11;1;b \n2;;c\n";
    const std::string crlf = "id;parent;name\r\n1;-1;a\r\n11;1;b \r\n2;;c\r\n";
    // The field "b " followed by a carriage return checks that both the return and the space
    // before it are trimmed.
    EXPECT_EQ(Convert(crlf), Convert(lf));
    EXPECT_EQ(Convert(lf), "[unit id=2 parent= name=c][unit id=1 parent=-1 name=a [unit id=11 parent=1 name=b]]");
}

TEST(CSVXMLAdaptor, LineOfOnlyCarriageReturnBecomesTopRow)
{
    // The last line holds a carriage return and so does not count as blank. It becomes a row with
    // one empty field, which gives id an empty value and no name, and as the latest top row it
    // stands first.
    EXPECT_EQ(Convert("id;name\r\n5;a\r\n\r\n"), "[unit id=][unit id=5 name=a]");
}

TEST(CSVXMLAdaptor, RowsNestOneLevelBelowEarlierTopRows)
{
    struct Case
    {
        const char* what;
        const char* sheet;
        const char* rows;
    };
    // A parent is looked for by number among the top rows read so far. Only the leading whole
    // number counts, so parent "3.9" finds id "3x", though both keep their text as attributes. A
    // row without an id matches as 0, but a parent of "x" is not taken for 0. Row 111 stays on top
    // because its parent 11 is itself a child.
    const Case cases[] = {
        {"top rows reversed, children in file order", "id;parent\n1;-1\n2;-1\n11;1\n12;1\n",
         "[unit id=2 parent=-1][unit id=1 parent=-1 [unit id=11 parent=1][unit id=12 parent=1]]"},
        {"parent further down becomes top row", "id;parent\n11;1\n1;-1\n",
         "[unit id=1 parent=-1][unit id=11 parent=1]"},
        {"child of a child becomes top row", "id;parent\n1;-1\n11;1\n111;11\n",
         "[unit id=111 parent=11][unit id=1 parent=-1 [unit id=11 parent=1]]"},
        {"unknown parent becomes top row", "id;parent\n1;-1\n5;9\n", "[unit id=5 parent=9][unit id=1 parent=-1]"},
        {"parent that is no number is top row", "id;parent\n0;-1\n5;x\n", "[unit id=5 parent=x][unit id=0 parent=-1]"},
        {"parent 0 matches a row without id", "name;parent\na;\nb;0\n", "[unit name=a parent= [unit name=b parent=0]]"},
        {"number prefixes", "id;parent\n 3x;-1\n4;3.9\n", "[unit id=3x parent=-1 [unit id=4 parent=3.9]]"},
        {"last read of equal ids takes the child", "id;parent;n\n1;;a\n1;;b\n2;1;c\n",
         "[unit id=1 parent= n=b [unit id=2 parent=1 n=c]][unit id=1 parent= n=a]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Convert(c.sheet), c.rows);
    }
}

TEST(CSVXMLAdaptor, MissingFileOrNullTargetsAddNothing)
{
    WorkingFolder wd;
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("units");
    doc.InsertEndChild(root);
    CSVXMLAdaptor adaptor;
    adaptor.loadFileElement("td/none.csv", root, &doc);
    EXPECT_EQ(root->FirstChildElement(), nullptr);

    // The file has to exist for the next two calls, so that only the null argument can be the
    // reason that nothing is added.
    ASSERT_TRUE(wd.Write("td/s.csv", "id\n1\n"));
    adaptor.loadFileElement("td/s.csv", nullptr, &doc);
    adaptor.loadFileElement("td/s.csv", root, nullptr);
    EXPECT_EQ(root->FirstChildElement(), nullptr);

    // One converter serves several sheets.
    adaptor.loadFileElement("td/s.csv", root, &doc);
    adaptor.loadFileElement("td/s.csv", root, &doc);
    // The second load adds its row beside the first and does not replace it.
    EXPECT_EQ(Describe(root), "[unit id=1][unit id=1]");
}

TEST(CSVXMLAdaptor, ADamagedSheetIsReadAsItStandsAndNamedOnce)
{
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    // Counts the logged lines that contain the text, so a result of 1 shows that the message came
    // and was not repeated.
    const auto lines = [&](const std::wstring& part) {
        size_t n = 0;
        for (const std::wstring& line : log)
            n += line.find(part) != std::wstring::npos ? 1 : 0;
        return n;
    };
    // Cut short in its last row, and a row that lost a column.
    log.clear();
    // Rows "2;6" and "4;" have two fields for three columns, which makes 2 of 4. Row numbers start
    // at 1 after the header, so the first short row is row 2. Short rows are still added with the
    // fields they have.
    EXPECT_EQ(Convert("id;cost;name\n1;5;a\n2;6\n3;7;c\n4;"), "[unit id=4 cost=][unit id=3 cost=7 name=c]"
                                                              "[unit id=2 cost=6][unit id=1 cost=5 name=a]");
    EXPECT_EQ(lines(L"sheet td/sheet.csv: 2 of its 4 rows have fewer fields than its 3 columns (the first is row 2)"),
              1u);
    log.clear();
    // The result is not used, as only the logged line matters here.
    Convert("id;cost\n");
    EXPECT_EQ(lines(L"sheet td/sheet.csv has a header and no rows"), 1u);
    log.clear();
    Convert("");
    EXPECT_EQ(lines(L"sheet td/sheet.csv is missing or empty"), 1u);
    // A whole sheet says nothing.
    log.clear();
    Convert("id;cost\n1;5\n");
    EXPECT_TRUE(log.empty());
}

/*
 * Checks how text is split into lines, measured and turned into quads, using a small fixture font
 * written to disk for each test. Some tests ask the font directly for line records, page runs or
 * block sizes; others draw through Graphics inside one recorded frame and then read back vertices,
 * indices and draw commands. A call such as WriteString returns a pending text object: options and
 * output pointers are set on it first, and the layout runs when it is destroyed. Expected numbers
 * follow from the fixture's metrics: a letter advances 10, a blank 5, a tab 20, and a line is 20
 * high.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "math/BBox.h"
#include "math/Transform2D.h"
#include "render/BMFont.h"
#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/VertexColor.h"

using namespace render;
using testing_draw::DrawRender;
using testing_draw::Lines;

namespace render {
namespace font {

// Sits in the namespace of DrawLineInfo so that argument-dependent lookup finds it when EXPECT_EQ
// compares whole vectors of records. Exact float comparison works because the fixture's advances
// are whole numbers.
bool operator==(const DrawLineInfo& a, const DrawLineInfo& b)
{
    return a.mWidth == b.mWidth && a.mFirst == b.mFirst && a.mCount == b.mCount && a.mSpaces == b.mSpaces &&
           a.mIndent == b.mIndent && a.mJustify == b.mJustify;
}

// GoogleTest finds this through the same lookup. The fields come out in the order used by the
// expected rows, so a failure message can be read straight against its row.
void PrintTo(const DrawLineInfo& l, std::ostream* os)
{
    *os << "{" << l.mWidth << ", " << l.mFirst << ", " << l.mCount << ", " << l.mSpaces << ", " << l.mIndent << ", "
        << (l.mJustify ? "justify" : "-") << "}";
}

} // namespace font
} // namespace render

namespace {

using font::DrawLineInfo;
using LineList = std::vector<DrawLineInfo>;

class TextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The files must be on disk and the renderer set before Load. A failed ASSERT here makes
        // GoogleTest skip the test body, so no test runs on a half-built font.
        ASSERT_EQ(r.Init(), 0);
        testing_draw::WriteFontFiles("fonts", "test", testing_draw::FixtureFontText());
        font.Init(L"fonts/test");
        font.mRenderer = &r;
        ASSERT_EQ(font.Load(), 0);
    }

    LineList LinesOf(const std::wstring& text, FontDrawInfo info)
    {
        // GetLinesInfo takes a glyph pointer, not a character code. The pointer stays null when no
        // replacement is asked for or the font lacks it, and unknown characters then take no
        // width: aZc measures 20 with null and 30 with L'?'.
        tagBMCharacter* replacement = nullptr;
        if (info.mReplacementChar && font.IsCharacterAvail(info.mReplacementChar))
            replacement = &font.mChars.at(info.mReplacementChar);
        font::DrawLineInfoCont lines;
        font.GetLinesInfo(text, info, replacement, lines);
        LineList out;
        for (unsigned i = 0; i < lines.size(); ++i)
            out.push_back(lines[i]);
        return out;
    }

    FontOutputInfo Measure(const std::wstring& text, FontDrawInfo info)
    {
        FontOutputInfo out;
        font.DrawString(nullptr, nullptr, text, info, &out);
        return out;
    }

    // Runs draw in one back-buffer frame with the fixture font.
    void Frame(const std::function<void(Graphics&)>& draw)
    {
        // The stream then holds this frame only.
        r.ExecuteCommandsBuffer();
        ASSERT_TRUE(r.CheckDevice());
        ASSERT_EQ(r.BeginScene(), 0);
        {
            // The inner scope ends the life of g before the quads are counted and the scene is
            // closed.
            Graphics g(&r);
            g.mFont = &font;
            draw(g);
        }
        // The write position goes back to 0 when the scene ends.
        mQuads = r.GetVertexCache<SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed / 4;
        r.EndScene();
    }

    // Quads the last frame wrote into the main buffer.
    unsigned Quads() const { return mQuads; }
    // Top-left corner of quad q, half-pixel step included.
    float X0(unsigned q) const { return r.Vertices2D()[4 * q].pos.x; }
    // Like X0, reads vertex memory after the frame has ended, so q must be below Quads(); higher
    // numbers can show corners left by an earlier frame.
    float Y0(unsigned q) const { return r.Vertices2D()[4 * q].pos.y; }

    // Must stay declared before font: members are destroyed in reverse order, and font keeps a
    // pointer to r in mRenderer.
    DrawRender r;
    BMFont font;
    // Saved by Frame while the scene is still open. mUsed counts vertices, four to a quad, so two
    // glyphs give 8 / 4 = 2.
    unsigned mQuads = 0;
};

FontDrawInfo Wrapped(float width)
{
    FontDrawInfo info;
    info.mMaxWidth = width;
    return info;
}

} // namespace

TEST_F(TextTest, LineRecordsTable)
{
    struct Case
    {
        const char* name;
        std::wstring text;
        std::function<void(FontDrawInfo&)> options;
        LineList lines;
    };
    const auto none = [](FontDrawInfo&) {};
    // The inner function holds w by value, because the parameter is gone by the time a row's
    // options run.
    const auto width = [](float w) { return [w](FontDrawInfo& i) { i.mMaxWidth = w; }; };
    // Record order: width, first character, character count, blanks, indent, justify. In the first
    // wrap row acd takes 30 and the blank 5, so the next letter would reach 45 of 40. The line
    // closes at 30, the blank at index 3 belongs to no line, and the next record starts at 4. The
    // last line of a paragraph has justify false in these rows. Blanks are not counted on a line
    // that needs no wrap: ac cd ef has 1 at width 60, but 0 when it fits in 70.
    const Case cases[] = {
        {"one line", L"acd", none, {{30, 0, 3, 0, 0, false}}},
        {"kerning narrows the pair", L"ab", none, {{18, 0, 2, 0, 0, false}}},
        {"tab", L"a\tc", none, {{40, 0, 3, 0, 0, false}}},
        {"letter spacing on every character", L"a c", [](FontDrawInfo& i) { i.mLetterSpacing = 2; },
         {{31, 0, 3, 0, 0, false}}},
        {"wrap at the blank", L"acd efg", width(40), {{30, 0, 3, 0, 0, true}, {30, 4, 3, 0, 0, false}}},
        {"two blanks belong to no line", L"acd  efg", width(40), {{30, 0, 3, 0, 0, true}, {30, 5, 3, 0, 0, false}}},
        {"blank inside a wrapped line", L"ac cd ef", width(60), {{45, 0, 5, 1, 0, true}, {20, 6, 2, 0, 0, false}}},
        {"exactly the width does not wrap", L"ac cd ef", width(70), {{70, 0, 8, 0, 0, false}}},
        {"long word broken before the overflow",
         L"cdefgha",
         width(35),
         {{30, 0, 3, 0, 0, true}, {30, 3, 3, 0, 0, true}, {10, 6, 1, 0, 0, false}}},
        {"second character overflows", L"acd", width(15), {{20, 0, 1, 0, 0, false}, {10, 1, 2, 0, 0, false}}},
        {"trailing blanks left out", L"ac  ", none, {{20, 0, 2, 0, 0, false}}},
        {"blanks only", L"   ", none, {}},
        {"trailing line break", L"ac\n", none, {{20, 0, 2, 0, 0, false}}},
        {"trailing line break with an indent", L"ac\n", [](FontDrawInfo& i) { i.mFirstLineIndent = 5; },
         {{25, 0, 2, 0, 5, false}, {5, 3, 0, 0, 5, false}}},
        {"paragraphs indent their first line", L"ac cd\nef", [](FontDrawInfo& i) { i.mFirstLineIndent = 10; },
         {{55, 0, 5, 0, 10, false}, {30, 6, 2, 0, 10, false}}},
        {"other line-break character", L"ac|d", [](FontDrawInfo& i) { i.mLineBreakChar = L'|'; },
         {{20, 0, 2, 0, 0, false}, {10, 3, 1, 0, 0, false}}},
        {"unknown character takes no room", L"aZc", none, {{20, 0, 3, 0, 0, false}}},
        {"replacement glyph stands in", L"aZc", [](FontDrawInfo& i) { i.mReplacementChar = L'?'; },
         {{30, 0, 3, 0, 0, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontDrawInfo info;
        c.options(info);
        EXPECT_EQ(LinesOf(c.text, info), c.lines);
    }
}

TEST_F(TextTest, BlockSize)
{
    // Even an empty text counts as one line: no width, but the full height of 20.
    FontOutputInfo out = Measure(L"", FontDrawInfo());
    EXPECT_EQ(out.mWidth, 0.0f);
    EXPECT_EQ(out.mHeight, 20.0f);

    FontDrawInfo fixed = Wrapped(50);
    // With this off, the block takes mMaxWidth as its width whatever the text holds, so the empty
    // text and ac, which needs just 20, both report 50.
    fixed.mWidestLineWidth = false;
    out = Measure(L"", fixed);
    EXPECT_EQ(out.mWidth, 50.0f);
    out = Measure(L"ac", fixed);
    EXPECT_EQ(out.mWidth, 50.0f);

    out = Measure(L"ac", FontDrawInfo());
    EXPECT_EQ(out.mWidth, 20.0f);
    EXPECT_EQ(out.mHeight, 20.0f);

    FontDrawInfo spaced;
    spaced.mExtraLineSpacing = 3;
    out = Measure(L"a\ncdef\nc", spaced);
    EXPECT_EQ(out.mWidth, 40.0f);
    EXPECT_EQ(out.mHeight, 66.0f); // 20 + 2 x (20 + 3)

    // Neither a context nor an output: nothing to do.
    FontDrawInfo info;
    EXPECT_EQ(font.DrawString(nullptr, nullptr, L"ac", info, nullptr), 0);
}

// Both containers keep their first records inline and the rest in Overflow(), while size() and
// operator[] present them as one list. Each line record stores its own index in mFirst, so the
// lookups of the last inline and the last overflow record would expose a wrong offset where the
// two parts meet.
TEST_F(TextTest, ContainersOverflowPastTheirInlineRecords)
{
    font::DrawLineInfoCont lines;
    for (unsigned i = 0; i < font::LINE_INFO_INLINE + 6; ++i)
        lines.Add(static_cast<float>(i), i, 1, 0, 0, false);
    EXPECT_EQ(lines.size(), font::LINE_INFO_INLINE + 6);
    EXPECT_EQ(lines.Overflow().size(), 6u);
    EXPECT_EQ(lines[font::LINE_INFO_INLINE - 1].mFirst, font::LINE_INFO_INLINE - 1);
    EXPECT_EQ(lines[font::LINE_INFO_INLINE + 5].mFirst, font::LINE_INFO_INLINE + 5);

    // 300 glyphs on alternating pages are 300 runs.
    std::wstring text;
    // The two letters lie on pages 0 and 1, so no neighbours can share a run. Glyph 299 is the
    // last x, alone in its run on page 1.
    for (int i = 0; i < 150; ++i)
        text += L"ax";
    FontDrawInfo info;
    font::DrawLineInfoCont textLines;
    // The line records have to be built first, as GetBatchesInfo takes them as input.
    font.GetLinesInfo(text, info, nullptr, textLines);
    font::BatchInfoCont batches;
    font.GetBatchesInfo(text, info, nullptr, textLines, batches);
    ASSERT_EQ(batches.size(), 300u);
    EXPECT_EQ(batches.Overflow().size(), 300u - font::BATCH_INFO_INLINE);
    EXPECT_EQ(batches[299].mPage, 1u);
    EXPECT_EQ(batches[299].mCount, 1u);
}

TEST_F(TextTest, GlyphQuads)
{
    Frame([](Graphics& g) {
        g.SetColor(1.0f, 0.5f, 0.0f, 1.0f);
        g.mTintWeight = 0.25f;
        g.WriteString(L"ab");
    });
    ASSERT_EQ(Quads(), 2u);
    const SVertex2D* v = r.Vertices2D();
    // Corners run clockwise on screen from the top left, with y pointing down. The glyph is 8 by
    // 12 and sits 3 below the top of the line; with the half-pixel step, x goes from 0.5 to 8.5
    // and y from 3.5 to 15.5.
    const float pos[4][2] = {{0.5f, 3.5f}, {8.5f, 3.5f}, {8.5f, 15.5f}, {0.5f, 15.5f}};
    const float uv[4][2] = {{0, 0}, {0.125f, 0}, {0.125f, 0.1875f}, {0, 0.1875f}};
    for (unsigned k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(v[k].pos.x, pos[k][0]);
        EXPECT_EQ(v[k].pos.y, pos[k][1]);
        EXPECT_EQ(v[k].pos.z, 0.0f);
        EXPECT_EQ(v[k].pos.w, 1.0f);
        EXPECT_EQ(v[k].tutv.x, uv[k][0]);
        EXPECT_EQ(v[k].tutv.y, uv[k][1]);
        EXPECT_EQ(v[k].diff, PackVertexColor(1.0f, 0.5f, 0.0f, 1.0f));
        EXPECT_EQ(v[k].spec, PackTintWeight(0.25f));
    }
    // The kerned pair is drawn at its plain advance.
    EXPECT_EQ(X0(1), 10.5f);
    // Vertex 5 is the top-right corner of the second quad: 4 vertices for the first quad, plus 1.
    EXPECT_EQ(v[5].tutv.x, 0.25f);
    // Each quad is two triangles that share the diagonal from corner 0 to corner 2; the second
    // quad repeats the pattern 4 higher.
    const unsigned short indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (unsigned k = 0; k < 12; ++k)
        EXPECT_EQ(r.Indices16()[k], indices[k]);
    EXPECT_EQ(r.Recorded("Draw"), Lines{"DrawIndexed 3 2 0 4 0 8"});
}

// The text must outlive the pending object. A literal passed straight in lasts until the end of
// the statement, which is enough when the result is dropped there. A row that keeps the result in
// d has to name its string first, because locals are destroyed in reverse order.
TEST_F(TextTest, PenPlacementTable)
{
    struct Case
    {
        const char* name;
        std::function<void(Graphics&)> draw;
        std::vector<std::pair<float, float>> corners; // X0, Y0 of each quad
    };
    const Case cases[] = {
        {"unknown character", [](Graphics& g) { g.WriteString(L"aZc"); }, {{0.5f, 3.5f}, {10.5f, 3.5f}}},
        {"replacement glyph",
         [](Graphics& g) { g.WriteString(L"aZc")->mDrawInfo.mReplacementChar = L'?'; },
         {{0.5f, 3.5f}, {10.5f, 3.5f}, {20.5f, 3.5f}}},
        {"line advance", [](Graphics& g) { g.WriteString(L"a\nc"); }, {{0.5f, 3.5f}, {0.5f, 23.5f}}},
        {"extra line spacing", [](Graphics& g) { g.WriteString(L"a\nc")->mDrawInfo.mExtraLineSpacing = 4; },
         {{0.5f, 3.5f}, {0.5f, 27.5f}}},
        {"centred, slack 5", [](Graphics& g) {
             // The line is 30 wide in a block of 35, so the slack on the left is 2.5, which the
             // expected corners show rounded to 3. With mWidestLineWidth left on, the block would
             // shrink to the line and leave no slack to share.
             const std::wstring text(L"acd"); // outlives the pending draw
             auto d = g.WriteString(text);
             d->mDrawInfo.mMaxWidth = 35;
             d->mDrawInfo.mWidestLineWidth = false;
             d->mDrawInfo.mJustification = JUSTIFY_CENTER;
         },
         {{3.5f, 3.5f}, {13.5f, 3.5f}, {23.5f, 3.5f}}},
        {"right", [](Graphics& g) {
             const std::wstring text(L"acd"); // outlives the pending draw
             auto d = g.WriteString(text);
             d->mDrawInfo.mMaxWidth = 35;
             d->mDrawInfo.mWidestLineWidth = false;
             d->mDrawInfo.mJustification = JUSTIFY_RIGHT;
         },
         {{5.5f, 3.5f}, {15.5f, 3.5f}, {25.5f, 3.5f}}},
        {"full over the blanks", [](Graphics& g) {
             // The first line holds ac cd, 45 wide, so its single blank takes all 15 of slack: the
             // second word starts at 20 + 5 + 15 = 40. The last line keeps its plain advance.
             const std::wstring text(L"ac cd ef"); // outlives the pending draw
             auto d = g.WriteParagraphs(text, 60, 0, JUSTIFY_FULL, false);
             d->mDrawInfo.mWidestLineWidth = false;
         },
         {{0.5f, 3.5f}, {10.5f, 3.5f}, {40.5f, 3.5f}, {50.5f, 3.5f}, {0.5f, 23.5f}, {10.5f, 23.5f}}},
        {"full between letters", [](Graphics& g) {
             // Five letters take 50 of 58, and the slack of 8 is shared by the 4 gaps between
             // them: each step becomes 12 and the last letter ends at 58.
             const std::wstring text(L"cdefgha"); // outlives the pending draw
             auto d = g.WriteParagraphs(text, 58, 0, JUSTIFY_FULL, true);
             d->mDrawInfo.mWidestLineWidth = false;
         },
         {{0.5f, 3.5f}, {12.5f, 3.5f}, {24.5f, 3.5f}, {36.5f, 3.5f}, {48.5f, 3.5f}, {0.5f, 23.5f}, {10.5f, 23.5f}}},
        {"full without the per-letter flag", [](Graphics& g) {
             // The same line without the flag: it has no blank that could take the slack, so the
             // letters stay 10 apart.
             const std::wstring text(L"cdefgha"); // outlives the pending draw
             auto d = g.WriteParagraphs(text, 58, 0, JUSTIFY_FULL, false);
             d->mDrawInfo.mWidestLineWidth = false;
         },
         {{0.5f, 3.5f}, {10.5f, 3.5f}, {20.5f, 3.5f}, {30.5f, 3.5f}, {40.5f, 3.5f}, {0.5f, 23.5f}, {10.5f, 23.5f}}},
        {"unknown justification continues the pen",
         [](Graphics& g) { g.WriteString(L"ac\ncd")->mDrawInfo.mJustification = static_cast<EJustification>(7); },
         {{0.5f, 3.5f}, {10.5f, 3.5f}, {20.5f, 23.5f}, {30.5f, 23.5f}}},
        {"baseline at 0", [](Graphics& g) { g.WriteString(L"a")->mAlignY = DrawTextParam::ALIGN_BASELINE; },
         {{0.5f, -12.5f}}},
        {"block centred, width 101", [](Graphics& g) {
             // Half of 101 is 50.5, and the block moves left by 51: 0.5 - 51 = -50.5.
             const std::wstring text(L"a"); // outlives the pending draw
             auto d = g.WriteString(text);
             d->mAlignX = DrawTextParam::ALIGN_CENTER;
             d->mDrawInfo.mMaxWidth = 101;
             d->mDrawInfo.mWidestLineWidth = false;
         },
         {{-50.5f, 3.5f}}},
        {"block ends at 0", [](Graphics& g) {
             const std::wstring text(L"ac"); // outlives the pending draw
             auto d = g.WriteString(text);
             d->mAlignX = DrawTextParam::ALIGN_END;
             d->mAlignY = DrawTextParam::ALIGN_END;
         },
         {{-19.5f, -16.5f}, {-9.5f, -16.5f}}},
        {"translated", [](Graphics& g) { g.WriteString(L"a").Translate2D(100, 50); }, {{100.5f, 53.5f}}},
        {"scaled", [](Graphics& g) { g.WriteString(L"a").Scale2D(2); }, {{1.5f, 7.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Frame(c.draw);
        // Fatal, because with too few quads the loop below would read corners left by an earlier
        // row.
        ASSERT_EQ(Quads(), c.corners.size());
        for (unsigned q = 0; q < c.corners.size(); ++q)
        {
            SCOPED_TRACE(q);
            EXPECT_EQ(X0(q), c.corners[q].first);
            EXPECT_EQ(Y0(q), c.corners[q].second);
        }
    }
}

TEST_F(TextTest, ParagraphsOfWrappedJustifiedLines)
{
    // 30 words of width 20: the first line, indented by 20, holds 11, the
    // second 12, the last 7; the block is as wide as the widest line, 295.
    std::wstring text;
    // No blank precedes the first word, so n words on a line measure 25n - 5: 12 words give 295,
    // and a 13th would need 320.
    for (int i = 0; i < 30; ++i)
        text += i ? L" cd" : L"cd";
    float width = 0;
    float height = 0;
    Frame([&](Graphics& g) {
        auto d = g.WriteParagraphs(text, 300, 20, JUSTIFY_FULL, false);
        d->mWidthOut = &width;
        d->mHeightOut = &height;
    });
    EXPECT_EQ(width, 295.0f);
    EXPECT_EQ(height, 60.0f);
    ASSERT_EQ(Quads(), 60u);
    // Line 1: slack 5 over 10 blanks; its last glyph ends the block.
    EXPECT_EQ(X0(0), 20.5f);
    EXPECT_EQ(X0(21), 285.5f);
    // Line 2 fills the block already; line 3 ends a paragraph: not stretched.
    EXPECT_EQ(X0(22), 0.5f);
    EXPECT_EQ(Y0(22), 23.5f);
    EXPECT_EQ(X0(45), 285.5f);
    EXPECT_EQ(X0(59), 160.5f);
    EXPECT_EQ(Y0(59), 43.5f);
}

TEST_F(TextTest, OutputsAndTheTransformedBox)
{
    const std::wstring text(L"ac");
    math::BBox box;
    float width = -1;
    Frame([&](Graphics& g) {
        math::Transform2D quarter;
        // The block spans 0 to 20 both ways, so the turn puts it at 0 to 20 in x and -20 to 0 in
        // y, while the reported width stays that of the unturned block. The box is compared with a
        // tolerance because a quarter turn is not exact in floats.
        quarter.RotateDeg(90);
        auto d = g.WriteString(text).Transform(quarter);
        d->mBoxOut = &box;
        d->mWidthOut = &width;
    });
    EXPECT_EQ(width, 20.0f);
    // (x, y) goes to (y, -x).
    EXPECT_NEAR(box.min.x, 0.0f, 1e-4f);
    EXPECT_NEAR(box.max.x, 20.0f, 1e-4f);
    EXPECT_NEAR(box.min.y, -20.0f, 1e-4f);
    EXPECT_NEAR(box.max.y, 0.0f, 1e-4f);
    EXPECT_EQ(box.min.z, 0.0f);

    // Measuring draws nothing.
    float measured = 0;
    float measuredHeight = 0;
    const std::wstring wrapped(L"ac cd ef");
    // The temporary dies at the semicolon, so the result can be read on the next line. At width 30
    // a second word would need 45, which gives three lines of 20 each and the height of 60 below.
    font.GetWrappedExt(wrapped, 30)->mWidthOut = &measured;
    EXPECT_EQ(measured, 20.0f);
    font.GetParagraphsExt(wrapped, 30, 0, JUSTIFY_FULL, true)->mHeightOut = &measuredHeight;
    EXPECT_EQ(measuredHeight, 60.0f);
    font.GetStringExt(wrapped)->mWidthOut = &measured;
    EXPECT_EQ(measured, 70.0f);
}

TEST_F(TextTest, CentredBlockRoundsTowardTheTopLeft)
{
    const std::wstring text(L"a");
    DrawTextParam param(&font, text);
    // The block size is set by hand and no layout runs, so a vertex at the origin shows the
    // alignment shift alone. Half of 5 is 2.5, and the expected shift is -3 in x but -2 in y: the
    // two axes do not round the same way.
    param.mOutput.mWidth = 5;
    param.mOutput.mHeight = 5;
    param.mAlignX = DrawTextParam::ALIGN_CENTER;
    param.mAlignY = DrawTextParam::ALIGN_CENTER;
    SVertex2D v = {};
    param.TransformTextVerts(&v, SVertex2D::mTypeInfo, 1);
    EXPECT_EQ(v.pos.x, -3.0f);
    EXPECT_EQ(v.pos.y, -2.0f);
}

TEST_F(TextTest, OneDrawPerPageRun)
{
    std::wstring alternating;
    std::wstring onePage;
    for (int i = 0; i < 150; ++i)
    {
        alternating += L"ax";
        onePage += L"cd";
    }
    Frame([&](Graphics& g) { g.WriteString(alternating); });
    const Lines draws = r.Recorded("DrawIndexed");
    EXPECT_EQ(draws.size(), 300u);
    EXPECT_EQ(r.Recorded("Vars").size(), 300u) << "the page changes before every glyph";

    Frame([&](Graphics& g) { g.WriteString(onePage); });
    // Longer than one cache piece, reserved in pieces that lie back to back
    // and merge into one draw.
    EXPECT_EQ(r.Recorded("DrawIndexed"), Lines{"DrawIndexed 3 2 0 600 0 1200"});
}

TEST_F(TextTest, LongRunStillFitsOnABusyFrame)
{
    std::wstring text(300, L'c');
    Frame([&](Graphics& g) {
        // Leave only 600 indices in the main buffer: the run of 300 glyphs
        // (1800 indices) fits neither there nor in one overflow piece.
        unsigned short* indices = nullptr;
        BufferDrawInfo<IndexBuffer<unsigned short>> info;
        // Must happen inside the same frame and before the text, or the run would find an emptier
        // buffer. The 600 indices left are room for 100 glyphs at 6 each.
        ASSERT_EQ(r.GetIndexCache16()->GetNextPointerOnePiece(INDEX16_CACHE_SIZE - 600, indices, info), 0);
        g.WriteString(text);
    });
    // The number of draws is left open and just the sum is checked: 300 glyphs x 2 triangles. The
    // fourth number of a recorded line is its triangle count.
    unsigned triangles = 0;
    for (const std::string& line : r.Recorded("DrawIndexed"))
    {
        unsigned prim = 0, size = 0, start = 0, count = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "DrawIndexed %u %u %u %u", &prim, &size, &start, &count), 4);
        triangles += count;
    }
    EXPECT_EQ(triangles, 600u);
}

TEST_F(TextTest, GlyphsOnAMissingPageKeepTheirRoom)
{
    BMFont onePage;
    std::string fnt = testing_draw::FixtureFontText();
    // Has to match the fixture text exactly. Otherwise find returns npos and erase throws, so the
    // test cannot carry on with both pages present.
    const std::string page1 = "<page id=\"1\" file=\"test_1.png\" />";
    fnt.erase(fnt.find(page1), page1.size());
    testing_draw::WriteFontFiles("fonts", "onepage", fnt);
    onePage.Init(L"fonts/onepage");
    onePage.mRenderer = &r;
    ASSERT_EQ(onePage.Load(), 0);
    // A page absent from the description does not make Load fail; its slot is null.
    ASSERT_EQ(onePage.mPages[1], nullptr);

    const std::wstring text(L"axc");
    Frame([&](Graphics& g) {
        g.mFont = &onePage;
        g.WriteString(text);
    });
    ASSERT_EQ(Quads(), 2u);
    EXPECT_EQ(X0(0), 0.5f);
    // The x gets no quad but still moves the pen by 10, so c starts at 20. The two remaining quads
    // lie back to back in the buffer and share one draw.
    EXPECT_EQ(X0(1), 20.5f);
    EXPECT_EQ(r.Recorded("DrawIndexed"), Lines{"DrawIndexed 3 2 0 4 0 8"});
}

TEST_F(TextTest, NothingToDraw)
{
    const std::wstring text(L"ac");
    const std::wstring empty;
    // Measuring cannot give -1, so the value shows whether an output was written.
    float width = -1;
    float emptyHeight = -1;
    Frame([&](Graphics& g) {
        g.mFont = nullptr;
        g.WriteString(text)->mWidthOut = &width;
        // The first text is already finished at its semicolon, so changing the font here affects
        // the second one alone.
        g.mFont = &font;
        g.WriteString(empty)->mHeightOut = &emptyHeight;
    });
    EXPECT_EQ(width, -1.0f) << "no font: the outputs stay";
    EXPECT_EQ(emptyHeight, 20.0f);
    EXPECT_EQ(Quads(), 0u);
    EXPECT_EQ(r.Recorded("DrawIndexed"), Lines{});
}

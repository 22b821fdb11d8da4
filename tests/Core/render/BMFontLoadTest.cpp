/*
 * Loads bitmap fonts from XML descriptions and checks the metrics, glyphs, kernings and page
 * images that come out, or the refusal and its log line. Most tests take one known-good
 * description, alter it by text replacement, write it to disk, and point a font at it with a
 * renderer before loading. The description's values are thus the baseline for the expected
 * numbers. The two font scales and the captured log lines are shared beyond a single test, so the
 * tests that use them reset them.
 */
#include <string>

#include <gtest/gtest.h>

#include "App/Application.h"
#include "FontTestSupport.h"
#include "LogCapture.h"
#include "Resource/ResourceManager.h"
#include "Resource/ResourceTexture.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "render/BMFont.h"
#include "render/Image.h"

using namespace render;
using testing_draw::DrawRender;

namespace {

// Changes only the first occurrence, so a pattern that appears in several glyphs must be long
// enough to pick the right one. A pattern that is not found fails the test, because the text would
// come back unchanged and the case would quietly exercise the good fixture.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class BMFontLoadTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(r.Init(), 0); }

    // Loads the fixture changed by one replacement, as fonts/<name>.
    ZUResultEnum Load(BMFont& font, const std::string& name, const std::string& fnt)
    {
        // The file has to exist and the renderer has to be set before Load, which reads the one
        // and makes page textures with the other. The name is widened char by char, which suits
        // plain ASCII names only.
        testing_draw::WriteFontFiles("fonts", name, fnt);
        font.Init(L"fonts/" + std::wstring(name.begin(), name.end()));
        font.mRenderer = &r;
        return font.Load();
    }

    // A new one for each test, as the framework builds a fresh fixture object every time. Fonts
    // local to a test body are destroyed before it.
    DrawRender r;
};

// Restores both font scales.
struct ScaleGuard
{
    // Runs on an early return from a failed ASSERT too, so a scale cannot leak into later tests.
    // It writes 1 rather than a saved value: the other tests' numbers assume a scale of 1.
    ~ScaleGuard()
    {
        file::FileManager::Instance()->mFontScale = 1.0f;
        app::GetApplication()->mFontScale = 1.0f;
    }
};

} // namespace

TEST_F(BMFontLoadTest, FixtureValues)
{
    BMFont font;
    ASSERT_EQ(Load(font, "test", testing_draw::FixtureFontText()), 0);
    EXPECT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.mFace, "Test Sans");
    EXPECT_EQ(font.GetHeight(), 20.0f);
    EXPECT_EQ(font.GetAscent(), 16.0f);
    // Equals the size of 20 less the base of 16; the line height of 22 plays no part in it.
    EXPECT_EQ(font.GetDescent(), 4.0f);
    EXPECT_EQ(font.GetLineSpacing(), 20.0f);
    EXPECT_EQ(font.GetLineSpacingOffset(), 0.0f);
    EXPECT_EQ(font.mLineHeight, 22.0f);
    EXPECT_FALSE(font.mBold);
    EXPECT_TRUE(font.mItalic);
    EXPECT_EQ(font.mCharset, "");
    EXPECT_EQ(font.mStretchH, 100.0f);
    EXPECT_TRUE(font.mSmooth);
    EXPECT_EQ(font.mAA, 1u);
    EXPECT_EQ(font.mPadding[0], 1);
    EXPECT_EQ(font.mPadding[3], 4);
    EXPECT_EQ(font.mSpacing[0], 1.0f);
    EXPECT_EQ(font.mSpacing[1], 2.0f);
    EXPECT_EQ(font.mOutline, 0u);
    EXPECT_EQ(font.mScaleW, 64.0f);
    EXPECT_EQ(font.mScaleH, 64.0f);
    EXPECT_EQ(font.mFontScale, 1.0f);
    EXPECT_EQ(font.mChars.size(), 12u);

    const tagBMCharacter& b = font.mChars.at(L'b');
    EXPECT_EQ(b.x, 8.0f);
    EXPECT_EQ(b.y, 0.0f);
    EXPECT_EQ(b.width, 8.0f);
    EXPECT_EQ(b.height, 12.0f);
    EXPECT_EQ(b.xoffset, 1.0f);
    EXPECT_EQ(b.yoffset, 4.0f);
    EXPECT_EQ(b.xadvance, 10.0f);
    EXPECT_EQ(b.page, 0u);
    EXPECT_EQ(b.chnl, 15u);
    EXPECT_EQ(font.mChars.at(L'x').page, 1u);

    // A pair is stored on its second glyph under the first character: "a" then "b" moves "b" by
    // -2. The reverse order has no entry and gives 0.
    EXPECT_EQ(font.Kerning(font.mChars.at(L'b'), L'a'), -2.0f);
    EXPECT_EQ(font.Kerning(font.mChars.at(L'a'), L'b'), 0.0f);
    EXPECT_TRUE(font.IsCharacterAvail(L'?'));
    EXPECT_FALSE(font.IsCharacterAvail(L'z'));

    // Pages are texture resources named after the font's folder.
    ASSERT_EQ(font.mPages.size(), 2u);
    ASSERT_NE(font.mPages[0], nullptr);
    ASSERT_NE(font.mPages[1], nullptr);
    EXPECT_EQ(font.mPages[0]->mResource->GetName(), L"fonts/test_0.png");
    EXPECT_EQ(font.mPages[1]->mResource->GetName(), L"fonts/test_1.png");
    EXPECT_EQ(font.mPages[1]->mWidth, 64);
}

TEST_F(BMFontLoadTest, ScalesApplyToRectanglesAndMetrics)
{
    ScaleGuard guard;
    // Both scales must be set before Load, which works them into the stored values. They differ so
    // that the expected numbers show which of them was applied: height 20 x 1.5 = 30, but glyph x
    // 8 x 2 x 1.5 = 24.
    file::FileManager::Instance()->mFontScale = 2.0f;
    app::GetApplication()->mFontScale = 1.5f;
    BMFont font;
    ASSERT_EQ(Load(font, "test", testing_draw::FixtureFontText()), 0);
    EXPECT_EQ(font.mFontScale, 2.0f);
    EXPECT_EQ(font.GetHeight(), 30.0f);
    EXPECT_EQ(font.GetAscent(), 24.0f);
    EXPECT_EQ(font.mLineHeight, 33.0f);
    // The declared page size stays as written in the file, although the glyph rectangles are
    // scaled.
    EXPECT_EQ(font.mScaleW, 64.0f);
    const tagBMCharacter& b = font.mChars.at(L'b');
    EXPECT_EQ(b.x, 24.0f); // x 2 x 1.5
    EXPECT_EQ(b.width, 24.0f);
    EXPECT_EQ(b.xoffset, 1.5f); // x 1.5 only
    EXPECT_EQ(b.xadvance, 15.0f);
    EXPECT_EQ(b.kerning.at(L'a'), -3.0f);
}

TEST_F(BMFontLoadTest, MalformedDescriptionsFail)
{
    const std::string fixture = testing_draw::FixtureFontText();
    struct Case
    {
        const char* name;
        std::string from, to;
    };
    // Each case spoils one thing in a description that otherwise loads. With two pages declared
    // the valid ids are 0 and 1, so id 2 is out of range; 122 is "z", which the fixture has no
    // glyph for.
    const Case cases[] = {
        {"not XML", "<font>", "<font"},
        {"no font element", "<font>", "<fnt>"},
        {"no info", "<info ", "<inf "},
        {"size missing", "size=\"20\"", ""},
        {"size not a number", "size=\"20\"", "size=\"big\""},
        {"bold not a boolean", "bold=\"0\"", "bold=\"maybe\""},
        {"neither charset", "charset=\"\"", ""},
        {"not unicode", "unicode=\"1\"", "unicode=\"0\""},
        {"aa not a number", "aa=\"1\"", "aa=\"one\""},
        {"padding missing", "padding=\"1,2,3,4\"", ""},
        {"outline missing", "outline=\"0\"", ""},
        {"no common", "<common ", "<commons "},
        {"base missing", "base=\"16\"", ""},
        {"pages count missing", "pages=\"2\"", ""},
        {"absurd page count", "pages=\"2\"", "pages=\"100000000\""},
        {"packed", "packed=\"0\"", "packed=\"1\""},
        {"glyphs in colour", "alphaChnl=\"0\"", "alphaChnl=\"1\""},
        {"red channel", "redChnl=\"4\"", "redChnl=\"0\""},
        {"blue channel missing", "blueChnl=\"4\"", ""},
        {"no pages element", "<pages>", "<pagez>"},
        {"page id beyond the count", "<page id=\"1\"", "<page id=\"2\""},
        {"page without a file", "file=\"test_1.png\"", ""},
        {"page file missing", "test_1.png", "nowhere.png"},
        {"no chars", "<chars ", "<charz "},
        {"char without xadvance", "xoffset=\"1\" yoffset=\"4\" xadvance=\"10\" page=\"1\"",
         "xoffset=\"1\" yoffset=\"4\" page=\"1\""},
        {"char page not a number", "page=\"1\"", "page=\"one\""},
        {"kerning without amount", "amount=\"-2\"", ""},
        {"kerning of an unknown glyph", "second=\"98\"", "second=\"122\""},
    };
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BMFont font;
        // Cleared before each load so that the count of one below covers this case alone.
        log.clear();
        EXPECT_EQ(Load(font, "bad", Replaced(fixture, c.from, c.to)), 1);
        EXPECT_FALSE(font.IsLoaded());
        // One line names the file and what is wrong with it.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(L"font fonts/bad.fnt refused, its texts draw empty: "), std::wstring::npos)
            << base::WStringToString(log[0], base::SE_UTF8);
        // The pages of a failed load are given back.
        for (Image* page : font.mPages)
            EXPECT_EQ(page, nullptr);
    }
}

TEST_F(BMFontLoadTest, LenientAndOptionalParts)
{
    const std::string fixture = testing_draw::FixtureFontText();
    {
        SCOPED_TRACE("misspelt charset");
        BMFont font;
        // The misspelt attribute is accepted in place of the right one; a description with neither
        // is refused.
        ASSERT_EQ(Load(font, "misspelt", Replaced(fixture, "charset=\"\"", "chasrset=\"ANSI\"")), 0);
        EXPECT_EQ(font.mCharset, "ANSI");
    }
    {
        SCOPED_TRACE("short padding and spacing");
        BMFont font;
        // Numbers left out of a list become 0, whereas a missing padding attribute fails the load.
        std::string text = Replaced(fixture, "padding=\"1,2,3,4\"", "padding=\"7,8\"");
        text = Replaced(text, "spacing=\"1,2\"", "spacing=\"3.5\"");
        ASSERT_EQ(Load(font, "short", text), 0);
        EXPECT_EQ(font.mPadding[0], 7);
        EXPECT_EQ(font.mPadding[1], 8);
        EXPECT_EQ(font.mPadding[2], 0);
        EXPECT_EQ(font.mPadding[3], 0);
        EXPECT_EQ(font.mSpacing[0], 3.5f);
        EXPECT_EQ(font.mSpacing[1], 0.0f);
    }
    {
        SCOPED_TRACE("no kernings");
        BMFont font;
        // The cut starts at the element's indentation and ends after its closing line break,
        // leaving the rest of the XML well formed.
        const size_t from = fixture.find("  <kernings");
        const size_t to = fixture.find("</kernings>") + std::string("</kernings>\n").size();
        std::string text = fixture;
        text.erase(from, to - from);
        ASSERT_EQ(Load(font, "plain", text), 0);
        EXPECT_TRUE(font.mChars.at(L'b').kerning.empty());
    }
    {
        SCOPED_TRACE("a declared page never listed");
        BMFont font;
        // The number of slots comes from the declared count, not from the pages listed, so a
        // loaded font can hold a null page even while glyph "x" refers to it.
        ASSERT_EQ(Load(font, "onepage", Replaced(fixture, "<page id=\"1\" file=\"test_1.png\" />", "")), 0);
        ASSERT_EQ(font.mPages.size(), 2u);
        EXPECT_NE(font.mPages[0], nullptr);
        EXPECT_EQ(font.mPages[1], nullptr);
    }
    {
        SCOPED_TRACE("a glyph named twice");
        BMFont font;
        // Id 98 is "b" again, placed after all other glyphs. The later entry wins: x goes from 8
        // to 40 and the advance from 10 to 7, while the kerning with "a" still applies.
        const std::string again = "    <char id=\"98\" x=\"40\" y=\"8\" width=\"4\" height=\"6\" xoffset=\"0\" "
                                  "yoffset=\"0\" xadvance=\"7\" page=\"1\" chnl=\"1\" />\n  </chars>";
        ASSERT_EQ(Load(font, "twice", Replaced(fixture, "  </chars>", again)), 0);
        const tagBMCharacter& b = font.mChars.at(L'b');
        EXPECT_EQ(b.x, 40.0f);
        EXPECT_EQ(b.xadvance, 7.0f);
        EXPECT_EQ(b.page, 1u);
        EXPECT_EQ(b.kerning.at(L'a'), -2.0f);
    }
}

TEST_F(BMFontLoadTest, PageListedTwiceReleasesTheFirstImage)
{
    BMFont font;
    const std::string text =
        Replaced(testing_draw::FixtureFontText(), "<page id=\"1\" file=\"test_1.png\" />",
                 "<page id=\"1\" file=\"test_1.png\" />\n    <page id=\"1\" file=\"test_0.png\" />");
    ASSERT_EQ(Load(font, "twice", text), 0);
    EXPECT_EQ(font.mPages[1]->mResource->GetName(), L"fonts/test_0.png");
    // Both pages name the same image file and so share one texture.
    EXPECT_EQ(font.mPages[0]->GetTexture(), font.mPages[1]->GetTexture());
    // test_1.png was the second texture made, and nobody holds it any more.
    EXPECT_EQ(r.Label(font.mPages[1]->GetTexture()), "img0");
    bool released = false;
    for (const std::string& event : *r.mEvents)
        released = released || event == "delete img1";
    EXPECT_TRUE(released);
}

TEST_F(BMFontLoadTest, UnloadKeepsGlyphsAndReloadRefills)
{
    BMFont font;
    ASSERT_EQ(Load(font, "test", testing_draw::FixtureFontText()), 0);
    ASSERT_EQ(font.UnLoad(), 0);
    EXPECT_TRUE(font.mPages.empty());
    EXPECT_TRUE(font.IsCharacterAvail(L'h'));

    // The new file no longer lists "h": its old entry stays.
    testing_draw::WriteFontFiles(
        "fonts", "test",
        Replaced(testing_draw::FixtureFontText(),
                 "<char id=\"104\" x=\"56\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"4\" "
                 "xadvance=\"10\" page=\"0\" chnl=\"15\" />",
                 ""));
    // Loads into the same font without another Init. Glyphs are merged into the existing map
    // rather than replacing it, so "h" keeps its x of 56.
    ASSERT_EQ(font.Load(), 0);
    EXPECT_EQ(font.mPages.size(), 2u);
    EXPECT_EQ(font.mChars.at(L'h').x, 56.0f);
}

TEST_F(BMFontLoadTest, ThroughTheResourceManager)
{
    testing_draw::WriteFontFiles("fonts", "test", testing_draw::FixtureFontText());
    resource::ResPtr<BMFont> font = resource::ResourceManager::Instance()->Get<BMFont>(L"fonts/test");
    ASSERT_TRUE(font);
    font->mRenderer = &r;
    ASSERT_EQ(font->Load(), 0);
    EXPECT_EQ(font->mPages.size(), 2u);

    // Get hands out a font even when no such file exists; the failure only shows in Load.
    resource::ResPtr<BMFont> missing = resource::ResourceManager::Instance()->Get<BMFont>(L"fonts/none");
    ASSERT_TRUE(missing);
    missing->mRenderer = &r;
    EXPECT_EQ(missing->Load(), 1);
    EXPECT_FALSE(missing->IsLoaded());

    // Without a renderer no page can be made.
    BMFont orphan;
    // These files loaded above, so the missing renderer is what makes this fail.
    orphan.Init(L"fonts/test");
    EXPECT_EQ(orphan.Load(), 1);
}

TEST(BMFont, EmptyStreamFails)
{
    // The file exists but has no bytes, unlike the absent one in the test before.
    testing_support::WriteFile("fonts/empty.fnt", "");
    BMFont font;
    font.Init(L"fonts/empty");
    EXPECT_EQ(font.Load(), 1);
}

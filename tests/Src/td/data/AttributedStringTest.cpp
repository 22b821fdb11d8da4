/*
 * Checks how an AttributedString cuts its text into text and picture chunks, measures them and
 * draws them centred on the transform's origin. The fixture gives caption a font and two picture
 * characters. A test sets the text and calls parse to build the chunks, then either compares the
 * summary from Describe or renders through a Graphics over NullRender. What was drawn is read back
 * from the font's list of draws or from the positions that PlacedChunk collects.
 */
#include "FixedFont.h"

#include "td/data/AttributedString.h"

#include "Resource/ResourceTexture.h"
#include "math/Point4.h"
#include "math/Transform2D.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Render.h"
#include "render/VertexTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A renderer that records nothing and draws nothing: only the text draws
// reach a font, which reports them (FixedFont).
class NullRender : public render::Render
{
public:
    ZUResultEnum PrepareSwitchScreenMode() override { return 0; }
    ZUResultEnum SwitchScreenMode(const render::RenderInitParam&) override { return 0; }
    // The creation calls return 1 where the other calls return 0, and they leave the output
    // pointer untouched, so a caller must not use it afterwards.
    ZUResultEnum CreateTexture(render::Texture*&) override { return 1; }
    ZUResultEnum CreateShaderImpl(const std::string&, const std::string&, render::ShaderImpl*&) override { return 1; }
    ZUResultEnum CreateShaderDefaultGeomImpl(render::ShaderImpl*&) override { return 1; }
    ZUResultEnum CreateShaderDefaultTexMultImpl(render::ShaderImpl*&) override { return 1; }
    ZUResultEnum CreateShaderDefaultTexTintImpl(render::ShaderImpl*&) override { return 1; }
    ZUResultEnum CreateVertexBufferImpl(const render::tagVertexTypeInfo&, unsigned, bool,
                                        render::VertexBufferImpl*&) override
    {
        return 1;
    }
    ZUResultEnum CreateIndexBufferImpl(unsigned, unsigned, bool, render::IndexBufferImpl*&) override { return 1; }

protected:
    bool DoCheckDevice() override { return true; }
    ZUResultEnum DoClear(unsigned, const render::Color&, float, unsigned) override { return 0; }
    ZUResultEnum DoBeginScene() override { return 0; }
    ZUResultEnum DoEndScene() override { return 0; }
    ZUResultEnum DoPresent() override { return 0; }
    ZUResultEnum DoSetRenderTarget(render::Texture*) override { return 0; }
    ZUResultEnum DoSetShader(render::ShaderImpl*) override { return 0; }
    ZUResultEnum DoSetVertexType(unsigned) override { return 0; }
    ZUResultEnum DoSetVertexBuffer(render::VertexBufferImpl*) override { return 0; }
    ZUResultEnum DoSetIndexBuffer(render::IndexBufferImpl*) override { return 0; }
    ZUResultEnum DoSetBlend(render::EBlendType) override { return 0; }
    ZUResultEnum DoEnableScissor(bool) override { return 0; }
    ZUResultEnum DoSetScissorRect(const math::Rect<int>&) override { return 0; }
    ZUResultEnum DoEnableZBuffer(bool, bool) override { return 0; }
    ZUResultEnum DoDraw(render::EPrimitiveType, unsigned, unsigned) override { return 0; }
    ZUResultEnum DoDrawIndexed(render::EPrimitiveType, unsigned, unsigned, unsigned, unsigned, unsigned) override
    {
        return 0;
    }
};

using td_test::FixedFont;

// A chunk that reports where it is drawn.
struct PlacedChunk : AttributedChunk
{
    // The width is set here because the line's layout is computed from it. The vector is borrowed
    // and must outlive every render of the chunk.
    PlacedChunk(float w, std::vector<float>* xs_) : xs(xs_) { width = w; }
    void render(render::Graphics*, const math::Transform2D& transform) override
    {
        // Where the chunk's origin lands: the matrix's x translation.
        xs->push_back(transform.GetMatrix().m[0][2]);
    }
    std::vector<float>* xs;
};

// "T:text:width" or "I:width" per chunk.
std::string Describe(const AttributedString& s)
{
    std::string out;
    for (const AttributedChunk* chunk : s.chunks) {
        if (!out.empty())
            out += " ";
        // A chunk that is not a text chunk is written as "I", so only its width tells which
        // picture it stands for.
        if (auto* t = dynamic_cast<const AttributedStringChunk*>(chunk))
            out += "T:" + std::string(t->text.begin(), t->text.end()) + ":";
        else
            out += "I:";
        // The cast drops any fraction, so a width of 30.0 is written as 30.
        out += std::to_string(static_cast<int>(chunk->width));
    }
    return out;
}

class AttributedStringTest : public ::testing::Test
{
protected:
    AttributedStringTest()
    {
        // The two widths differ so that "I:20" and "I:16" in a summary show which picture was
        // chosen.
        coin.mWidth = 20;
        gem.mWidth = 16;
        caption.font = resource::ResPtr<render::Font>(&font, nullptr);
        caption.setReplacement(L'$', &coin);
        caption.setReplacement(L'#', &gem);
    }

    // Members are destroyed in reverse order, so caption goes first and the addresses of the font
    // and pictures given to it stay valid for its whole life.
    FixedFont font;
    render::Image coin;
    render::Image gem;
    AttributedString caption;
};

} // namespace

TEST_F(AttributedStringTest, ParseCutsAtRegisteredCharacters)
{
    struct Case
    {
        const wchar_t* text;
        const char* chunks;
    };
    // Text between pictures becomes a chunk only if it has characters: "$70" starts with the
    // picture and "$#" has nothing between its two. The end of the text is different, as a last
    // text chunk is added even when empty, hence "T::0". Each character is 10 wide, so "20; " with
    // its space gives 40.
    const Case cases[] = {
        {L"120$", "T:120:30 I:20 T::0"},
        {L"$70", "I:20 T:70:20"},
        {L"$#", "I:20 I:16 T::0"},
        {L"plain", "T:plain:50"},
        {L"", "T::0"},
        {L"$20; #5", "I:20 T:20; :40 I:16 T:5:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        caption.text = c.text;
        // The same caption serves all cases, so each parse has to replace the chunks of the case
        // before. Otherwise the summaries would grow from case to case.
        caption.parse();
        EXPECT_EQ(Describe(caption), c.chunks);
    }
}

TEST_F(AttributedStringTest, ChangesReachTheChunksAtTheNextParse)
{
    caption.text = L"1$";
    caption.parse();
    caption.text = L"22";
    render::Image wide;
    wide.mWidth = 40;
    caption.setReplacement(L'$', &wide);
    // Neither the new text nor the wider picture shows yet, because the chunks still hold what the
    // first parse made of them.
    EXPECT_EQ(Describe(caption), "T:1:10 I:20 T::0");
    caption.text = L"1$";
    caption.parse();
    // Registering a character a second time replaces its picture: "$" now measures 40 instead of
    // 20.
    EXPECT_EQ(Describe(caption), "T:1:10 I:40 T::0");
}

TEST_F(AttributedStringTest, WithoutAFontTextRunsHaveNoWidth)
{
    AttributedString bare;
    bare.setReplacement(L'$', &coin);
    bare.text = L"ab$";
    bare.parse();
    // With the fixture's font "ab" would measure 20. The picture keeps its 20 because its width
    // comes from the image and needs no font.
    EXPECT_EQ(Describe(bare), "T:ab:0 I:20 T::0");
}

TEST_F(AttributedStringTest, ChunksAreLaidSideBySideAroundTheOrigin)
{
    NullRender render;
    render::Graphics graphics(&render);
    std::vector<float> xs;
    AttributedString line;
    // The chunks are put in by hand, without text or parse, so the test covers the layout alone
    // and the widths are known exactly.
    line.chunks.push_back(new PlacedChunk(30.0f, &xs));
    line.chunks.push_back(new PlacedChunk(20.0f, &xs));
    line.render(&graphics, math::Transform2D());
    // The total width is 30 + 20 = 50, so the first chunk starts at -25 and the second at -25 + 30
    // = 5.
    EXPECT_EQ(xs, (std::vector<float>{-25.0f, 5.0f}));

    // Each render appends to the list, so it is emptied before the next one.
    xs.clear();
    math::Transform2D at;
    at.Translate(100.0f, 50.0f);
    line.render(&graphics, at);
    // The translation moves both starts by 100, from -25 and 5 to 75 and 105. Only x is recorded,
    // so the 50 in y is not checked here.
    EXPECT_EQ(xs, (std::vector<float>{75.0f, 105.0f}));

    // A scaled line keeps its chunks abutting, still centred.
    xs.clear();
    math::Transform2D scaled;
    scaled.Scale(2.0f, 2.0f);
    line.render(&graphics, scaled);
    // The offsets are scaled along with the chunks: -25 and 5 become -50 and 10. The distance of
    // 60 is the first chunk's scaled width, 30 * 2.
    EXPECT_EQ(xs, (std::vector<float>{-50.0f, 10.0f}));
}

TEST_F(AttributedStringTest, TextRunsDrawLeftAlignedAndVerticallyCentredWithTheStringsFont)
{
    NullRender render;
    render::Graphics graphics(&render);
    caption.text = L"12$3";
    caption.parse();
    math::Transform2D at;
    at.Translate(200.0f, 100.0f);
    caption.render(&graphics, at);
    // Rendering selects the string's own font on the graphics context and leaves it selected
    // afterwards.
    EXPECT_EQ(graphics.mFont, &font);

    // Widths 20 + 20 + 10 = 50: the line starts 25 left of the anchor.
    ASSERT_EQ(font.draws.size(), 2u);
    // The picture between the runs does not go through the font, so "12$3" gives two draws. Their
    // number is asserted first because both are read by index.
    const FixedFont::Draw& first = font.draws[0];
    EXPECT_EQ(first.text, L"12");
    EXPECT_EQ(first.alignX, render::DrawTextParam::ALIGN_START);
    EXPECT_EQ(first.alignY, render::DrawTextParam::ALIGN_CENTER);
    EXPECT_FLOAT_EQ(first.x, 175.0f);
    // Centring puts the top of the text half a line height above the anchor's y of 100.
    EXPECT_FLOAT_EQ(first.y, 100.0f - FixedFont::kLineHeight / 2);
    EXPECT_EQ(font.draws[1].text, L"3");
    // The second run starts after "12" and the picture: 175 + 20 + 20 = 215.
    EXPECT_FLOAT_EQ(font.draws[1].x, 215.0f);
}

TEST_F(AttributedStringTest, RenderWithoutChunksOrContextDrawsNothing)
{
    NullRender render;
    render::Graphics graphics(&render);
    AttributedString empty;
    // This string was never parsed and has no chunks, so there is nothing to lay out.
    empty.render(&graphics, math::Transform2D());
    EXPECT_EQ(graphics.mFont, nullptr);
    caption.text = L"x";
    caption.parse();
    // Here there is a chunk to draw but no context, and render has to return before it reaches the
    // font.
    caption.render(nullptr, math::Transform2D());
    EXPECT_TRUE(font.draws.empty());
}

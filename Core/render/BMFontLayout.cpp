// Bitmap fonts: line breaking, page runs, measuring and drawing.
#include <algorithm>
#include <cmath>

#include "App/Application.h"
#include "render/BMFont.h"
#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Render.h"
#include "render/Shader.h"
#include "render/VertexColor.h"
#include "render/VertexTypes.h"

namespace render {

namespace {

constexpr wchar_t TAB = 9;
constexpr wchar_t BLANK = 32;
constexpr unsigned QUAD_VERTICES = 4;
constexpr unsigned QUAD_INDICES = 6;

bool IsBlank(wchar_t c)
{
    return c == TAB || c == BLANK;
}

float Ratio(float part, float whole)
{
    return whole != 0.0f ? part / whole : 0.0f;
}

// The quads of one page run are reserved and drawn in chunks that a single
// overflow piece of both caches can hold, so a long run still finds room on
// a frame whose main buffers are full. While there is room the chunks lie
// back to back and the renderer merges their draws into one.
class GlyphChunks
{
public:
    GlyphChunks(BMFont& font, Graphics* g, DrawTextParam* param)
        : mFont(font), mGraphics(g), mParam(param), mVertexCache(g->mRender->GetVertexCache<SVertex2D>()),
          mIndexCache(g->mRender->GetIndexCache16())
    {
        // The smaller overflow piece sets the chunk size: 1000 vertices and 1200 indices give
        // min(250, 200) = 200 quads. A missing cache leaves it 0, and Next then returns 1.
        if (mVertexCache && mIndexCache)
            mChunkQuads = std::min(mVertexCache->GetPieceSize() / QUAD_VERTICES,
                                   mIndexCache->GetPieceSize() / QUAD_INDICES);
    }

    // Room for the next quad of a run of page with remaining quads left
    // (this one included).
    ZUResultEnum Next(Image* page, unsigned remaining, SVertex2D*& verts, unsigned short*& indices)
    {
        // True when the chunk is full or none is open yet. The old chunk must be drawn first,
        // because reserving overwrites the pointers and ranges that Flush reads.
        if (mWritten == mReserved)
        {
            const ZUResultEnum flushed = Flush();
            if (flushed != 0)
                return flushed;
            if (!mVertexCache || !mIndexCache || mChunkQuads == 0)
                return 1;
            // Capping at the remainder ends a chunk no later than its run, so it holds one page:
            // at 200 per chunk, a run of 450 becomes 200, 200 and 50. Writing fewer quads than the
            // run announced would put the next run's quads under this page.
            const unsigned quads = std::min(remaining, mChunkQuads);
            ZUResultEnum result = mVertexCache->GetNextPointerOnePiece(quads * QUAD_VERTICES, mVerts, mVertexInfo);
            if (result != 0)
                return result;
            result = mIndexCache->GetNextPointerOnePiece(quads * QUAD_INDICES, mIndices, mIndexInfo);
            if (result != 0)
                return result;
            mPage = page;
            mReserved = quads;
            mWritten = 0;
        }
        verts = mVerts + QUAD_VERTICES * mWritten;
        indices = mIndices + QUAD_INDICES * mWritten;
        // Indices count from the start of the buffer, not of the chunk: in a chunk starting at
        // vertex 800 the third quad has base 808. Being 16 bits wide, they reach vertices 0 to
        // 65535.
        mBase = static_cast<unsigned short>(mVertexInfo.start + QUAD_VERTICES * mWritten);
        ++mWritten;
        return 0;
    }

    unsigned short Base() const { return mBase; }

    // Draws the quads written since the last flush.
    ZUResultEnum Flush()
    {
        if (mWritten == 0)
            return 0;
        const unsigned vertexCount = mWritten * QUAD_VERTICES;
        const unsigned indexCount = mWritten * QUAD_INDICES;
        // Cleared before the steps that can fail, so a failed chunk is dropped and not drawn again
        // by a later flush.
        mWritten = 0;
        mReserved = 0;
        const tagVertexTypeInfo& type = SVertex2D::mTypeInfo;
        if (mParam)
        {
            // The text's own transform goes first and the graphics' one works on its result.
            // Without a param the quads keep their block-relative positions.
            ZUResultEnum result = mParam->TransformTextVerts(mVerts, type, vertexCount);
            if (result == 0)
                result = mGraphics->TransformVertsForDraw(mVerts, type, vertexCount);
            if (result != 0)
                return result;
        }
        ZUResultEnum result = mGraphics->mShaderTex->SetImage(mPage);
        if (result != 0)
            return result;
        mFont.SetVB(mVertexInfo.buffer->GetImpl());
        mFont.SetIB(mIndexInfo.buffer->GetImpl());
        result = mFont.SetExternalStateToRender();
        if (result != 0)
            return result;
        return mGraphics->mRender->DrawIndexed(PRIMITIVE_TRIANGLE_LIST, mIndexInfo.start, indexCount / 3,
                                               mVertexInfo.start, vertexCount);
    }

private:
    BMFont& mFont;
    Graphics* mGraphics;
    DrawTextParam* mParam;
    BufferDoubleCache<VertexBuffer<SVertex2D>>* mVertexCache;
    BufferDoubleCache<IndexBuffer<unsigned short>>* mIndexCache;
    unsigned mChunkQuads = 0;
    Image* mPage = nullptr;
    SVertex2D* mVerts = nullptr;
    unsigned short* mIndices = nullptr;
    BufferDrawInfo<VertexBuffer<SVertex2D>> mVertexInfo;
    BufferDrawInfo<IndexBuffer<unsigned short>> mIndexInfo;
    unsigned mReserved = 0; // quads of the current chunk
    unsigned mWritten = 0;
    unsigned short mBase = 0;
};

} // namespace

tagBMCharacter* BMFont::FindGlyph(wchar_t c, tagBMCharacter* replacement)
{
    const auto it = mChars.find(c);
    return it != mChars.end() ? &it->second : replacement;
}

Image* BMFont::GlyphPage(const tagBMCharacter& glyph) const
{
    return glyph.page < mPages.size() ? mPages[glyph.page] : nullptr;
}

// One pass keeps the open line as c + b + w. The first blank after a word moves b and w into c and
// sets k; an overflow ends the line at k and carries the word over. With all advances 10, no
// letter spacing, kerning or indent, and mMaxWidth 50, "aa bb cc" gives characters 0 to 4, 50
// wide, then 6 to 7, 20 wide.
ZUResultEnum BMFont::GetLinesInfo(const std::wstring& text, FontDrawInfo& info, tagBMCharacter* replacement,
                                  font::DrawLineInfoCont& lines)
{
    const float indent = info.mFirstLineIndent;
    unsigned s = 0;      // line start
    float c = indent;    // committed width: up to the end of the last complete word
    float b = 0.0f;      // the blank run after that word
    float w = 0.0f;      // the current word, kerning included
    unsigned k = 0;      // where a wrap at the last word boundary ends the line
    unsigned t = 0;      // word start
    unsigned sp = 0;     // blanks since the line start
    bool inBlank = false;
    bool firstLine = true;

    const unsigned length = static_cast<unsigned>(text.size());
    for (unsigned i = 0; i < length; ++i)
    {
        const wchar_t x = text[i];
        const wchar_t prev = i > 0 ? text[i - 1] : 0;
        if (x == info.mLineBreakChar)
        {
            const float d = firstLine ? indent : 0.0f;
            // Trailing blanks are left out of the line.
            if (inBlank)
                lines.Add(c + w, s, k - s, 0, d, false);
            else
                lines.Add(c + b + w, s, i - s, 0, d, false);
            // k equal to s means the line has no word boundary yet. The indent restarts in w, not
            // in c as at the top; the first blank moves it over, so the sums agree.
            s = k = t = i + 1;
            w = indent;
            c = 0.0f;
            b = 0.0f;
            sp = 0;
            inBlank = false;
            firstLine = true;
            continue;
        }
        tagBMCharacter* glyph = FindGlyph(x, replacement);
        // Tested before IsBlank, so a blank with neither glyph nor replacement offers no place to
        // wrap.
        if (!glyph)
            continue; // stays in the line's range, takes no room
        if (IsBlank(x))
        {
            // Later blanks of a run just widen b, which enters c when the next word is complete.
            // Trailing blanks thus stay out of a line's width.
            if (!inBlank)
            {
                c += w + b;
                b = 0.0f;
                w = 0.0f;
                k = i;
            }
            b += glyph->xadvance + info.mLetterSpacing;
            ++sp;
            inBlank = true;
            continue;
        }
        if (inBlank)
        {
            t = i;
            inBlank = false;
        }
        const float a = glyph->xadvance + info.mLetterSpacing;
        const float q = prev != 0 ? Kerning(*glyph, prev) : 0.0f;
        w += a + q;
        // A limit of 0 or less turns wrapping off, and a line that fills the limit exactly stays
        // whole. Blanks never get here, so they may run past the limit without starting a line.
        if (info.mMaxWidth > 0.0f && c + b + w > info.mMaxWidth)
        {
            const float d = firstLine ? indent : 0.0f;
            if (k == s && s + 1 == i)
            {
                lines.Add(c + w, s, 1, 0, 0.0f, false);
                w = 0.0f;
                t = i;
            }
            else if (k == s)
            {
                // The word that began the line is too long: broken before x.
                lines.Add(c + w - (a + q), s, i - s, 0, d, true);
                t = i;
                w = a; // kerning does not carry over a line start
            }
            else
            {
                // The blanks between k and t belong to no line; sp counted them.
                const long spaces = static_cast<long>(sp) + static_cast<long>(k) - static_cast<long>(t);
                // For "aa bb  cc" wrapped at the last word, sp = 3, k = 5 and t = 7 leave 3 + 5 -
                // 7 = 1 blank to stretch. Characters without a glyph between k and t are missing
                // from sp and can make the result negative, hence the signed type and the clamp.
                lines.Add(c, s, k - s, spaces > 0 ? static_cast<unsigned>(spaces) : 0, d, true);
            }
            b = 0.0f;
            sp = 0;
            firstLine = false;
            c = 0.0f;
            s = k = t;
        }
    }
    // Width decides, not length: without an indent, a final line break adds no empty line and text
    // of blanks alone gives none. A positive indent makes even empty text yield a line.
    if (w + c > 0.0f)
    {
        const float d = firstLine ? indent : 0.0f;
        if (inBlank)
            lines.Add(w + c, s, k - s, 0, d, false);
        else
            lines.Add(w + b + c, s, length - s, 0, d, false);
    }
    return 0;
}

// Blanks and line ends do not end a run: glyphs on pages 0, 0, 1, 0 give runs of 2, 1 and 1.
// DrawString consumes the runs in step with its own walk, so both must skip the same characters,
// or quads would get the wrong page.
ZUResultEnum BMFont::GetBatchesInfo(const std::wstring& text, FontDrawInfo& info, tagBMCharacter* replacement,
                                    const font::DrawLineInfoCont& lines, font::BatchInfoCont& batches)
{
    unsigned n = 0;
    unsigned page = 0;
    for (unsigned l = 0; l < lines.size(); ++l)
    {
        const font::DrawLineInfo& line = lines[l];
        const unsigned end = std::min<unsigned>(line.mFirst + line.mCount, static_cast<unsigned>(text.size()));
        for (unsigned i = line.mFirst; i < end; ++i)
        {
            const wchar_t x = text[i];
            if (x == info.mLineBreakChar || IsBlank(x))
                continue;
            const tagBMCharacter* glyph = FindGlyph(x, replacement);
            if (!glyph || !GlyphPage(*glyph))
                continue;
            if (glyph->page != page && n != 0)
            {
                batches.Add(n, page);
                n = 0;
            }
            ++n;
            page = glyph->page;
        }
    }
    if (n != 0)
        batches.Add(n, page);
    return 0;
}

// Breaks and measures the text, then writes one quad per drawable glyph with the pen starting at
// 0, 0; the transforms in GlyphChunks::Flush place the block. A null g measures only. An error
// returns at once: chunks already drawn remain, pending quads are lost.
ZUResultEnum BMFont::DrawString(Graphics* g, DrawTextParam* param, const std::wstring& text, FontDrawInfo& info,
                                FontOutputInfo* out)
{
    if (!g && !out)
        return 0;
    if (g)
        SetGraphics(g);
    tagBMCharacter* replacement = nullptr;
    if (info.mReplacementChar != 0)
    {
        const auto it = mChars.find(info.mReplacementChar);
        if (it != mChars.end())
            replacement = &it->second;
    }

    font::DrawLineInfoCont lines;
    GetLinesInfo(text, info, replacement, lines);

    float blockWidth = 0.0f;
    for (unsigned l = 0; l < lines.size(); ++l)
        blockWidth = std::max(blockWidth, lines[l].mWidth);
    // Unless the widest line is asked for, the wrap limit is the block's width, and alignment
    // works against it: lines of 120 and 150 under a limit of 200 give 200.
    if (!info.mWidestLineWidth && info.mMaxWidth > 0.0f)
        blockWidth = info.mMaxWidth;
    const float lineAdvance = GetLineSpacing() + info.mExtraLineSpacing;
    float blockHeight = mHeight;
    if (lines.size() >= 2)
        blockHeight = mHeight + static_cast<float>(lines.size() - 1) * lineAdvance;
    // Written before any vertex is transformed: the block alignment reads it.
    if (out)
    {
        out->mWidth = blockWidth;
        out->mHeight = blockHeight;
    }
    if (!g || lines.size() == 0)
        return 0;

    const float appScale = app::GetApplication()->mFontScale;
    ShaderTextured* shader = g->mShaderTex;
    if (!shader || !mRender)
        return 1;
    SetShader(shader->GetImpl());
    ZUResultEnum result = UpdateProjectionPtr(shader);
    if (result != 0)
        return result;
    const unsigned diff = PackVertexColor(g->mColor);
    const unsigned spec = PackTintWeight(g->mTintWeight);
    // Takes the file manager's scale out of the quad's size: 20 pixels at file scale 2 and
    // application scale 1.5 are stored as 60 and drawn 30 wide.
    const float rectDivisor = mFontScale != 0.0f ? mFontScale : 1.0f;

    font::BatchInfoCont batches;
    GetBatchesInfo(text, info, replacement, lines, batches);
    GlyphChunks chunks(*this, g, param);
    unsigned batch = 0;
    unsigned runLeft = 0; // glyphs of the current run still to write
    Image* page = nullptr;
    float pageW = 0.0f;
    float pageH = 0.0f;

    float x = 0.0f;
    float y = 0.0f;
    for (unsigned l = 0; l < lines.size(); ++l)
    {
        const font::DrawLineInfo& line = lines[l];
        const float slack = blockWidth - line.mWidth;
        float wordStretch = 0.0f;
        float letterStretch = 0.0f;
        switch (info.mJustification)
        {
        case JUSTIFY_LEFT:
            x = line.mIndent;
            break;
        case JUSTIFY_RIGHT:
            x = slack;
            break;
        case JUSTIFY_CENTER:
            x = std::ceil(slack * 0.5f) + line.mIndent;
            break;
        case JUSTIFY_FULL:
            x = line.mIndent;
            if (line.mJustify)
            {
                // Blanks take the slack if there are any: 20 over 4 blanks adds 5 to each.
                // Otherwise the gaps between characters share it, one fewer than the characters;
                // the share added after the last falls outside the line. Lines ended by a break or
                // the text's end have mJustify false and keep their natural width.
                if (line.mSpaces != 0)
                    wordStretch = slack / static_cast<float>(line.mSpaces);
                else if (info.mPerLetterJustify && line.mCount >= 2)
                    letterStretch = slack / static_cast<float>(line.mCount - 1);
            }
            break;
        default:
            break; // the pen stays where the previous line ended
        }

        const unsigned end = std::min<unsigned>(line.mFirst + line.mCount, static_cast<unsigned>(text.size()));
        for (unsigned i = line.mFirst; i < end; ++i)
        {
            const wchar_t ch = text[i];
            const tagBMCharacter* glyph = FindGlyph(ch, replacement);
            if (!glyph)
                continue;
            if (IsBlank(ch))
            {
                x += glyph->xadvance + info.mLetterSpacing + wordStretch;
                continue;
            }
            // A glyph whose page is missing keeps its room but is not drawn.
            if (ch != info.mLineBreakChar && GlyphPage(*glyph))
            {
                if (runLeft == 0 && batch < batches.size())
                {
                    const font::BatchInfo& run = batches[batch++];
                    runLeft = run.mCount;
                    page = mPages[run.mPage];
                    // Glyph rectangles include the application's scale, so the page size needs it
                    // too and it cancels out: x 192 on a 512 wide page at 1.5 gives 192 / 768 =
                    // 0.25.
                    pageW = static_cast<float>(page->mWidth) * appScale;
                    pageH = static_cast<float>(page->mHeight) * appScale;
                }
                if (runLeft == 0)
                    return 1; // runs and lines disagree; cannot happen
                SVertex2D* v = nullptr;
                unsigned short* indices = nullptr;
                result = chunks.Next(page, runLeft, v, indices);
                if (result != 0)
                    return result;
                --runLeft;

                const float x0 = x + glyph->xoffset;
                const float y0 = y + glyph->yoffset;
                const float x1 = x0 + glyph->width / rectDivisor;
                const float y1 = y0 + glyph->height / rectDivisor;
                const float uL = Ratio(glyph->x, pageW);
                const float uR = Ratio(glyph->x + glyph->width, pageW);
                const float vT = Ratio(glyph->y, pageH);
                const float vB = Ratio(glyph->y + glyph->height, pageH);
                const float xs[QUAD_VERTICES] = {x0, x1, x1, x0};
                const float ys[QUAD_VERTICES] = {y0, y0, y1, y1};
                const float us[QUAD_VERTICES] = {uL, uR, uR, uL};
                const float vs[QUAD_VERTICES] = {vT, vT, vB, vB};
                for (unsigned q = 0; q < QUAD_VERTICES; ++q)
                {
                    v[q].pos = math::Point4(xs[q], ys[q], 0.0f, 1.0f);
                    v[q].diff = diff;
                    v[q].spec = spec;
                    v[q].tutv = math::Point2<float>(us[q], vs[q]);
                }
                const unsigned short base = chunks.Base();
                const unsigned short quad[QUAD_INDICES] = {base,
                                                           static_cast<unsigned short>(base + 1),
                                                           static_cast<unsigned short>(base + 2),
                                                           base,
                                                           static_cast<unsigned short>(base + 2),
                                                           static_cast<unsigned short>(base + 3)};
                std::copy(quad, quad + QUAD_INDICES, indices);
            }
            // Kerning counts when measuring only.
            x += glyph->xadvance + info.mLetterSpacing + letterStretch;
        }
        y += lineAdvance;
    }
    // The last chunk is still pending, since Next flushes only when a further quad is requested.
    return chunks.Flush();
}

} // namespace render

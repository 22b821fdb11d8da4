/*
 * Draws or measures a string by handing itself to the font, which reports the block size into
 * mOutput. TransformTextVerts reads that size to align vertices, then applies the outer draw's
 * transform and the context's. The size must therefore be in mOutput before vertices are
 * transformed, or end and centre alignment would shift by nothing.
 */
#include "render/DrawTextParam.h"

#include <cmath>

#include "math/BBox.h"
#include "render/DrawParam.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/VertexTypes.h"

namespace render {

// The font is picked here, so a later change of the context's font does not reach this parameter.
// A null g leaves no font, and DoDraw then returns 1.
DrawTextParam::DrawTextParam(Graphics* g, const std::wstring& text)
    : GraphicsFriend(g), mText(&text), mFont(g ? g->mFont : nullptr)
{
}

DrawTextParam::DrawTextParam(Font* font, const std::wstring& text) : mText(&text), mFont(font)
{
}

DrawTextParam::DrawTextParam(const DrawTextParam& o)
    : GraphicsFriend(o.mGraphics), mText(o.mText), mFont(o.mFont), mDrawInfo(o.mDrawInfo), mAlignX(o.mAlignX),
      mAlignY(o.mAlignY), mWidthOut(o.mWidthOut), mHeightOut(o.mHeightOut), mBoxOut(o.mBoxOut)
{
}

ZUResultEnum DrawTextParam::DoDraw(DrawParam* outer)
{
    // The context's renderer may have been set up after the parameter was.
    if (mGraphics)
        SetGraphics(mGraphics);
    // Set before DrawString, since the font transforms glyphs through this parameter during that
    // call.
    mOuterParam = outer;
    if (!mFont || !mText)
        return 1;
    const ZUResultEnum result = mFont->DrawString(mGraphics, this, *mText, mDrawInfo, &mOutput);
    if (result != 0)
        return result;
    if (mWidthOut)
        *mWidthOut = mOutput.mWidth;
    if (mHeightOut)
        *mHeightOut = mOutput.mHeight;
    // The corners take the same path as the glyphs, so a rotated block gets the upright box around
    // it.
    if (mBoxOut)
    {
        const float w = mOutput.mWidth;
        const float h = mOutput.mHeight;
        SVertex2D corners[4] = {};
        const float xs[4] = {0.0f, w, w, 0.0f};
        const float ys[4] = {0.0f, 0.0f, h, h};
        for (unsigned k = 0; k < 4; ++k)
            corners[k].pos = math::Point4(xs[k], ys[k], 0.0f, 1.0f);
        TransformTextVerts(corners, SVertex2D::mTypeInfo, 4);
        *mBoxOut = math::BBox();
        for (const SVertex2D& corner : corners)
            mBoxOut->Update(math::Point3(corner.pos.x, corner.pos.y, corner.pos.z));
    }
    return 0;
}

ZUResultEnum DrawTextParam::TransformTextVerts(void* verts, const tagVertexTypeInfo& type, unsigned count)
{
    // Centring uses whole steps: a block of 101 by 25 moves by floor(-50.5) = -51 across and by
    // -floor(12.5) = -12 down.
    float dx = 0.0f;
    if (mAlignX == ALIGN_END)
        dx = -mOutput.mWidth;
    else if (mAlignX == ALIGN_CENTER)
        dx = std::floor(-0.5f * mOutput.mWidth);
    float dy = 0.0f;
    if (mAlignY == ALIGN_END)
        dy = -mOutput.mHeight;
    else if (mAlignY == ALIGN_CENTER)
        dy = -std::floor(0.5f * mOutput.mHeight);
    else if (mAlignY == ALIGN_BASELINE && mFont)
        dy = -mFont->GetAscent();
    if (dx != 0.0f || dy != 0.0f)
    {
        for (unsigned k = 0; k < count; ++k)
        {
            float* p = detail::VertexPosition(verts, type, k);
            p[0] += dx;
            p[1] += dy;
        }
    }
    // Alignment is in the block's own units, so it comes before this transform, which may scale or
    // rotate it.
    if (mOuterParam)
    {
        const ZUResultEnum result = mOuterParam->TransformVerts(verts, type, count);
        if (result != 0)
            return result;
    }
    if (mGraphics)
        return mGraphics->TransformVerts(verts, type, count);
    return 0;
}

// Returns the object itself, so a temporary must be copied within the same expression.
DrawTextParam& DrawTextParam::Wrapped(float width)
{
    mDrawInfo.mMaxWidth = width;
    return *this;
}

DrawTextParam& DrawTextParam::Paragraphs(float width, float indent, EJustification justification, bool perLetter)
{
    mDrawInfo.mMaxWidth = width;
    mDrawInfo.mFirstLineIndent = indent;
    mDrawInfo.mJustification = justification;
    mDrawInfo.mPerLetterJustify = perLetter;
    return *this;
}

} // namespace render

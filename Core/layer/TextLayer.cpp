/*
 * Draws and measures one string from the same layout settings, so the content box follows the
 * drawn block. EffectiveDrawInfo builds those settings for both paths, and MeasureText serves the
 * box update as well as the pixel snapping. A missing font or empty text makes drawing do nothing
 * and measuring fail.
 */
#include "layer/TextLayer.h"

#include <cmath>

#include "layer/ContentDraw.h"
#include "render/BMFont.h"
#include "render/Graphics.h"

namespace layer {

TextLayer::TextLayer() = default;

TextLayer::TextLayer(const resource::ResPtr<render::Font>& font, const std::wstring& text)
    : mFont(font), mText(text)
{
    mContentBBoxEnabled = true;
}

TextLayer::TextLayer(const resource::ResPtr<render::BMFont>& font, const std::wstring& text, float maxWidth,
                     float indent, render::EJustification justification, bool perLetterJustify)
    : mFont(font.Share<render::Font>()), mText(text)
{
    mDrawInfo.mMaxWidth = maxWidth;
    mDrawInfo.mFirstLineIndent = indent;
    mDrawInfo.mJustification = justification;
    mDrawInfo.mPerLetterJustify = perLetterJustify;
    mContentBBoxEnabled = true;
    mContentBBoxValid = false;
}

TextLayer::~TextLayer() = default;

render::FontDrawInfo TextLayer::EffectiveDrawInfo() const
{
    render::FontDrawInfo info = mDrawInfo;
    info.mWidestLineWidth = mWidestLineFlag;
    return info;
}

ZUResultEnum TextLayer::Draw(render::Graphics* graphics)
{
    if (!mFont || mText.empty() || graphics == nullptr)
        return 0;
    ContentDraw frame(graphics, *this, mAdditiveBlend ? render::BLEND_ADDITIVE : render::BLEND_ALPHA);
    render::Font* previous = graphics->mFont;
    graphics->mFont = mFont.Get();
    {
        render::DrawUntransformedParam<render::DrawTextParam> draw = graphics->WriteString(mText);
        draw->mDrawInfo = EffectiveDrawInfo();
        draw->mAlignX = mHAlign;
        draw->mAlignY = mVAlign;
    }
    // The inner scope has already ended the write's parameter object, so the font changes back
    // only afterwards; a null previous font is not put back.
    if (previous != nullptr)
        graphics->mFont = previous;
    return 0;
}

bool TextLayer::MeasureText(math::BBox& box)
{
    box = math::BBox();
    if (!mFont || mText.empty())
        return false;
    {
        render::DrawUntransformedParam<render::DrawTextParam> measure = mFont->GetStringExt(mText);
        measure->mDrawInfo = EffectiveDrawInfo();
        measure->mAlignX = mHAlign;
        measure->mAlignY = mVAlign;
        // Filled by the time the scope closes, as the box is tested right after it.
        measure->mBoxOut = &box;
    }
    return !IsEmpty(box);
}

void TextLayer::UpdateContentBBox()
{
    // The result can be ignored: MeasureText resets the box first, so a failure leaves the empty
    // box.
    MeasureText(mContentBBox);
}

bool TextLayer::DoHitTest2D(const math::Point3&)
{
    return true;
}

void TextLayer::SetIntDrawCoords()
{
    math::BBox box;
    if (!MeasureText(box))
        return;
    // With min.x = 0.3 and position 10.5, floor(10.8) - 0.3 gives 9.7, and the text starts at 9.7
    // + 0.3 = 10.
    const float mx = box.min.x;
    const float my = box.min.y;
    // Marks the transform only when a coordinate really moves.
    SetPosition(math::Point3(std::floor(mx + mPosition.x) - mx, std::floor(my + mPosition.y) - my, mPosition.z));
}

} // namespace layer

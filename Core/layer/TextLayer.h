#pragma once
// Draws a wide string with a font; its content box is the measured text
// block, which is also its hit area. Users set the text, font, layout and
// alignment directly and then clear mContentBBoxValid.
#include <string>

#include "Resource/ResPtr.h"
#include "layer/Layer.h"
#include "render/Font.h"

namespace render {
class BMFont;
}

namespace layer {

class TextLayer : public Layer
{
public:
    // Vertical alignment beyond the image ones: the first line's baseline
    // lies on the origin.
    enum : int
    {
        ALIGN_BASELINE = 3,
    };

    // No font, no text; the content box stays disabled.
    TextLayer();
    // Shares the font; the content box is enabled but left valid, so the
    // creator marks it stale once alignment and layout are set.
    TextLayer(const resource::ResPtr<render::Font>& font, const std::wstring& text);
    // Shares the font and sets four layout options; the content box is
    // enabled and stale.
    TextLayer(const resource::ResPtr<render::BMFont>& font, const std::wstring& text, float maxWidth, float indent,
              render::EJustification justification, bool perLetterJustify);
    ~TextLayer() override;

    ZUResultEnum Draw(render::Graphics* graphics) override;
    void UpdateContentBBox() override;
    // The content box is the hit area.
    bool DoHitTest2D(const math::Point3& local) override;

    // Moves the layer so that the text starts on whole pixels; scale and
    // rotation are not taken into account.
    void SetIntDrawCoords();

    resource::ResPtr<render::Font> mFont;
    std::wstring mText;
    render::FontDrawInfo mDrawInfo;
    int mHAlign = 0;
    int mVAlign = 0;
    // Stands in for mDrawInfo's widest-line flag in every draw and measure.
    bool mWidestLineFlag = false;

private:
    // The text block in local space; false without font or text.
    bool MeasureText(math::BBox& box);
    render::FontDrawInfo EffectiveDrawInfo() const;
};

} // namespace layer

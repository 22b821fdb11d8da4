#pragma once
// The font interface: line metrics, and one operation that lays out,
// measures and draws a wide string. A font is a managed resource; users get
// it from the resource manager, set its renderer and load it.
#include <string>

#include "Resource/Resource.h"
#include "base/ZUResultEnum.h"
#include "render/DrawParam.h"
#include "render/DrawTextParam.h"
#include "render/FontDrawInfo.h"

namespace render {

class Graphics;

class Font : public resource::Resource
{
public:
    Font() = default;
    ~Font() override = default;

    // From the top of a line to the baseline.
    virtual float GetAscent() const { return mAscent; }
    virtual float GetDescent() const { return mHeight - mAscent; }
    // The height of one line.
    virtual float GetHeight() const { return mHeight; }
    // The line advance.
    virtual float GetLineSpacing() const { return mHeight + mLineSpacingOffset; }
    virtual float GetLineSpacingOffset() const { return mLineSpacingOffset; }

    // Lays text out with info; with g draws it through g (param aligns and
    // transforms the glyphs; null leaves them untransformed), and with out
    // reports the block size. Neither g nor out: nothing to do.
    virtual ZUResultEnum DrawString(Graphics* g, DrawTextParam* param, const std::wstring& text, FontDrawInfo& info,
                                    FontOutputInfo* out) = 0;
    virtual bool IsCharacterAvail(wchar_t c) = 0;

    // Measuring without a context: when the returned pending draw ends, the
    // block size reaches the outputs the caller set on it.
    DrawUntransformedParam<DrawTextParam> GetStringExt(const std::wstring& text);
    DrawUntransformedParam<DrawTextParam> GetWrappedExt(const std::wstring& text, float width);
    DrawUntransformedParam<DrawTextParam> GetParagraphsExt(const std::wstring& text, float width, float indent,
                                                           EJustification justification, bool perLetter);

    float mAscent = 0.0f;
    float mHeight = 0.0f;
    float mLineSpacingOffset = 0.0f;
};

} // namespace render

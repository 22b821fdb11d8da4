#include "render/Font.h"

namespace render {

DrawUntransformedParam<DrawTextParam> Font::GetStringExt(const std::wstring& text)
{
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, text));
}

DrawUntransformedParam<DrawTextParam> Font::GetWrappedExt(const std::wstring& text, float width)
{
    DrawTextParam param(this, text);
    param.mDrawInfo.mMaxWidth = width;
    return DrawUntransformedParam<DrawTextParam>(param);
}

DrawUntransformedParam<DrawTextParam> Font::GetParagraphsExt(const std::wstring& text, float width, float indent,
                                                             EJustification justification, bool perLetter)
{
    DrawTextParam param(this, text);
    param.mDrawInfo.mMaxWidth = width;
    param.mDrawInfo.mFirstLineIndent = indent;
    param.mDrawInfo.mJustification = justification;
    param.mDrawInfo.mPerLetterJustify = perLetter;
    return DrawUntransformedParam<DrawTextParam>(param);
}

} // namespace render

/*
 * Builds pending measurements from a text parameter that has this font but no context. Layout
 * options are set on the parameter before it is wrapped, so the pending draw starts with them and
 * needs no later layout call.
 */
#include "render/Font.h"

namespace render {

DrawUntransformedParam<DrawTextParam> Font::GetStringExt(const std::wstring& text)
{
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, text));
}

DrawUntransformedParam<DrawTextParam> Font::GetWrappedExt(const std::wstring& text, float width)
{
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, text).Wrapped(width));
}

DrawUntransformedParam<DrawTextParam> Font::GetParagraphsExt(const std::wstring& text, float width, float indent,
                                                             EJustification justification, bool perLetter)
{
    return DrawUntransformedParam<DrawTextParam>(
        DrawTextParam(this, text).Paragraphs(width, indent, justification, perLetter));
}

} // namespace render

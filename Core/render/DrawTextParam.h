#pragma once
// A wide string laid out and drawn by a font. The font writes glyph quads
// in its own space (x right from 0, y down from the top of the first line);
// this parameter aligns the block and applies the pending draw's and the
// context's transforms to them.
#include <string>

#include "base/ZUResultEnum.h"
#include "render/FontDrawInfo.h"
#include "render/GraphicsFriend.h"

namespace math {
struct BBox;
}

namespace render {

class DrawParam;
class Font;

class DrawTextParam : public GraphicsFriend
{
public:
    enum : int
    {
        ALIGN_START = 0, // block left or top at 0
        ALIGN_END = 1,   // block right or bottom at 0
        ALIGN_CENTER = 2,
        ALIGN_BASELINE = 3 // vertical only: the first line's baseline at 0
    };

    // Bound to g, with g's font. The string must outlive the statement.
    DrawTextParam(Graphics* g, const std::wstring& text);
    // Unbound: the font measures with it.
    DrawTextParam(Font* font, const std::wstring& text);
    // Keeps the string, font, layout, alignment and the caller's outputs;
    // the block size and the outer draw start afresh.
    DrawTextParam(const DrawTextParam& o);
    DrawTextParam& operator=(const DrawTextParam&) = delete;

    // Layout options of the wrapped and the paragraph forms.
    DrawTextParam& Wrapped(float width);
    DrawTextParam& Paragraphs(float width, float indent, EJustification justification, bool perLetter);

    ZUResultEnum DoDraw(DrawParam* outer);
    // Block alignment, the outer draw's transform and the context's; the
    // half-pixel step is left to the font.
    ZUResultEnum TransformTextVerts(void* verts, const tagVertexTypeInfo& type, unsigned count);

    const std::wstring* mText;
    Font* mFont;
    FontDrawInfo mDrawInfo;
    int mAlignX = ALIGN_START;
    int mAlignY = ALIGN_START;
    FontOutputInfo mOutput;
    DrawParam* mOuterParam = nullptr;
    float* mWidthOut = nullptr;
    float* mHeightOut = nullptr;
    math::BBox* mBoxOut = nullptr; // the transformed block
};

} // namespace render

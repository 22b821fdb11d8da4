#pragma once
// A font for text layout checks: every character 10 pixels wide, lines 20
// high, and each draw reports where its block's top-left corner lands and
// how it was aligned. Draws nothing.
#include "math/Point4.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/VertexTypes.h"

#include <string>
#include <vector>

namespace td_test {

class FixedFont : public render::Font
{
public:
    static constexpr float kAdvance = 10.0f;
    static constexpr float kLineHeight = 20.0f;

    struct Draw
    {
        std::wstring text;
        int alignX, alignY;
        float x, y;
    };

    ZUResultEnum RemoveFromManager() override { return 0; }
    ZUResultEnum DoLoad() override { return 0; }
    ZUResultEnum DoUnLoad() override { return 0; }
    bool IsCharacterAvail(wchar_t c) override { return missingGlyphs.find(c) == std::wstring::npos; }

    ZUResultEnum DrawString(render::Graphics* g, render::DrawTextParam* param, const std::wstring& text,
                            render::FontDrawInfo&, render::FontOutputInfo* out) override
    {
        if (out) {
            out->mWidth = kAdvance * static_cast<float>(text.size());
            out->mHeight = kLineHeight;
        }
        if (g && param) {
            render::SVertex2D corner{};
            corner.pos = math::Point4(0.0f, 0.0f, 0.0f, 1.0f);
            param->TransformTextVerts(&corner, render::SVertex2D::mTypeInfo, 1);
            draws.push_back({text, param->mAlignX, param->mAlignY, corner.pos.x, corner.pos.y});
        }
        return 0;
    }

    std::vector<Draw> draws;
    // Characters the font has no glyph for.
    std::wstring missingGlyphs;
};

} // namespace td_test

#pragma once
// The enemies' textured shader: the default multiply shader with a second
// colour, "color2", that every pixel is multiplied by as well. An enemy hands
// its prototype's fill colour to it, so one sprite serves tinted variants;
// white leaves the sprite as drawn.
#include "math/Point4.h"
#include "render/Shader.h"

class TMobShader : public render::ShaderTextured
{
public:
    // The shader's name: the folder of its "VS.hlsl" and "PS.hlsl".
    static const wchar_t* const kName;

    TMobShader() = default;
    ~TMobShader() override = default;

    // "color2" of the pixel stage, then the textured shader's variables; 1
    // when the program has no "color2".
    ZUResultEnum SetupVars() override;
    // The colour for the next draws; the variable is marked changed only when
    // the value differs. Nothing without a loaded program.
    void setColor2(const math::Point4& color);

    // Owned by the program; null until SetupVars.
    render::ShaderScalarVariable<math::Point4, true>* mColor2 = nullptr;
};

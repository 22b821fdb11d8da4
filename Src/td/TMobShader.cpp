/*
 * Looks up the second colour's variable during setup and afterwards writes to it only when the
 * colour differs.
 */
#include "td/TMobShader.h"

const wchar_t* const TMobShader::kName = L"td/Shaders/MobShader/OSX/";

ZUResultEnum TMobShader::SetupVars()
{
    // Cleared first, so an early return leaves no pointer into an earlier program.
    mColor2 = nullptr;
    if (mImpl == nullptr)
        return 1;
    if (const ZUResultEnum result = mImpl->GetScalarVariableByName("color2", render::SHADER_PIXEL, mColor2))
        return result;
    return ShaderTextured::SetupVars();
}

void TMobShader::setColor2(const math::Point4& color)
{
    if (mColor2 == nullptr || mImpl == nullptr)
        return;
    const math::Point4& now = mColor2->GetValue();
    if (now.x != color.x || now.y != color.y || now.z != color.z || now.w != color.w)
        mColor2->SetValue(color);
}

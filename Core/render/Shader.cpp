/*
 * Ties a shader resource to the back-end program it holds. Loading reads the two sources, has the
 * renderer build a program from them and then looks up the variables that the setters write to. A
 * renderer must be set before loading. The variables belong to the program, so the pointers kept
 * here must not outlive it.
 */
#include "render/Shader.h"

#include "file/FileUtils.h"

namespace render {

Shader::Shader() = default;

Shader::Shader(ShaderImpl* program, Render* render) : mRender(render), mImpl(program)
{
    // SetupVars does not run here, so the projection setter returns 1 until someone calls it.
    mLoaded = true;
}

Shader::~Shader() = default;

ZUResultEnum Shader::RemoveFromManager()
{
    return resource::ResourceManager::RemoveFromManagerOf<Shader>(this);
}

ZUResultEnum Shader::InitShader(Render* render)
{
    if (!render)
        return 1;
    mRender = render;
    return 0;
}

ZUResultEnum Shader::DoLoad()
{
    if (!mRender)
        return 1;
    const std::string vertexSource = file::GetFileAsString(mName + VERTEX_SUFFIX, nullptr);
    const std::string pixelSource = file::GetFileAsString(mName + PIXEL_SUFFIX, nullptr);
    // A reload drops the old program before the new one is built; if creation fails, the shader
    // holds none.
    FreeProgram();
    ShaderImpl* program = nullptr;
    const ZUResultEnum created = mRender->CreateShaderImpl(vertexSource, pixelSource, program);
    if (created != 0)
        return created;
    if (!program)
        return 1;
    mImpl = program;
    // SetupVars is virtual and reads mImpl, which must therefore be set first. A textured shader
    // also looks up its texture variable here, and a missing variable fails the load.
    const ZUResultEnum result = SetupVars();
    if (result != 0)
    {
        // Not loaded: keep no half-built program that a later load would leak.
        FreeProgram();
        return result;
    }
    return 0;
}

ZUResultEnum Shader::DoUnLoad()
{
    FreeProgram();
    return 0;
}

void Shader::FreeProgram()
{
    if (!mImpl)
        return;
    ShaderImpl* program = mImpl;
    // Both members are cleared before the deletion, since mProjVar points into the program.
    mImpl = nullptr;
    mProjVar = nullptr;
    DeleteGpuObject(program);
}

ZUResultEnum Shader::SetupVars()
{
    mProjVar = nullptr;
    if (!mImpl)
        return 1;
    return mImpl->GetScalarPointerByName<math::Matrix4, true>(mProjName, SHADER_VERTEX, mProjVar);
}

ZUResultEnum Shader::SetProjectionMatrixPtr(const math::Matrix4* matrix)
{
    if (!mImpl || !mProjVar)
        return 1;
    if (mProjVar->GetPointer() != matrix)
        mProjVar->SetPointer(matrix);
    return 0;
}

ZUResultEnum Shader::WriteToStream(base::Stream* stream)
{
    return mImpl ? mImpl->WriteToStream(stream) : 1;
}

ZUResultEnum Shader::ReadFromStreamAndApply(base::Stream* stream)
{
    return mImpl ? mImpl->ReadFromStreamAndApply(stream) : 1;
}

ZUResultEnum ShaderTextured::DoUnLoad()
{
    // The variable dies with the program that the base unload frees.
    mTextureVar = nullptr;
    return Shader::DoUnLoad();
}

ZUResultEnum ShaderTextured::SetupVars()
{
    mTextureVar = nullptr;
    // The base goes first because it rejects a null program, which the lookup below relies on.
    const ZUResultEnum result = Shader::SetupVars();
    if (result != 0)
        return result;
    return mImpl->GetTextureVariableByName<true>(mTextureName, mTextureVar);
}

ZUResultEnum ShaderTextured::SetTexture(Texture* texture)
{
    if (!mImpl || !mTextureVar)
        return 1;
    if (mTextureVar->GetTexture() != texture)
        mTextureVar->SetTexture(texture);
    return 0;
}

} // namespace render

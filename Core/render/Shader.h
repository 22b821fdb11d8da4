#pragma once
// Shader resources. A shader's name is a path prefix: its vertex program is
// name + "VS.hlsl" and its pixel program name + "PS.hlsl", handed unchanged
// to the back end. Every shader has the projection variable "Proj";
// textured shaders add the texture variable "TextureSampler".
#include <string>

#include "Resource/ResourceManager.h"
#include "Resource/Resource.h"
#include "math/Matrix4.h"
#include "render/Render.h"
#include "render/ShaderImpl.h"

namespace render {

class Shader : public resource::Resource
{
public:
    // No renderer, no program: as the resource manager makes it.
    Shader();
    // Wraps a program the back end has built; counts as loaded.
    Shader(ShaderImpl* program, Render* render);
    // The program is freed by unloading, which happens before deletion.
    ~Shader() override;

    ZUResultEnum RemoveFromManager() override;
    ZUResultEnum DoLoad() override;
    ZUResultEnum DoUnLoad() override;
    virtual ZUResultEnum SetupVars();

    // 1 for a null renderer.
    ZUResultEnum InitShader(Render* render);
    // Marks the projection variable only when the pointer changes; the
    // matrix is read when the frame is replayed.
    ZUResultEnum SetProjectionMatrixPtr(const math::Matrix4* matrix);
    ZUResultEnum WriteToStream(base::Stream* stream);
    ZUResultEnum ReadFromStreamAndApply(base::Stream* stream);

    ShaderImpl* GetImpl() const { return mImpl; }
    Render* GetRender() const { return mRender; }

    static constexpr const wchar_t* VERTEX_SUFFIX = L"VS.hlsl";
    static constexpr const wchar_t* PIXEL_SUFFIX = L"PS.hlsl";

    Render* mRender = nullptr;
    ShaderImpl* mImpl = nullptr;
    std::string mProjName = "Proj";
    ShaderScalarPointer<math::Matrix4, true>* mProjVar = nullptr; // owned by the program

protected:
    // Frees the program (after the replay of any frame that recorded it).
    void FreeProgram();
};

class ShaderTextured : public Shader
{
public:
    ShaderTextured() = default;
    ShaderTextured(ShaderImpl* program, Render* render) : Shader(program, render) {}

    ZUResultEnum DoUnLoad() override;
    ZUResultEnum SetupVars() override;

    // Marks the texture variable only when the texture changes.
    ZUResultEnum SetTexture(Texture* texture);
    // The texture that holds the image's pixels (the atlas's, for an atlas
    // member); defined with the images (render/RenderImages.cpp).
    ZUResultEnum SetImage(Image* image);

    std::string mTextureName = "TextureSampler";
    ShaderTextureVariable<true>* mTextureVar = nullptr; // owned by the program
};

template <typename T> ZUResultEnum Render::GetShader(const std::wstring& name, resource::ResPtr<T>& out)
{
    resource::ResPtr<T> shader = resource::ResourceManager::Instance()->template Get<T>(name);
    if (!shader)
        return 1;
    ZUResultEnum result = shader->InitShader(this);
    if (result != 0)
        return result;
    result = shader->Load();
    if (result != 0)
        return result;
    out = shader;
    return 0;
}

} // namespace render

#pragma once
// A GLSL program linked from a vertex and a fragment source, and the
// variables through which the shader resources reach its uniforms. The
// sources are GLSL 1.10 without a version line, reading the fixed-function
// built-ins (gl_Vertex, gl_Color, gl_SecondaryColor, gl_MultiTexCoord0), so
// they need a compatibility context. Every sampler uses texture unit 0.
// Here over OpenGL through Mesa; the OSX suffix is a name only. Main thread
// only, with the window's context current.
#include "render/ShaderImpl.h"

#include <string>

namespace render {

class RenderOSX;

class ShaderImplOSX : public ShaderImpl
{
public:
    // The built-in programs: flat vertex colour; vertex colour times the
    // texture; and the tint, where the secondary colour's red and green
    // weigh the vertex colour against the texture's (alpha always multiplies).
    static const char* const kGeomVertexSource;
    static const char* const kGeomPixelSource;
    static const char* const kTexMultVertexSource;
    static const char* const kTexMultPixelSource;
    static const char* const kTexTintVertexSource;
    static const char* const kTexTintPixelSource;

    explicit ShaderImplOSX(RenderOSX* render);
    // Deletes the program.
    ~ShaderImplOSX() override;

    // 0 when both sources compile and the program links. A failed build
    // deletes what it made and logs nothing.
    ZUResultEnum Init(const std::string& vertexSource, const std::string& pixelSource);
    // Compile the stored source into a new shader object.
    ZUResultEnum CreateVertexShader(const std::string& unused, unsigned& shader);
    ZUResultEnum CreatePixelShader(const std::string& unused, unsigned& shader);

    ZUResultEnum InitVolatileData() override;
    ZUResultEnum FreeVolatileData() override { return 0; }
    ZUResultEnum OnSet() override { return 0; }
    // The core records every value again the next time the program is used.
    ZUResultEnum OnUnset() override;
    // Null when the linked program has no active uniform of that name.
    ShaderScalarVariableImpl* CreateScalarVariableImplByName(const std::string& name, EShaderType stage) override;
    ShaderTextureVariableImpl* CreateTextureVariableImplByName(const std::string& name) override;

    unsigned GetProgram() const { return mProgram; }

private:
    ZUResultEnum Compile(unsigned type, const std::string& source, unsigned& shader);

    RenderOSX* mRenderOSX;
    unsigned mProgram = 0;
    std::string mVertexSource;
    std::string mPixelSource;
};

class ShaderScalarVariableImplOSX : public ShaderScalarVariableImpl
{
public:
    ShaderScalarVariableImplOSX(ShaderImplOSX* owner, EShaderType stage, const std::string& name);
    // Looks the uniform up; -1 when there is none.
    int Locate();

    ZUResultEnum ApplyToShader(float v) override;
    ZUResultEnum ApplyToShader(const math::Point2<float>& v) override;
    ZUResultEnum ApplyToShader(const math::Point3& v) override;
    ZUResultEnum ApplyToShader(const math::Point4& v) override;
    // Uploaded as stored: the row-major, row-vector matrix read column by
    // column is the one the sources' Proj * position needs.
    ZUResultEnum ApplyToShader(const math::Matrix4& v) override;

private:
    ShaderImplOSX* mOwner;
    // GLSL uniforms belong to the program; the stage is kept, not used.
    [[maybe_unused]] EShaderType mStage;
    std::string mName;
    int mLocation = -1;
};

class ShaderTextureVariableImplOSX : public ShaderTextureVariableImpl
{
public:
    ShaderTextureVariableImplOSX(ShaderImplOSX* owner, const std::string& name);
    int Locate();

    // Binds the texture on unit 0; a null texture unbinds it.
    ZUResultEnum ApplyToShader(Texture* texture) override;

private:
    ShaderImplOSX* mOwner;
    std::string mName;
    unsigned mTextureUnit = 0;
    int mLocation = -1;
};

} // namespace render

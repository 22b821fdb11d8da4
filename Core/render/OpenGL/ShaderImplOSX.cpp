/*
 * Builds GLSL programs and feeds their uniforms. Init compiles the two stored sources, links them
 * and keeps the program only when the link succeeds. The core then asks for variables by name;
 * each looks its location up once in that program and is handed out only when the lookup finds
 * one. At replay the ApplyToShader calls write to whichever program is current, so the owner's
 * program has to be in use first. The texture variable also changes the active unit and its
 * binding, state shared with the texture code.
 */
#include "render/OpenGL/ShaderImplOSX.h"

#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/OpenGL/TextureOSX.h"

#include "base/Log.h"
#include "base/StringConvert.h"

#include "math/Matrix4.h"
#include "math/Point2.h"
#include "math/Point3.h"
#include "math/Point4.h"

#include <cstring>
#include <memory>

namespace render {

// Each source opens with a GLSL comment that ends at its \n; without that newline the comment
// would swallow the declaration after it. Proj and TextureSampler are looked up by these exact
// spellings.
const char* const ShaderImplOSX::kGeomVertexSource =
    "//gOSXVertexShaderGeomText\nuniform mat4 Proj;\nvarying vec4 colorVarying;\nvoid main()\n{\n    gl_Position = "
    "Proj * gl_Vertex;\n    colorVarying = gl_Color;\n}";
const char* const ShaderImplOSX::kGeomPixelSource =
    "//gOSXPixelShaderGeomText\nvarying vec4 colorVarying;\nvoid main()\n{\n   gl_FragColor = colorVarying;\n}\n";
const char* const ShaderImplOSX::kTexMultVertexSource =
    "//gOSXVertexShaderTexturedMultText\nuniform mat4 Proj;\nvarying vec4 colorVarying;\nvoid main()\n{\n\tgl_Position "
    "= Proj * gl_Vertex;\n   gl_TexCoord[0] = gl_MultiTexCoord0;\n\tcolorVarying = gl_Color;\n}\n";
const char* const ShaderImplOSX::kTexMultPixelSource =
    "//gOSXPixelShaderTexturedMultText\nvarying vec4 colorVarying;\nuniform sampler2D TextureSampler;\nvoid main "
    "(void)\n{\n\tgl_FragColor = colorVarying*texture2D(TextureSampler, gl_TexCoord[0].st);\n}\n";
const char* const ShaderImplOSX::kTexTintVertexSource =
    "//gOSXVertexShaderTexturedTintText\nuniform mat4 Proj;\nvarying vec4 colorVarying;\nvarying vec4 "
    "tintVarying;\nvoid main()\n{\n\tgl_Position = Proj * gl_Vertex;\n\tcolorVarying = gl_Color;\n\ttintVarying = "
    "gl_SecondaryColor;\n   gl_TexCoord[0] = gl_MultiTexCoord0;\n}\n";
// With vertex colour (1, 0, 0), texel (0.5, 0.5, 0.5) and tint x = y = 0.5, the result is (0.75,
// 0.25, 0.25). Tint (0, 1) gives the texel's own colour, tint (1, 0) the plain vertex colour.
const char* const ShaderImplOSX::kTexTintPixelSource =
    "//gOSXPixelShaderTexturedTintText\nvarying vec4 colorVarying;\nvarying vec4 tintVarying;\nuniform sampler2D "
    "TextureSampler;\nvoid main (void)\n{\n\tvec4 t = texture2D(TextureSampler, "
    "vec2(gl_TexCoord[0]));\n\tgl_FragColor.rgb = t.rgb*tintVarying.y + "
    "colorVarying.rgb*tintVarying.x;\n\tgl_FragColor.a = t.a*colorVarying.a;\n}\n";

ShaderImplOSX::ShaderImplOSX(RenderOSX* render) : ShaderImpl(render), mRenderOSX(render) {}

ShaderImplOSX::~ShaderImplOSX()
{
    // An object whose Init never succeeded holds 0 and makes no GL call here.
    if (mProgram != 0)
        glDeleteProgram(mProgram);
}

// On success the caller owns the new shader object and must delete it; on failure the object is
// already deleted, shader is 0 and the compiler's message has been logged.
ZUResultEnum ShaderImplOSX::Compile(unsigned type, const std::string& source, unsigned& shader)
{
    shader = glCreateShader(type);
    if (shader == 0)
        return 1;
    const GLchar* text = source.c_str();
    // Passing the length means GL does not look for a terminating null.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return 0;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    std::string log;
    if (logLength > 0) {
        log.assign(static_cast<std::size_t>(logLength), '\0');
        glGetShaderInfoLog(shader, logLength, nullptr, &log[0]);
        // GL's log length includes the terminating null: for the message "bad" it reports 4, the
        // buffer gets 4 characters, and this trims it back to 3.
        log.resize(std::strlen(log.c_str()));
    }
    LOG_LINE(L"OpenGL: the %s shader does not compile: %s") %
        std::wstring(type == GL_VERTEX_SHADER ? L"vertex" : L"pixel") % base::StringToWString(log, base::SE_UTF8);
    glDeleteShader(shader);
    shader = 0;
    return 1;
}

// The string argument is ignored; the source comes from mVertexSource, so that has to be filled
// before the call.
ZUResultEnum ShaderImplOSX::CreateVertexShader(const std::string&, unsigned& shader)
{
    return Compile(GL_VERTEX_SHADER, mVertexSource, shader);
}

ZUResultEnum ShaderImplOSX::CreatePixelShader(const std::string&, unsigned& shader)
{
    return Compile(GL_FRAGMENT_SHADER, mPixelSource, shader);
}

// Returns 0 with mProgram set, or 1 with mProgram still 0 and no shader objects left behind.
ZUResultEnum ShaderImplOSX::Init(const std::string& vertexSource, const std::string& pixelSource)
{
    if (mRenderOSX == nullptr) {
        LOG_LINE(L"OpenGL: a shader program without its renderer is not made");
        return 1;
    }
    // Stored before compiling, because the two Create functions read these members and not their
    // arguments.
    mVertexSource = vertexSource;
    mPixelSource = pixelSource;

    unsigned vertex = 0;
    unsigned pixel = 0;
    if (CreateVertexShader(mVertexSource, vertex) != 0)
        return 1;
    if (CreatePixelShader(mPixelSource, pixel) != 0) {
        // The vertex shader has compiled by now and no program owns it yet, so it has to be
        // deleted by hand.
        glDeleteShader(vertex);
        return 1;
    }
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vertex);
    glAttachShader(mProgram, pixel);
    glLinkProgram(mProgram);
    // Linked or not, the program no longer needs the shader objects.
    glDeleteShader(vertex);
    glDeleteShader(pixel);

    // Two stages that compile can still fail to link, for instance when a varying is declared with
    // different types, so this status is checked separately.
    GLint status = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return 0;
    GLint logLength = 0;
    glGetProgramiv(mProgram, GL_INFO_LOG_LENGTH, &logLength);
    std::string log;
    if (logLength > 0) {
        log.assign(static_cast<std::size_t>(logLength), '\0');
        glGetProgramInfoLog(mProgram, logLength, nullptr, &log[0]);
        log.resize(std::strlen(log.c_str()));
    }
    LOG_LINE(L"OpenGL: the shader program does not link: %s") % base::StringToWString(log, base::SE_UTF8);
    glDeleteProgram(mProgram);
    // Back to 0, so that Locate answers -1 and the destructor does not delete the name a second
    // time.
    mProgram = 0;
    return 1;
}

// Nothing is rebuilt: the program from Init stays, and the values are only marked for sending
// again.
ZUResultEnum ShaderImplOSX::InitVolatileData()
{
    SetAllVariablesChanged();
    return 0;
}

ZUResultEnum ShaderImplOSX::OnUnset()
{
    SetAllVariablesChanged();
    return 0;
}

// The stage plays no part in the lookup. A uniform that is declared but does not contribute to the
// output may be dropped by the GLSL compiler, and then gives null as well.
ShaderScalarVariableImpl* ShaderImplOSX::CreateScalarVariableImplByName(const std::string& name, EShaderType stage)
{
    std::unique_ptr<ShaderScalarVariableImplOSX> v(new ShaderScalarVariableImplOSX(this, stage, name));
    if (v->Locate() == -1)
        return nullptr;
    // Ownership passes to the caller; on the null path above the unique_ptr has deleted the
    // variable.
    return v.release();
}

// Asking the flat colour program for TextureSampler gives null, since its sources declare no
// sampler.
ShaderTextureVariableImpl* ShaderImplOSX::CreateTextureVariableImplByName(const std::string& name)
{
    std::unique_ptr<ShaderTextureVariableImplOSX> v(new ShaderTextureVariableImplOSX(this, name));
    if (v->Locate() == -1)
        return nullptr;
    return v.release();
}

ShaderScalarVariableImplOSX::ShaderScalarVariableImplOSX(ShaderImplOSX* owner, EShaderType stage,
                                                         const std::string& name)
    : mOwner(owner),
      mStage(stage),
      mName(name)
{
}

// The location holds for this one link of the program, so a relinked program would need a new
// lookup. Program 0 is answered with -1 without asking GL, which would raise an error.
int ShaderScalarVariableImplOSX::Locate()
{
    mLocation = mOwner->GetProgram() != 0 ? glGetUniformLocation(mOwner->GetProgram(), mName.c_str()) : -1;
    return mLocation;
}

// This and the overloads below write to the current program, not to mOwner's by name; calling them
// with another program in use would set that one's uniform at the same location.
ZUResultEnum ShaderScalarVariableImplOSX::ApplyToShader(float v)
{
    glUniform1f(mLocation, v);
    return 0;
}

ZUResultEnum ShaderScalarVariableImplOSX::ApplyToShader(const math::Point2<float>& v)
{
    const GLfloat values[] = {v.x, v.y};
    glUniform2fv(mLocation, 1, values);
    return 0;
}

ZUResultEnum ShaderScalarVariableImplOSX::ApplyToShader(const math::Point3& v)
{
    const GLfloat values[] = {v.x, v.y, v.z};
    glUniform3fv(mLocation, 1, values);
    return 0;
}

ZUResultEnum ShaderScalarVariableImplOSX::ApplyToShader(const math::Point4& v)
{
    const GLfloat values[] = {v.x, v.y, v.z, v.w};
    glUniform4fv(mLocation, 1, values);
    return 0;
}

ZUResultEnum ShaderScalarVariableImplOSX::ApplyToShader(const math::Matrix4& v)
{
    // GL_FALSE means no transpose: a translation stored in the fourth row, elements 12 to 14, is
    // read by GL as the fourth column, where Proj * gl_Vertex expects it.
    glUniformMatrix4fv(mLocation, 1, GL_FALSE, v.Data());
    return 0;
}

ShaderTextureVariableImplOSX::ShaderTextureVariableImplOSX(ShaderImplOSX* owner, const std::string& name)
    : mOwner(owner),
      mName(name)
{
}

int ShaderTextureVariableImplOSX::Locate()
{
    mLocation = mOwner->GetProgram() != 0 ? glGetUniformLocation(mOwner->GetProgram(), mName.c_str()) : -1;
    return mLocation;
}

ZUResultEnum ShaderTextureVariableImplOSX::ApplyToShader(Texture* texture)
{
    // The sampler takes the unit's index, 0, while glActiveTexture takes the enum GL_TEXTURE0 + 0;
    // mixing the two up breaks sampling.
    glUniform1i(mLocation, static_cast<GLint>(mTextureUnit));
    // Has to precede the bind, which acts on the active unit.
    glActiveTexture(GL_TEXTURE0 + mTextureUnit);
    glBindTexture(GL_TEXTURE_2D, texture != nullptr ? RenderOSX::CastTexture(texture)->GetGLTexture() : 0);
    return 0;
}

} // namespace render

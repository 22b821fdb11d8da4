/*
 * Checks how a program turns its variables into a byte block and back, and how shaders are loaded
 * from pairs of source files. The block tests build a CpuProgram from uniform lines, set variables
 * and compare the bytes with a block put together by hand: one byte for the number of marked
 * variables, then for each of them its index byte and its value. The order in which variables are
 * created gives their indices. The ShaderFiles tests write sources to disk, load them by name
 * through the renderer and look at the resulting program, variables and reference counts.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingRender.h"
#include "TempDir.h"
#include "base/MemoryStream.h"
#include "render/Shader.h"

using namespace render;
using testing_render::CpuProgram;
using testing_render::RecordingRender;

namespace {

// Copies from the start of the stream to its position, which after a write is the end of the data.
// Call it before seeking back, or the result is empty.
std::vector<unsigned char> Bytes(base::MemoryStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetPosition());
}

// Adds the raw bytes of value, so T must be trivially copyable. Given a pointer it adds the
// address, not what is pointed to, which is what the block holds for matrices and textures.
template <typename T>
void Append(std::vector<unsigned char>& bytes, const T& value)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// A shader type of the game's kind: one more variable, set up first.
class ColorShader : public ShaderTextured
{
public:
    // Creates color2 before the base class creates its own variables, which gives it index 0. The
    // pointer is cleared first, so a failed setup does not leave it pointing to a variable of an
    // earlier program.
    ZUResultEnum SetupVars() override
    {
        mColorVar = nullptr;
        if (!mImpl || mImpl->GetScalarVariableByName("color2", SHADER_PIXEL, mColorVar) != 0)
            return 1;
        return ShaderTextured::SetupVars();
    }
    ShaderScalarVariable<math::Point4, true>* mColorVar = nullptr;
};

// A program's first three variables: a vec4, a matrix pointer, a sampler.
struct ThreeVariables
{
    ShaderScalarVariable<math::Point4, true>* a = nullptr;
    ShaderScalarPointer<math::Matrix4, true>* m = nullptr;
    ShaderTextureVariable<true>* s = nullptr;
};

// The order of the calls fixes the indices the tests rely on: a is 0, m is 1, s is 2. A failed
// ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void MakeThreeVariables(CpuProgram& program, ThreeVariables& out)
{
    ASSERT_EQ(program.GetScalarVariableByName("a", SHADER_PIXEL, out.a), 0);
    ASSERT_EQ(program.GetScalarPointerByName("m", SHADER_VERTEX, out.m), 0);
    ASSERT_EQ(program.GetTextureVariableByName("s", out.s), 0);
}

} // namespace

TEST(Shader, VariableBlockBytes)
{
    RecordingRender r;
    CpuProgram program(&r, "uniform vec4 a;\nuniform mat4 m;\n", "uniform sampler2D s;\n");
    ThreeVariables v;
    ASSERT_NO_FATAL_FAILURE(MakeThreeVariables(program, v));
    ShaderScalarVariable<math::Point4, true>* a = v.a;
    ShaderScalarPointer<math::Matrix4, true>* m = v.m;
    ShaderTextureVariable<true>* s = v.s;
    const math::Point4 colour(1, 0.5f, 0.25f, 1);
    const math::Matrix4 matrix;
    Texture* texture = nullptr;
    r.CreateTexture(texture);
    a->SetValue(colour);
    m->SetPointer(&matrix);
    s->SetTexture(texture);

    base::MemoryStream stream;
    ASSERT_EQ(program.WriteToStream(&stream), 0);
    std::vector<unsigned char> expected = {3, 0};
    Append(expected, colour);
    expected.push_back(1);
    // The matrix goes in as its address, so it has to stay alive until the block is applied.
    Append(expected, static_cast<const math::Matrix4*>(&matrix));
    expected.push_back(2);
    Append(expected, texture);
    EXPECT_EQ(Bytes(stream), expected);
    EXPECT_FALSE(program.mChanged);
    EXPECT_TRUE(a->mChanged); // a variable's own flag stays set

    // Read back and applied in index order.
    stream.Seek(0, base::SEEK_OFFSET_BEGIN);
    r.Name(&matrix, "matrix");
    ASSERT_EQ(program.ReadFromStreamAndApply(&stream), 0);
    EXPECT_EQ(r.mReplay, (std::vector<std::string>{"Apply a=(1,0.5,0.25,1)", "Apply m=matrix[1]", "Apply s=tex0"}));

    // A bad index or a short block stops the replay.
    const unsigned char badIndex[] = {1, 7};
    // One variable is announced, with index 7, but the program has only indices 0 to 2.
    base::MemoryStream bad(badIndex, sizeof(badIndex));
    EXPECT_EQ(program.ReadFromStreamAndApply(&bad), 1);
    const unsigned char shortBlock[] = {1, 0, 9};
    base::MemoryStream cut(shortBlock, sizeof(shortBlock));
    EXPECT_EQ(program.ReadFromStreamAndApply(&cut), 1);

    // Unknown names give nothing and leave out untouched.
    ShaderScalarVariable<math::Point4, true>* missing = a;
    EXPECT_EQ(program.GetScalarVariableByName("nope", SHADER_PIXEL, missing), 1);
    EXPECT_EQ(missing, a);
    DeleteGpuObject(texture);
}

TEST(Shader, TheVariableBlockFollowsEveryChange)
{
    // The program keeps its block and puts a new value into it in place: the
    // block it gives is the one it would write from scratch, after each kind
    // of change.
    RecordingRender r;
    CpuProgram program(&r, "uniform vec4 a;\nuniform mat4 m;\n", "uniform sampler2D s;\nuniform vec4 b;\n");
    ThreeVariables v;
    ASSERT_NO_FATAL_FAILURE(MakeThreeVariables(program, v));
    ShaderScalarVariable<math::Point4, true>* a = v.a;
    ShaderScalarPointer<math::Matrix4, true>* m = v.m;
    ShaderTextureVariable<true>* s = v.s;
    const math::Matrix4 first;
    const math::Matrix4 second;
    Texture* one = nullptr;
    Texture* two = nullptr;
    r.CreateTexture(one);
    r.CreateTexture(two);
    a->SetValue(math::Point4(1, 2, 3, 4));
    m->SetPointer(&first);
    s->SetTexture(one);
    ASSERT_NE(program.TakeVariableBlock(), nullptr);

    // Each variable's marked state and value, in index order.
    struct Expected
    {
        bool a, m, s;
        math::Point4 colour;
        const math::Matrix4* matrix;
        Texture* texture;
    };
    // Builds the expected block from scratch. With m unmarked the count byte is 2 and the rest is
    // index 0, the colour, index 2, the texture: indices keep their numbers when a variable is
    // left out.
    auto block = [](const Expected& e) {
        std::vector<unsigned char> bytes = {static_cast<unsigned char>(int(e.a) + int(e.m) + int(e.s))};
        if (e.a) {
            bytes.push_back(0);
            Append(bytes, e.colour);
        }
        if (e.m) {
            bytes.push_back(1);
            Append(bytes, e.matrix);
        }
        if (e.s) {
            bytes.push_back(2);
            Append(bytes, e.texture);
        }
        return bytes;
    };
    // The steps run in array order and each builds on the one before, so expected is the whole
    // state after the step. Moving or dropping a step changes what the later ones must expect.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        Expected expected;
    };
    const math::Point4 colour(1, 2, 3, 4);
    const math::Point4 other(0.5f, 0, 0, 1);
    ShaderScalarVariable<math::Point4, true>* b = nullptr;
    const Step steps[] = {
        {"another texture", [&] { s->SetTexture(two); }, {true, true, true, colour, &first, two}},
        {"a value in the middle", [&] { m->SetPointer(&second); }, {true, true, true, colour, &second, two}},
        {"the first value", [&] { a->SetValue(other); }, {true, true, true, other, &second, two}},
        {"a variable unmarked", [&] { m->SetChanged(false); }, {true, false, true, other, &second, two}},
        {"a value after the unmarked one", [&] { s->SetTexture(one); }, {true, false, true, other, &second, one}},
        {"the unmarked variable set again", [&] { m->SetPointer(&first); }, {true, true, true, other, &first, one}},
        {"two values at once",
         [&] {
             a->SetValue(colour);
             s->SetTexture(two);
         },
         {true, true, true, colour, &first, two}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Unmarking a variable counts as a change as well, since it alters the block's layout.
        EXPECT_TRUE(program.mChanged);
        const std::vector<unsigned char>* taken = program.TakeVariableBlock();
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(*taken, block(step.expected));
        EXPECT_FALSE(program.mChanged);
        base::MemoryStream stream;
        // Taking the block cleared the program's flag, yet writing still gives the full block: the
        // variables' own flags decide what goes in.
        ASSERT_EQ(program.WriteToStream(&stream), 0);
        EXPECT_EQ(Bytes(stream), block(step.expected));
    }

    // A variable made after the block was laid out joins it.
    ASSERT_EQ(program.GetScalarVariableByName("b", SHADER_PIXEL, b), 0);
    b->SetValue(other);
    // The first three entries stay as they were; only the count byte goes from 3 to 4 and the new
    // variable is added with index 3.
    std::vector<unsigned char> expected = block({true, true, true, colour, &first, two});
    expected[0] = 4;
    expected.push_back(3);
    Append(expected, other);
    const std::vector<unsigned char>* taken = program.TakeVariableBlock();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, expected);
    DeleteGpuObject(one);
    DeleteGpuObject(two);
}

TEST(Shader, AProgramHoldsAtMost255Variables)
{
    RecordingRender r;
    CpuProgram program(&r, "uniform vec4 a;\n", "");
    ShaderScalarVariable<math::Point4, true>* v = nullptr;
    // Each call makes a new variable even for a name already used, so one uniform is enough to
    // fill the list. The count takes one byte in the block, which cannot hold more than 255.
    for (unsigned i = 0; i < MAX_SHADER_VARIABLES; ++i)
        ASSERT_EQ(program.GetScalarVariableByName("a", SHADER_PIXEL, v), 0) << i;
    EXPECT_EQ(program.mVariables.size(), 255u);
    EXPECT_EQ(program.GetScalarVariableByName("a", SHADER_PIXEL, v), 1);
    EXPECT_EQ(program.mVariables.size(), 255u);
}

TEST(Shader, ProjectionAndTextureMarkOnlyOnChange)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    resource::ResPtr<ShaderTextured> mult;
    r.GetDefaultShaderTexMult(mult);
    ShaderImpl* program = mult->GetImpl();
    const math::Matrix4 other;

    ASSERT_EQ(mult->SetProjectionMatrixPtr(&r.GetProjection()), 0);
    // Cleared by hand, so that a flag set afterwards can only come from the next call.
    program->mChanged = false;
    ASSERT_EQ(mult->SetProjectionMatrixPtr(&r.GetProjection()), 0);
    EXPECT_FALSE(program->mChanged);
    ASSERT_EQ(mult->SetProjectionMatrixPtr(&other), 0);
    EXPECT_TRUE(program->mChanged);

    Texture* atlas = nullptr;
    r.CreateTexture(atlas);
    ASSERT_EQ(mult->SetTexture(atlas), 0);
    program->mChanged = false;
    ASSERT_EQ(mult->SetTexture(atlas), 0); // a second image of the same atlas
    EXPECT_FALSE(program->mChanged);

    // Without a program there is nothing to write or set.
    Shader unbound;
    base::MemoryStream stream;
    EXPECT_EQ(unbound.WriteToStream(&stream), 1);
    EXPECT_EQ(unbound.ReadFromStreamAndApply(&stream), 1);
    EXPECT_EQ(unbound.SetProjectionMatrixPtr(&other), 1);
    EXPECT_EQ(unbound.InitShader(nullptr), 1);
    DeleteGpuObject(atlas);
}

// gtest makes a new fixture for each test, so the renderer is fresh. The resource manager is
// shared, so each test needs shader names of its own.
class ShaderFiles : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can take an initialised
    // renderer as given.
    void SetUp() override { ASSERT_EQ(r.Init(), 0); }

    static void Write(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(testing_support::WriteFile(name, text));
    }

    RecordingRender r;
};

TEST_F(ShaderFiles, NameIsAPrefixOfBothSourceFiles)
{
    Write("a/bVS.hlsl", "uniform mat4 Proj;\n// vertex\n");
    Write("a/bPS.hlsl", "uniform sampler2D TextureSampler;\n// pixel\n");
    resource::ResPtr<ShaderTextured> shader;
    ASSERT_EQ(r.GetShader<ShaderTextured>(L"a/b", shader), 0);
    ASSERT_TRUE(shader);
    EXPECT_TRUE(shader->IsLoaded());
    EXPECT_EQ(shader->GetRender(), &r);
    auto* program = dynamic_cast<CpuProgram*>(shader->GetImpl());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->mVertexSource, "uniform mat4 Proj;\n// vertex\n");
    EXPECT_EQ(program->mPixelSource, "uniform sampler2D TextureSampler;\n// pixel\n");
    EXPECT_NE(shader->mProjVar, nullptr);
    EXPECT_NE(shader->mTextureVar, nullptr);

    // A second get shares the loaded shader.
    resource::ResPtr<ShaderTextured> again;
    ASSERT_EQ(r.GetShader<ShaderTextured>(L"a/b", again), 0);
    EXPECT_EQ(again.Get(), shader.Get());
    EXPECT_EQ(*again.GetCount(), 2);
}

TEST_F(ShaderFiles, UnloadAndReloadMakeANewProgramAndVariables)
{
    Write("fx/glowVS.hlsl", "uniform mat4 Proj;\n");
    Write("fx/glowPS.hlsl", "uniform sampler2D TextureSampler;\n");
    resource::ResPtr<ShaderTextured> shader;
    ASSERT_EQ(r.GetShader<ShaderTextured>(L"fx/glow", shader), 0);
    // The label is read now because the program is deleted by UnLoad below.
    const std::string firstProgram = r.Label(shader->GetImpl());
    r.mEvents->clear();
    // UnLoad drops the program and the variable pointers that belonged to it, but the shader
    // object stays, so the handle can be used to load it again.
    ASSERT_EQ(shader->UnLoad(), 0);
    EXPECT_EQ(shader->GetImpl(), nullptr);
    EXPECT_EQ(shader->mProjVar, nullptr);
    EXPECT_EQ(shader->mTextureVar, nullptr);
    EXPECT_EQ(*r.mEvents, (std::vector<std::string>{"delete " + firstProgram}));
    EXPECT_EQ(shader->SetTexture(nullptr), 1);

    ASSERT_EQ(shader->Load(), 0);
    ASSERT_NE(shader->GetImpl(), nullptr);
    // Labels are compared and not addresses, since a new program may be given the memory of the
    // old one, while the number in its label moves on.
    EXPECT_NE(r.Label(shader->GetImpl()), firstProgram);
    ASSERT_NE(shader->mProjVar, nullptr);
    EXPECT_EQ(shader->mProjVar->mImpl, shader->GetImpl());
    EXPECT_EQ(shader->mTextureVar->mImpl, shader->GetImpl());
}

TEST_F(ShaderFiles, FailedLoadsKeepNoProgram)
{
    struct Case
    {
        const char* name;
        const char* vertex; // null: no file
        const char* pixel;
    };
    const Case cases[] = {
        {"bad/noSampler", "uniform mat4 Proj;\n", "void main() {}\n"},
        {"bad/noProjection", "void main() {}\n", "uniform sampler2D TextureSampler;\n"},
        {"bad/missingFiles", nullptr, nullptr},
        {"bad/compileError", "#error\n", "uniform sampler2D TextureSampler;\n"},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        if (c.vertex)
            Write(name + "VS.hlsl", c.vertex);
        if (c.pixel)
            Write(name + "PS.hlsl", c.pixel);
        // Taken before the load: a program built before its variables failed to set up must also
        // leave the renderer's list.
        const size_t programs = r.GetShaders().size();
        resource::ResPtr<ShaderTextured> shader;
        EXPECT_EQ(r.GetShader<ShaderTextured>(std::wstring(name.begin(), name.end()), shader), 1) << c.name;
        EXPECT_TRUE(shader.IsEmpty()) << c.name; // the caller's handle is left as it was
        EXPECT_EQ(r.GetShaders().size(), programs) << c.name;
    }

    // Loading again after a failure builds one program, not a second one.
    resource::ResPtr<ShaderTextured> handle =
        resource::ResourceManager::Instance()->Get<ShaderTextured>(L"bad/noSampler");
    // The handle comes straight from the manager, since GetShader gives none on failure.
    // InitShader ties it to the renderer before Load.
    ASSERT_EQ(handle->InitShader(&r), 0);
    // Fails because the loop left the pixel source without a sampler; rewriting that file below
    // lets the same handle load.
    EXPECT_EQ(handle->Load(), 1);
    EXPECT_EQ(handle->GetImpl(), nullptr);
    Write("bad/noSamplerPS.hlsl", "uniform sampler2D TextureSampler;\n");
    const size_t programs = r.GetShaders().size();
    EXPECT_EQ(handle->Load(), 0);
    EXPECT_EQ(r.GetShaders().size(), programs + 1);
}

TEST_F(ShaderFiles, DerivedShaderSetsUpItsOwnVariableFirst)
{
    Write("td/MobVS.hlsl", "uniform mat4 Proj;\n");
    Write("td/MobPS.hlsl", "uniform sampler2D TextureSampler;\nuniform vec4 color2;\n");
    resource::ResPtr<ColorShader> mob;
    ASSERT_EQ(r.GetShader<ColorShader>(L"td/Mob", mob), 0);
    ASSERT_NE(mob->mColorVar, nullptr);
    // The sampler comes first in the pixel source, but creation order counts, so color2 is at
    // index 0.
    EXPECT_EQ(mob->GetImpl()->mVariables.front(), mob->mColorVar);
    mob->mColorVar->SetValue(math::Point4(1, 0, 0, 0.25f));
    base::MemoryStream stream;
    ASSERT_EQ(mob->WriteToStream(&stream), 0);
    stream.Seek(0, base::SEEK_OFFSET_BEGIN);
    ASSERT_EQ(mob->ReadFromStreamAndApply(&stream), 0);
    EXPECT_EQ(r.mReplay.front(), "Apply color2=(1,0,0,0.25)");

    // The last release removes it from its own table.
    resource::ResourceManager& manager = *resource::ResourceManager::Instance();
    // The table is kept per shader type, and mob is the only handle, so releasing it empties the
    // ColorShader table.
    EXPECT_EQ(manager.GetResMap<ColorShader>().size(), 1u);
    mob.Release();
    EXPECT_EQ(manager.GetResMap<ColorShader>().size(), 0u);
}

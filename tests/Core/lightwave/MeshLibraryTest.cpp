/*
 * Builds small library files in memory, loads them, and checks the vertices, indices, meshes and
 * images that come out. The stream tests feed bytes straight to LoadFromStream without a renderer,
 * starting from the two-quad file and changing a field or cutting it short. The fixture tests
 * write files to disk and go through the resource manager, so a handle is fetched first, given the
 * renderer, and then loaded. A load that returns 0 has succeeded; any other code is a failure.
 */
#include "lightwave/MeshLibrary.h"

#include "Resource/ResourceManager.h"
#include "animation/AnimData.h"
#include "animation/AnimObjectData.h"
#include "base/MemoryStream.h"
#include "render/Image.h"

#include "../render/ImageFileWriter.h"
#include "../render/OpenGL/GLTestContext.h"
#include "AnimFileWriter.h"
#include "MeshFileWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using testing_lightwave::MeshFile;
using testing_lightwave::TwoQuadLibrary;

// The stream exists for this one call, and the library's own code comes back unchanged so a test
// can tell 0 from 1.
int LoadBytes(lightwave::MeshLibrary& lib, const std::string& bytes)
{
    base::MemoryStream stream(bytes.data(), bytes.size());
    return lib.LoadFromStream(stream);
}

TEST(MeshLibraryStreamTest, VerticesAndMeshesGetTheEngineForm)
{
    lightwave::MeshLibrary lib;
    ASSERT_EQ(0, LoadBytes(lib, TwoQuadLibrary().Bytes()));
    ASSERT_EQ(8u, lib.GetVertexCount());
    ASSERT_EQ(12u, lib.GetIndexCount());
    const render::SVertex2D& v2 = lib.GetVertices()[2];
    EXPECT_EQ(math::Point4(10, 20, 0, 1).x, v2.pos.x);
    EXPECT_EQ(20.0f, v2.pos.y);
    EXPECT_EQ(1.0f, v2.pos.w);
    EXPECT_EQ(0xFFFFFFFFu, v2.diff);
    EXPECT_EQ(0xFFFFFFFFu, v2.spec);
    EXPECT_EQ(1.0f, v2.tutv.x);
    // The loader stores 1 - v, so the file's 0.25 becomes 0.75, while u is kept as it is.
    EXPECT_EQ(0.75f, v2.tutv.y) << "v 0.25 runs the other way";

    ASSERT_EQ(3u, lib.GetMeshes().size());
    const lightwave::MeshLW& body = lib.GetMeshes()[0];
    EXPECT_EQ("body", body.mName);
    EXPECT_EQ(L"skin.png", body.mImageName);
    EXPECT_FALSE(body.mOwnsData);
    EXPECT_EQ(6u, body.mIndexCount);
    EXPECT_EQ(4u, body.mVertexCount);
    // The mesh points into the library's one vertex array, which is why mOwnsData is false: the
    // mesh must not free it or outlive the library.
    EXPECT_EQ(lib.GetVertices(), body.mVertices);
    // Stored indices count from 1 over the whole library; loaded ones count from 0 within the
    // mesh's own vertices. The second mesh starts at vertex 4, so its stored 5 becomes 5 - 1 - 4 =
    // 0.
    const unsigned local[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(local[i], body.mIndices[i]) << i;
    EXPECT_EQ(0.0f, body.mBBox.min.x);
    EXPECT_EQ(10.0f, body.mBBox.max.x);
    EXPECT_EQ(20.0f, body.mBBox.max.y);
    EXPECT_EQ(5.0f, body.mBBox.max.z);

    const lightwave::MeshLW& guard = lib.GetMeshes()[1];
    EXPECT_EQ(lib.GetVertices() + 4, guard.mVertices);
    EXPECT_EQ(0u, guard.mIndices[0]) << "stored first vertex + 1 is local 0";
    EXPECT_EQ(L"sub\\eye.png", guard.mImageName);
    EXPECT_EQ(-2.0f, guard.mBBox.min.z);

    const lightwave::MeshLW& empty = lib.GetMeshes()[2];
    // An empty box has its minimum at the largest point, so the first point added to it would
    // replace that value.
    EXPECT_EQ(math::BBox::MaxPoint.x, empty.mBBox.min.x) << "no index: the empty box";

    // Lookup needs the whole name in the right case. "body" is also the start of "bodyguard", so a
    // prefix match could return the wrong mesh.
    EXPECT_EQ(&lib.GetMeshes()[0], lib.GetMeshByName("body"));
    EXPECT_EQ(&lib.GetMeshes()[1], lib.GetMeshByName("bodyguard"));
    EXPECT_EQ(nullptr, lib.GetMeshByName("bod"));
    EXPECT_EQ(nullptr, lib.GetMeshByName("Body"));
    // Three meshes name two different images, since the third shares the first one's.
    EXPECT_EQ(2u, lib.GetImages().size()) << "one entry per distinct image";
}

TEST(MeshLibraryStreamTest, VersionsAndTheEmptyLibrary)
{
    for (unsigned version : {2011u, 2012u, 2013u, 0u}) {
        MeshFile f = TwoQuadLibrary();
        f.version = version;
        lightwave::MeshLibrary lib;
        // The conditional covers both comparisons: 2011 and 2012 expect 0, while 2013 and 0 expect
        // 1.
        EXPECT_EQ(version == 2011 || version == 2012 ? 0 : 1, LoadBytes(lib, f.Bytes())) << version;
    }
    lightwave::MeshLibrary lib;
    ASSERT_EQ(0, LoadBytes(lib, MeshFile().Bytes()));
    EXPECT_TRUE(lib.GetMeshes().empty());
    EXPECT_TRUE(lib.GetImages().empty());
    EXPECT_EQ(0, lib.LoadImages()) << "nothing to make, no renderer needed";
}

TEST(MeshLibraryStreamTest, EveryTruncationFails)
{
    const std::string bytes = TwoQuadLibrary().Bytes();
    // Each proper prefix is tried, from no bytes up to one byte short, so a cut inside any field
    // has to be noticed. The full length is left out because it loads.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        lightwave::MeshLibrary lib;
        ASSERT_EQ(1, LoadBytes(lib, bytes.substr(0, n))) << n;
    }
}

TEST(MeshLibraryStreamTest, RangesAndIndicesOutsideTheArraysAreRefused)
{
    // Each case spoils one mesh range or one index in a good file. Indices count from 1, so 0 is
    // too low and 9 is the first value past eight vertices. Index 2 is valid for the library as a
    // whole but lies outside the second mesh's own vertices, which begin at stored index 5.
    struct Case
    {
        const char* what;
        void (*damage)(MeshFile&);
    } cases[] = {
        {"index range past N", [](MeshFile& f) { f.meshes[1].firstIndex = 7; }},
        {"index range wraps", [](MeshFile& f) { f.meshes[1].firstIndex = 0xFFFFFFFFu; }},
        {"vertex range past V", [](MeshFile& f) { f.meshes[1].vertexCount = 5; }},
        {"vertex range wraps",
         [](MeshFile& f) {
             // In 32 bits 0xFFFFFFF0 + 0x20 wraps round to 0x10, so the end of the range comes out
             // below its start.
             f.meshes[0].firstVertex = 0xFFFFFFF0u;
             f.meshes[0].vertexCount = 0x20;
         }},
        {"index 0", [](MeshFile& f) { f.indices[2] = 0; }},
        {"index past V", [](MeshFile& f) { f.indices[2] = 9; }},
        {"index of another mesh", [](MeshFile& f) { f.indices[8] = 2; }},
    };
    for (const Case& c : cases) {
        MeshFile f = TwoQuadLibrary();
        c.damage(f);
        lightwave::MeshLibrary lib;
        EXPECT_EQ(1, LoadBytes(lib, f.Bytes())) << c.what;
    }

    // Counts and lengths beyond the file's bytes.
    auto withWordAt = [](std::size_t at, std::uint32_t value) {
        // Overwrites four bytes of a fresh good file, lowest byte first, and leaves its length
        // alone, so the count no longer agrees with the bytes that follow.
        std::string b = TwoQuadLibrary().Bytes();
        for (int k = 0; k < 4; ++k)
            b[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
        return b;
    };
    // Offsets follow the file's order: a 4-byte index count and 12 indices of 4 bytes put the
    // vertex count at 52. Another 4 bytes and 8 vertices of 20 bytes put the mesh count at 216. A
    // change to the two-quad file's sizes must be repeated here.
    const std::size_t vAt = 4 + 12 * 4;
    const std::size_t mAt = vAt + 4 + 8 * 20;
    // Multiplying such counts by the element size can overflow: 0x40000000 indices of 4 bytes come
    // to 0 in 32 bits, which would look as if it fits.
    const std::string huge[] = {
        withWordAt(0, 0x40000000u),      // index count
        withWordAt(vAt, 0x10000000u),    // vertex count
        withWordAt(mAt, 0x7FFFFFFFu),    // mesh count
        withWordAt(mAt + 4, 0xFFFFFF00u) // first mesh's name length
    };
    for (const std::string& b : huge) {
        lightwave::MeshLibrary lib;
        EXPECT_EQ(1, LoadBytes(lib, b));
    }
}

// Gives each test a working renderer and the two images that the two-quad library names.
class MeshLibraryLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so no test runs without a
        // renderer.
        ASSERT_TRUE(mGL.IsReady());
        const std::string png = testing_images::WritePng(1, 1, {{1, 2, 3, 255}});
        ASSERT_TRUE(testing_support::WriteFile("models/images/skin.png", png));
        ASSERT_TRUE(testing_support::WriteFile("models/images/sub/eye.png", png));
    }

    // Fetching a handle does not read the file, so a missing name still yields an object to call
    // Load on. The renderer has to be set before Load, which makes the images.
    resource::ResPtr<lightwave::MeshLibrary> Get(const std::wstring& name)
    {
        resource::ResPtr<lightwave::MeshLibrary> lib =
            resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(name);
        lib->InitMeshLibrary(&mGL.Render());
        return lib;
    }

    // As a fixture member it outlives the handles local to a test body, so those are released
    // while the renderer still exists.
    GLTestContext mGL;
};

TEST_F(MeshLibraryLoadTest, ImagesComeFromTheImagesFolderBesideTheLibrary)
{
    ASSERT_TRUE(testing_support::WriteFile("models/hero.lib", TwoQuadLibrary().Bytes()));
    resource::ResPtr<lightwave::MeshLibrary> lib = Get(L"models/hero.lib");
    ASSERT_EQ(0, lib->Load());
    const auto& images = lib->GetImages();
    ASSERT_EQ(2u, images.size());
    // Parsing alone fills in the image names; after Load each of them must have an image behind
    // it.
    for (const auto& entry : images)
        ASSERT_NE(nullptr, entry.second);
    const lightwave::MeshLW* body = lib->GetMeshByName("body");
    const lightwave::MeshLW* again = lib->GetMeshByName("again");
    ASSERT_NE(nullptr, body->mImage);
    EXPECT_EQ(body->mImage, again->mImage) << "a shared image name gives one image";
    EXPECT_NE(body->mImage, lib->GetMeshByName("bodyguard")->mImage);
    EXPECT_EQ(1, body->mImage->GetWidth());

    // Unloading drops the meshes too, so body and again must not be used from here on.
    EXPECT_EQ(0, lib->UnLoad());
    EXPECT_TRUE(lib->GetMeshes().empty());
    EXPECT_TRUE(lib->GetImages().empty());
}

TEST_F(MeshLibraryLoadTest, MissingFileOrImageFailsTheLoad)
{
    EXPECT_EQ(1, Get(L"models/none.lib")->Load());
    EXPECT_EQ(1, Get(L"models/hero")->Load()) << "found by its exact name only";

    MeshFile f = TwoQuadLibrary();
    // No such image is written, so the mesh data reads well and the failure comes from the image
    // step. Anything gathered before that point has to be dropped again.
    f.meshes[0].image = "gone.png";
    ASSERT_TRUE(testing_support::WriteFile("models/broken.lib", f.Bytes()));
    resource::ResPtr<lightwave::MeshLibrary> lib = Get(L"models/broken.lib");
    EXPECT_NE(0, lib->Load());
    EXPECT_FALSE(lib->IsLoaded());
    EXPECT_TRUE(lib->GetImages().empty()) << "a failed load keeps nothing";
}

TEST_F(MeshLibraryLoadTest, AnimationObjectsShareOneLibraryAndGetTheirMeshes)
{
    ASSERT_TRUE(testing_support::WriteFile("models/hero.lib", TwoQuadLibrary().Bytes()));
    using namespace testing_animation;
    // Two objects use different meshes of one library. The third names "screen_res", which is
    // given no library and no mesh, yet does not fail the load.
    AnimFile f;
    ObjectRecord a;
    a.name = "a";
    a.lib = "hero";
    a.mesh = "body";
    ObjectRecord b = a;
    b.name = "b";
    b.mesh = "bodyguard";
    ObjectRecord screen = a;
    screen.lib = "screen_res";
    f.objects = {a, b, screen};
    ASSERT_TRUE(testing_support::WriteFile("models/show.anim", f.Bytes()));

    resource::ResPtr<animation::AnimData> data =
        resource::ResourceManager::Instance()->Get<animation::AnimData>(L"models/show.anim");
    // Set before Load because the animation loads its mesh libraries, and through them their
    // images, during that call.
    data->mRenderer = &mGL.Render();
    ASSERT_EQ(0, data->Load());
    ASSERT_EQ(1u, data->mMeshLibs.size());
    // The map is keyed by the bare name from the object record, while the resource name gains the
    // animation's folder and the .lib ending.
    lightwave::MeshLibrary* lib = data->mMeshLibs["hero"].Get();
    ASSERT_NE(nullptr, lib);
    EXPECT_EQ(L"models/hero.lib", lib->GetName());
    EXPECT_EQ(1, *data->mMeshLibs["hero"].GetCount()) << "one handle for both objects";
    EXPECT_EQ(lib->GetMeshByName("body"), data->GetAnimObjectDataByInd(0)->mMesh);
    EXPECT_EQ(lib->GetMeshByName("bodyguard"), data->GetAnimObjectDataByInd(1)->mMesh);
    EXPECT_EQ(nullptr, data->GetAnimObjectDataByInd(2)->mMesh);

    // Unloading releases the library, which nobody else holds.
    EXPECT_EQ(0, data->UnLoad());
    // The manager's map keeps no library alive by itself. The raw pointer lib is dangling by now.
    EXPECT_TRUE(resource::ResourceManager::Instance()->GetResMap<lightwave::MeshLibrary>().empty());

    // A mesh the library lacks, and a library that is missing.
    f.objects[1].mesh = "tail";
    ASSERT_TRUE(testing_support::WriteFile("models/tail.anim", f.Bytes()));
    resource::ResPtr<animation::AnimData> tail =
        resource::ResourceManager::Instance()->Get<animation::AnimData>(L"models/tail.anim");
    tail->mRenderer = &mGL.Render();
    EXPECT_EQ(1, tail->Load());
    // The good mesh name is put back first, so the missing library is the one thing wrong with
    // this animation.
    f.objects[1].mesh = "bodyguard";
    f.objects[1].lib = "villain";
    ASSERT_TRUE(testing_support::WriteFile("models/villain.anim", f.Bytes()));
    resource::ResPtr<animation::AnimData> villain =
        resource::ResourceManager::Instance()->Get<animation::AnimData>(L"models/villain.anim");
    villain->mRenderer = &mGL.Render();
    EXPECT_EQ(1, villain->Load());
}

} // namespace

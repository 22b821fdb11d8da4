/*
 * Builds a mesh library in two stages: LoadFromStream fills the shared arrays, the meshes and a
 * map from image names to null, then LoadImages creates the images and links them to the meshes.
 * DoLoad runs both in that order and clears everything if either fails. The meshes hold bare
 * pointers to the arrays and images, so Clear drops all of it together.
 */
#include "lightwave/MeshLibrary.h"

#include "Resource/ResourceManager.h"
#include "base/ByteReader.h"
#include "base/Owned.h"
#include "file/FileUtils.h"
#include "file/Path.h"
#include "render/Image.h"
#include "render/Render.h"

#include <memory>
#include <new>
#include <vector>

namespace lightwave {

namespace {

// Vertex colours and secondary colours: opaque white.
constexpr unsigned kWhite = 0xFFFFFFFFu;

} // namespace

MeshLibrary::~MeshLibrary()
{
    Clear();
}

ZUResultEnum MeshLibrary::InitMeshLibrary(render::Render* render)
{
    mRender = render;
    return 0;
}

ZUResultEnum MeshLibrary::RemoveFromManager()
{
    return resource::ResourceManager::RemoveFromManagerOf<MeshLibrary>(this);
}

void MeshLibrary::Clear()
{
    // Meshes go first because they point into the arrays and at the images freed below.
    mMeshes.clear();
    delete[] mIndices;
    mIndices = nullptr;
    mIndexCount = 0;
    delete[] mVertices;
    mVertices = nullptr;
    mVertexCount = 0;
    base::DeleteAllValues(mImages);
}

ZUResultEnum MeshLibrary::DoLoad()
{
    // What an earlier failed load left goes first.
    Clear();
    std::unique_ptr<base::Stream> stream = file::OpenDataStream(GetName());
    if (!stream)
        return 1;
    int result = LoadFromStream(*stream);
    if (result == 0)
        result = LoadImages();
    if (result != 0)
        Clear();
    return result;
}

ZUResultEnum MeshLibrary::DoUnLoad()
{
    Clear();
    return 0;
}

int MeshLibrary::LoadFromStream(base::Stream& stream)
{
    Clear();
    base::ByteReader in(stream, base::ByteReader::kLittleEndian);
    std::uint32_t count = 0;
    if (!in.Count(count, sizeof(std::uint32_t)))
        return 1;
    // An empty list still gets one element, so null means only that the allocation failed.
    mIndices = new (std::nothrow) unsigned[count > 0 ? count : 1];
    if (mIndices == nullptr)
        return 1;
    mIndexCount = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!in.U32(mIndices[i]))
            return 1;
    }

    if (!in.Count(count, kVertexRecordSize))
        return 1;
    mVertices = new (std::nothrow) render::SVertex2D[count > 0 ? count : 1];
    if (mVertices == nullptr)
        return 1;
    mVertexCount = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        // In file order x, y, z, u, v; a stored v of 0.25 becomes 0.75 in the vertex.
        float f[5];
        for (float& v : f) {
            if (!in.F32(v))
                return 1;
        }
        render::SVertex2D& out = mVertices[i];
        out.pos = math::Point4(f[0], f[1], f[2], 1.0f);
        out.diff = kWhite;
        out.spec = kWhite;
        // The file's v runs upwards, the engine's downwards.
        out.tutv = math::Point2<float>(f[3], 1.0f - f[4]);
    }

    if (!in.Count(count, MeshLW::kMinRecordSize))
        return 1;
    mMeshes.assign(count, MeshLW());
    for (MeshLW& mesh : mMeshes) {
        const int result = mesh.LoadFromStream(in, mIndices, mIndexCount, mVertices, mVertexCount);
        if (result != 0)
            return result;
        // emplace leaves an existing entry alone, so meshes with the same image name share one
        // entry.
        mImages.emplace(mesh.mImageName, nullptr);
    }

    std::uint32_t version = 0;
    if (!in.U32(version))
        return 1;
    // With the version last in the file, a wrong one shows only after the arrays and meshes are
    // built; DoLoad then discards them.
    return version == kVersion2011 || version == kVersion2012 ? 0 : 1;
}

int MeshLibrary::LoadImages()
{
    // A library without meshes has no names here and so loads even without a renderer.
    if (mImages.empty())
        return 0;
    if (mRender == nullptr)
        return 1;
    const std::wstring folder = file::GetFileDir(GetName()) + L"images/";
    for (auto& entry : mImages) {
        if (entry.second != nullptr)
            continue;
        render::Image* image = nullptr;
        const ZUResultEnum result = mRender->CreateImage(folder + file::FixPath(entry.first), nullptr, image, nullptr);
        if (result != 0)
            return result;
        // Stored at once, so that Clear frees the images already made if a later one fails.
        entry.second = image;
    }
    for (MeshLW& mesh : mMeshes) {
        mesh.mImage = mImages[mesh.mImageName];
        if (mesh.mImage == nullptr)
            return 1;
    }
    return 0;
}

// The pointer goes into mMeshes, so unloading or reloading leaves it dangling.
MeshLW* MeshLibrary::GetMeshByName(const std::string& name)
{
    for (MeshLW& mesh : mMeshes) {
        if (mesh.mName == name)
            return &mesh;
    }
    return nullptr;
}

} // namespace lightwave

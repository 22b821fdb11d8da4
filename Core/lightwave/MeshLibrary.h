#pragma once
// A mesh library file (".lib"): one shared array of vertices, one of
// indices, and named meshes, each a range of both with the name of the image
// that textures it. Loading makes one image per distinct image name, from
// the "images/" folder beside the library.
//
// File layout, little-endian, no header, the version last:
//   u32 N, N u32 indices (library vertex numbers counted from 1);
//   u32 V, V vertices of five f32 x, y, z, u, v (v runs upwards);
//   u32 M, M mesh records (MeshLW);
//   u32 version, 2011 or 2012.
// Every count, range and index is checked against the arrays and the bytes
// left; a damaged file fails to load.
#include "Resource/Resource.h"
#include "lightwave/MeshLW.h"

#include <map>
#include <string>
#include <vector>

namespace base {
class Stream;
}

namespace render {
class Render;
class Image;
} // namespace render

namespace lightwave {

class MeshLibrary : public resource::Resource
{
public:
    static constexpr unsigned kVersion2011 = 2011;
    static constexpr unsigned kVersion2012 = 2012;
    static constexpr unsigned kVertexRecordSize = 20; // bytes: five floats

    MeshLibrary() = default;
    // Frees whatever a load left, loaded or not.
    ~MeshLibrary() override;

    ZUResultEnum InitMeshLibrary(render::Render* render);

    ZUResultEnum RemoveFromManager() override;
    // Finds the file by its exact name; 1 when missing, damaged or of
    // another version, or when an image cannot be made.
    ZUResultEnum DoLoad() override;
    ZUResultEnum DoUnLoad() override;

    int LoadFromStream(base::Stream& stream);
    int LoadImages();
    // The first mesh whose name is exactly name; null when none.
    MeshLW* GetMeshByName(const std::string& name);

    const std::vector<MeshLW>& GetMeshes() const { return mMeshes; }
    const std::map<std::wstring, render::Image*>& GetImages() const { return mImages; }
    unsigned GetIndexCount() const { return mIndexCount; }
    unsigned GetVertexCount() const { return mVertexCount; }
    const unsigned* GetIndices() const { return mIndices; }
    const render::SVertex2D* GetVertices() const { return mVertices; }

private:
    void Clear();

    render::Render* mRender = nullptr;
    unsigned* mIndices = nullptr;
    unsigned mIndexCount = 0;
    render::SVertex2D* mVertices = nullptr;
    unsigned mVertexCount = 0;
    std::vector<MeshLW> mMeshes;
    // One entry per distinct image name, in wide-string order; owns the images.
    std::map<std::wstring, render::Image*> mImages;
};

} // namespace lightwave

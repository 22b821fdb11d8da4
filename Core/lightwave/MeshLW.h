#pragma once
// One textured mesh of a mesh library: a range of the library's index and
// vertex arrays, with the name of the image that textures it.
#include "math/BBox.h"
#include "render/VertexTypes.h"

#include <string>

namespace base {
class ByteReader;
}

namespace render {
class Image;
}

namespace lightwave {

class MeshLW
{
public:
    // Smallest mesh record: two empty names and four counts.
    static constexpr unsigned kMinRecordSize = 24;

    MeshLW() = default;
    // Member by member, except that a copy never owns the arrays, so that
    // only one mesh frees them.
    MeshLW(const MeshLW& other);
    MeshLW& operator=(const MeshLW& other);
    // Frees the arrays only when the mesh owns them; a library's never do.
    ~MeshLW();

    // Reads one record against the library's arrays of indexTotal indices
    // and vertexTotal vertices, and rewrites the mesh's stored indices
    // (library vertex numbers counted from 1) into vertex numbers of the
    // mesh counted from 0. 1 on a short read, a length beyond the bytes left,
    // a range outside the arrays, or an index outside the mesh's vertices.
    int LoadFromStream(base::ByteReader& in, unsigned* indices, unsigned indexTotal, render::SVertex2D* vertices,
                       unsigned vertexTotal);

    std::string mName;
    // Each byte of the stored name widened to one code unit; relative to the
    // library's "images/" folder.
    std::wstring mImageName;
    bool mOwnsData = false;
    unsigned mIndexCount = 0;
    unsigned* mIndices = nullptr;
    unsigned mVertexCount = 0;
    render::SVertex2D* mVertices = nullptr;
    math::BBox mBBox;
    render::Image* mImage = nullptr;
};

} // namespace lightwave

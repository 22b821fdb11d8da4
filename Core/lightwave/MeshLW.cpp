/*
 * Loads one mesh record as a window onto arrays that the caller supplies, and keeps track of who
 * frees them. Loading checks the ranges and indices, then grows the bounding box while rewriting
 * the indices in place, and only at the end points the mesh at its share. Loaded meshes and copies
 * therefore need the arrays to outlive them.
 */
#include "lightwave/MeshLW.h"

#include "base/ByteReader.h"
#include "base/StringConvert.h"

namespace lightwave {

MeshLW::MeshLW(const MeshLW& other)
    : mName(other.mName), mImageName(other.mImageName), mOwnsData(false), mIndexCount(other.mIndexCount),
      mIndices(other.mIndices), mVertexCount(other.mVertexCount), mVertices(other.mVertices), mBBox(other.mBBox),
      mImage(other.mImage)
{
}

MeshLW& MeshLW::operator=(const MeshLW& other)
{
    // Without this test, an owner assigned to itself would free its arrays and keep pointers to
    // them.
    if (this == &other)
        return *this;
    if (mOwnsData) {
        delete[] mIndices;
        delete[] mVertices;
    }
    mName = other.mName;
    mImageName = other.mImageName;
    mOwnsData = false;
    mIndexCount = other.mIndexCount;
    mIndices = other.mIndices;
    mVertexCount = other.mVertexCount;
    mVertices = other.mVertices;
    mBBox = other.mBBox;
    mImage = other.mImage;
    return *this;
}

MeshLW::~MeshLW()
{
    if (mOwnsData) {
        delete[] mIndices;
        delete[] mVertices;
    }
}

int MeshLW::LoadFromStream(base::ByteReader& in, unsigned* indices, unsigned indexTotal, render::SVertex2D* vertices,
                           unsigned vertexTotal)
{
    std::string imageName;
    if (!in.String(mName) || !in.String(imageName))
        return 1;
    mImageName = base::StringToWString(imageName, base::SE_FAST);

    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    if (!in.U32(firstVertex) || !in.U32(vertexCount) || !in.U32(firstIndex) || !in.U32(indexCount))
        return 1;
    // Compared in 64 bits: first + count may not wrap.
    if (static_cast<std::uint64_t>(firstVertex) + vertexCount > vertexTotal ||
        static_cast<std::uint64_t>(firstIndex) + indexCount > indexTotal)
        return 1;

    // Check every index before rewriting any, so a refused record leaves the
    // library's indices as they were.
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        const std::uint32_t k = indices[firstIndex + i];
        // Testing k < 1 and then k - 1 < firstVertex keeps both unsigned subtractions from
        // wrapping. With firstVertex 10 and vertexCount 4, the values 11 to 14 pass.
        if (k < 1 || k > vertexTotal || k - 1 < firstVertex || k - 1 - firstVertex >= vertexCount)
            return 1;
    }
    mBBox = math::BBox();
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        unsigned& k = indices[firstIndex + i];
        // Looked up by the library-wide number, so this must come before k is rewritten; only
        // vertices named by an index enter the box.
        const math::Point4& p = vertices[k - 1].pos;
        mBBox.Update(math::Point3(p.x, p.y, p.z));
        // With firstVertex 10, 11 becomes 0 and 14 becomes 3.
        k = k - firstVertex - 1;
    }
    mIndexCount = indexCount;
    mIndices = indices + firstIndex;
    mVertexCount = vertexCount;
    mVertices = vertices + firstVertex;
    mOwnsData = false;
    return 0;
}

} // namespace lightwave

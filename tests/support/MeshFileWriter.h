#pragma once
// Writes mesh library files (".lib") for tests, field by field, so that a
// test can damage any one of them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ByteWriter.h"

namespace testing_lightwave {

using testing_support::PutF32;
using testing_support::PutString;
using testing_support::PutU32;

struct MeshVertex
{
    float x, y, z, u, v;
};

struct MeshRecord
{
    std::string name;
    std::string image;
    std::uint32_t firstVertex;
    std::uint32_t vertexCount;
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
};

struct MeshFile
{
    std::vector<std::uint32_t> indices; // library vertex numbers from 1
    std::vector<MeshVertex> vertices;
    std::vector<MeshRecord> meshes;
    std::uint32_t version = 2012;

    std::string Bytes() const
    {
        std::string out;
        PutU32(out, static_cast<std::uint32_t>(indices.size()));
        for (std::uint32_t i : indices)
            PutU32(out, i);
        PutU32(out, static_cast<std::uint32_t>(vertices.size()));
        for (const MeshVertex& v : vertices) {
            PutF32(out, v.x);
            PutF32(out, v.y);
            PutF32(out, v.z);
            PutF32(out, v.u);
            PutF32(out, v.v);
        }
        PutU32(out, static_cast<std::uint32_t>(meshes.size()));
        for (const MeshRecord& m : meshes) {
            PutString(out, m.name);
            PutString(out, m.image);
            PutU32(out, m.firstVertex);
            PutU32(out, m.vertexCount);
            PutU32(out, m.firstIndex);
            PutU32(out, m.indexCount);
        }
        PutU32(out, version);
        return out;
    }
};

// Two quads of four vertices each; the second names its image with a
// backslash, the third shares the first's image.
inline MeshFile TwoQuadLibrary()
{
    MeshFile f;
    f.vertices = {
        {0, 0, 0, 0, 1},   {10, 0, 0, 1, 1}, {10, 20, 0, 1, 0.25f}, {0, 20, 5, 0, 0},
        {-4, -4, 0, 0, 1}, {4, -4, 0, 1, 1}, {4, 4, 0, 1, 0},       {-4, 4, -2, 0, 0},
    };
    // Library vertex numbers count from 1.
    f.indices = {1, 2, 3, 1, 3, 4, 5, 6, 7, 5, 7, 8};
    f.meshes = {
        {"body", "skin.png", 0, 4, 0, 6},
        {"bodyguard", "sub\\eye.png", 4, 4, 6, 6},
        {"again", "skin.png", 0, 4, 0, 0},
    };
    return f;
}

} // namespace testing_lightwave

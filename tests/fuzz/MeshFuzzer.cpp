// Mesh libraries: the file read from memory, then every mesh walked through
// its own indices to its vertices, as drawing does.
#include "FuzzSupport.h"

#include "base/MemoryStream.h"
#include "lightwave/MeshLibrary.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    base::MemoryStream stream(data, size);
    lightwave::MeshLibrary library;
    if (library.LoadFromStream(stream) != 0)
        return 0;
    unsigned sum = 0;
    for (const lightwave::MeshLW& mesh : library.GetMeshes()) {
        for (unsigned i = 0; i < mesh.mIndexCount; ++i) {
            if (mesh.mIndices[i] >= mesh.mVertexCount) {
                std::fprintf(stderr, "mesh: an index passes the mesh's vertices\n");
                std::abort();
            }
            sum = fuzz_support::Checksum(&mesh.mVertices[mesh.mIndices[i]], sizeof(render::SVertex2D), sum);
        }
        library.GetMeshByName(mesh.mName);
    }
    fuzz_support::Keep(sum);
    return 0;
}

#pragma once
// The closed set of vertex formats and their run-time descriptions. Each
// structure's layout is handed to the GPU unchanged, so offsets and sizes
// are part of the format; the description is registered under a small type
// id that selects the renderer's per-frame cache for the format.
#include <string>
#include <vector>

#include "math/Point2.h"
#include "math/Point3.h"
#include "math/Point4.h"

namespace math {
class Transform3D;
}

namespace render {

// OpenGL component types, carried as plain data.
constexpr unsigned GL_TYPE_FLOAT = 0x1406;
constexpr unsigned GL_TYPE_UNSIGNED_BYTE = 0x1401;

// Kind of a vertex attribute.
enum EVertexVarType : unsigned
{
    VERTEX_VAR_POSITION3 = 0, // x, y, z
    VERTEX_VAR_POSITION4 = 1, // x, y, z, w
    VERTEX_VAR_NORMAL = 2,    // no format has one
    VERTEX_VAR_DIFFUSE = 3,
    VERTEX_VAR_SPECULAR = 4,  // secondary colour
    VERTEX_VAR_TEXCOORD = 5
};

// GPU description of one component type.
struct tagTypeInfo
{
    unsigned mCount = 0;
    unsigned mGLType = 0;
    bool mNormalized = false;
};

// One per component type: Point4, Point3, Point2<float>, and unsigned (a
// packed colour of four normalised bytes).
template <typename T> const tagTypeInfo& GetTypeInfo();

struct tagVertexVarInfo
{
    std::string mName; // "pos", "diff", "spec" or "tutv"
    unsigned mCount = 0;
    unsigned mSize = 0;   // bytes
    unsigned mOffset = 0; // bytes from the start of the vertex
    unsigned mGLType = 0;
    EVertexVarType mKind = VERTEX_VAR_POSITION3;
};

struct tagVertexTuTvVarInfo
{
    unsigned mCount = 0;
    unsigned mOffset = 0; // bytes
};

struct tagVertexTypeInfo
{
    unsigned mTypeId = 0;
    unsigned mCacheSize = 0; // vertices per cache buffer; 0: no cache
    unsigned mPieceSize = 0; // vertices per overflow buffer, and per reservation at most
    unsigned mStride = 0;    // bytes
    tagVertexVarInfo mPosition; // a copy of the first attribute, "pos"
    std::vector<tagVertexVarInfo> mVars;
    std::vector<tagVertexTuTvVarInfo> mTuTvs;
};

template <typename T> struct BaseVertex
{
    static tagVertexTypeInfo mTypeInfo;
};

// Images, text, particles and the game's own fans.
struct SVertex2D : BaseVertex<SVertex2D>
{
    math::Point4 pos; // x, y, z, rhw
    unsigned diff;    // red in bits 0-7, alpha in bits 24-31
    // Bytes 0 and 1 carry the two weights of the tint shader.
    unsigned spec;
    math::Point2<float> tutv;
};

// Untextured lines, rectangles and polygons.
struct SVertexGeom : BaseVertex<SVertexGeom>
{
    math::Point3 pos;
    unsigned diff;
};

// Textured, without colour.
struct SVertexRT : BaseVertex<SVertexRT>
{
    math::Point4 pos;
    math::Point2<float> tutv;
};

static_assert(sizeof(SVertex2D) == 32, "SVertex2D layout");
static_assert(sizeof(SVertexGeom) == 16, "SVertexGeom layout");
static_assert(sizeof(SVertexRT) == 24, "SVertexRT layout");

// Per-frame cache sizes, in vertices.
constexpr unsigned VERTEX2D_CACHE_SIZE = 40960;
constexpr unsigned VERTEX2D_PIECE_SIZE = 10240;
constexpr unsigned VERTEXGEOM_CACHE_SIZE = 5120;
constexpr unsigned VERTEXGEOM_PIECE_SIZE = 1024;

template <> tagVertexTypeInfo BaseVertex<SVertex2D>::mTypeInfo;
template <> tagVertexTypeInfo BaseVertex<SVertexGeom>::mTypeInfo;
template <> tagVertexTypeInfo BaseVertex<SVertexRT>::mTypeInfo;

// The id counter; 0 when the program starts.
unsigned& GetCurVertexTypeId();

// Builds the description of structure T and registers it.
template <typename T> tagVertexTypeInfo GenVertexTypeInfo();

tagVertexVarInfo GetVertexVarInfo(const std::string& name, unsigned offset, unsigned size, EVertexVarType kind,
                                  unsigned& unused, const tagTypeInfo& type, tagVertexTypeInfo& unusedInfo);
tagVertexTuTvVarInfo GetVertexTuTvVarInfo(const tagVertexVarInfo& var);
// A validation hook; accepts every description.
void CheckTuTvFVF(unsigned unused, tagVertexTypeInfo& info);

// Moves the positions (first three floats of "pos") of count vertices in place.
void Transform3DVertices(void* vertices, const tagVertexTypeInfo& type, unsigned count,
                         const math::Transform3D& transform);

} // namespace render

/*
 * Builds the run-time descriptions of the vertex formats during static initialisation and
 * transforms vertex positions in place. The GenVertexTypeInfo specialisations hand their attribute
 * tables to BuildDescription, which draws an id from a shared counter, copies the layout and
 * registers the result with Render. The counter and Render's containers are function-local
 * statics, so they are constructed on first use, whichever initialiser gets there first.
 * Transform3DVertices needs just the stride and position offset of such a description.
 */
#include "render/VertexTypes.h"

#include <cstddef>

#include "math/Transform3D.h"
#include "render/BufferCache.h"
#include "render/Render.h"

namespace render {

template <> const tagTypeInfo& GetTypeInfo<math::Point4>()
{
    static const tagTypeInfo aInfo{4, GL_TYPE_FLOAT, false};
    return aInfo;
}

template <> const tagTypeInfo& GetTypeInfo<math::Point3>()
{
    static const tagTypeInfo aInfo{3, GL_TYPE_FLOAT, false};
    return aInfo;
}

template <> const tagTypeInfo& GetTypeInfo<math::Point2<float>>()
{
    static const tagTypeInfo aInfo{2, GL_TYPE_FLOAT, false};
    return aInfo;
}

template <> const tagTypeInfo& GetTypeInfo<unsigned>()
{
    // The count is in bytes, not in unsigneds; normalised means that a byte of 255 reaches the
    // shader as 1.0.
    static const tagTypeInfo aInfo{4, GL_TYPE_UNSIGNED_BYTE, true};
    return aInfo;
}

unsigned& GetCurVertexTypeId()
{
    static unsigned aVertexTypeId = 0;
    return aVertexTypeId;
}

tagVertexVarInfo GetVertexVarInfo(const std::string& name, unsigned offset, unsigned size, EVertexVarType kind,
                                  unsigned& /*unused*/, const tagTypeInfo& type, tagVertexTypeInfo& /*unusedInfo*/)
{
    // The normalised flag has no field in tagVertexVarInfo, so it stays behind in the tagTypeInfo.
    tagVertexVarInfo var;
    var.mName = name;
    var.mCount = type.mCount;
    var.mSize = size;
    var.mOffset = offset;
    var.mGLType = type.mGLType;
    var.mKind = kind;
    return var;
}

tagVertexTuTvVarInfo GetVertexTuTvVarInfo(const tagVertexVarInfo& var)
{
    tagVertexTuTvVarInfo tutv;
    tutv.mCount = var.mCount;
    tutv.mOffset = var.mOffset;
    return tutv;
}

void CheckTuTvFVF(unsigned /*unused*/, tagVertexTypeInfo& /*info*/) {}

std::vector<tagVertexTypeInfo>& Render::GetVertexTypeInfoVec()
{
    static std::vector<tagVertexTypeInfo> aInfos;
    return aInfos;
}

BufferDoubleCacheCreatorCont& Render::GetBufferDoubleCacheCreatorCont()
{
    static BufferDoubleCacheCreatorCont aCreators;
    return aCreators;
}

namespace {

struct AttributeSpec
{
    const char* name;
    unsigned offset;
    unsigned size;
    EVertexVarType kind;
    // Refers to a static inside GetTypeInfo, so it outlives the temporary attribute list.
    const tagTypeInfo& type;
};

template <typename T>
tagVertexTypeInfo BuildDescription(unsigned cacheSize, unsigned pieceSize, std::initializer_list<AttributeSpec> vars)
{
    tagVertexTypeInfo info;
    // Post-increment through the returned reference: the description takes the current value and
    // the next format gets one more.
    info.mTypeId = GetCurVertexTypeId()++;
    info.mCacheSize = cacheSize;
    info.mPieceSize = pieceSize;
    info.mStride = sizeof(T);
    unsigned unused = 0;
    for (const AttributeSpec& spec : vars)
    {
        info.mVars.push_back(GetVertexVarInfo(spec.name, spec.offset, spec.size, spec.kind, unused, spec.type, info));
        // A copy rather than a pointer, since mVars may reallocate as it grows and info is
        // returned by value.
        if (info.mVars.size() == 1)
            info.mPosition = info.mVars.front();
    }
    for (const tagVertexVarInfo& var : info.mVars)
    {
        // Selected by name, not by kind, so a texture coordinate under another name would be left
        // out. SVertexGeom ends up with an empty list.
        if (var.mName == "tutv")
            info.mTuTvs.push_back(GetVertexTuTvVarInfo(var));
    }
    CheckTuTvFVF(0, info);
    // Runs before BaseVertex<T>::mTypeInfo has its value, so registration has to work from info.
    Render::RegisterVertexType<T>(info);
    return info;
}

} // namespace

template <> tagVertexTypeInfo GenVertexTypeInfo<SVertex2D>()
{
    // The offsets are 0, 16, 20 and 24; the last attribute's 8 bytes end at the 32-byte stride.
    return BuildDescription<SVertex2D>(
        VERTEX2D_CACHE_SIZE, VERTEX2D_PIECE_SIZE,
        {{"pos", offsetof(SVertex2D, pos), 16, VERTEX_VAR_POSITION4, GetTypeInfo<math::Point4>()},
         {"diff", offsetof(SVertex2D, diff), 4, VERTEX_VAR_DIFFUSE, GetTypeInfo<unsigned>()},
         {"spec", offsetof(SVertex2D, spec), 4, VERTEX_VAR_SPECULAR, GetTypeInfo<unsigned>()},
         {"tutv", offsetof(SVertex2D, tutv), 8, VERTEX_VAR_TEXCOORD, GetTypeInfo<math::Point2<float>>()}});
}

template <> tagVertexTypeInfo GenVertexTypeInfo<SVertexGeom>()
{
    return BuildDescription<SVertexGeom>(
        VERTEXGEOM_CACHE_SIZE, VERTEXGEOM_PIECE_SIZE,
        {{"pos", offsetof(SVertexGeom, pos), 12, VERTEX_VAR_POSITION3, GetTypeInfo<math::Point3>()},
         {"diff", offsetof(SVertexGeom, diff), 4, VERTEX_VAR_DIFFUSE, GetTypeInfo<unsigned>()}});
}

template <> tagVertexTypeInfo GenVertexTypeInfo<SVertexRT>()
{
    // With no cache there is no piece size either. The attributes take 16 + 8 bytes, the whole
    // 24-byte stride.
    return BuildDescription<SVertexRT>(
        0, 0,
        {{"pos", offsetof(SVertexRT, pos), 16, VERTEX_VAR_POSITION4, GetTypeInfo<math::Point4>()},
         {"tutv", offsetof(SVertexRT, tutv), 8, VERTEX_VAR_TEXCOORD, GetTypeInfo<math::Point2<float>>()}});
}

// Defined in this order in one file, so the ids are 0, 1 and 2.
template <> tagVertexTypeInfo BaseVertex<SVertex2D>::mTypeInfo = GenVertexTypeInfo<SVertex2D>();
template <> tagVertexTypeInfo BaseVertex<SVertexGeom>::mTypeInfo = GenVertexTypeInfo<SVertexGeom>();
template <> tagVertexTypeInfo BaseVertex<SVertexRT>::mTypeInfo = GenVertexTypeInfo<SVertexRT>();

namespace {

// True when at least one axis exceeds the tolerance. A NaN compares false, so it does not count as
// beyond it.
bool BeyondTolerance(const math::Point3& p)
{
    return std::fabs(p.x) > math::EPSILON || std::fabs(p.y) > math::EPSILON || std::fabs(p.z) > math::EPSILON;
}

} // namespace

// Takes the matrix for complex or rotating transforms, otherwise offset, scale, offset in that
// order: x = 3 with before 10, scale 2 and after 5 gives (3 + 10) * 2 + 5 = 31. A fourth position
// component is left alone.
void Transform3DVertices(void* vertices, const tagVertexTypeInfo& type, unsigned count,
                         const math::Transform3D& transform)
{
    if (count == 0 || !vertices)
        return;
    // Points at the first vertex's position; stepping by the stride skips the other attributes, so
    // vertex 3 of an SVertex2D array lies 96 bytes on.
    unsigned char* base = static_cast<unsigned char*>(vertices) + type.mPosition.mOffset;
    auto position = [&](unsigned k) {
        return reinterpret_cast<float*>(base + static_cast<size_t>(type.mStride) * k);
    };

    if (transform.mComplex || transform.mHasRotation)
    {
        const math::Matrix4& m = transform.GetMatrix();
        for (unsigned k = 0; k < count; ++k)
        {
            float* p = position(k);
            math::Point3 v(p[0], p[1], p[2]);
            m.TransformVect(v);
            p[0] = v.x;
            p[1] = v.y;
            p[2] = v.z;
        }
        // The matrix stands for the whole transform; falling through would apply offsets and scale
        // a second time.
        return;
    }

    const math::Point3& before = transform.mOffsetBefore;
    if (BeyondTolerance(before))
    {
        for (unsigned k = 0; k < count; ++k)
        {
            float* p = position(k);
            p[0] += before.x;
            p[1] += before.y;
            p[2] += before.z;
        }
    }
    // Must follow the first offset, which is thereby scaled too, and precede the second, which is
    // not.
    if (transform.mHasScale)
    {
        const math::Point3& scale = transform.mScale;
        for (unsigned k = 0; k < count; ++k)
        {
            float* p = position(k);
            p[0] *= scale.x;
            p[1] *= scale.y;
            p[2] *= scale.z;
        }
    }
    const math::Point3& after = transform.mOffsetAfter;
    if (BeyondTolerance(after))
    {
        for (unsigned k = 0; k < count; ++k)
        {
            float* p = position(k);
            p[0] += after.x;
            p[1] += after.y;
            p[2] += after.z;
        }
    }
}

} // namespace render

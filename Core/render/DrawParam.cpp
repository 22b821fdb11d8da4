/*
 * Moves the x and y of vertex positions in place for translated and transformed pending draws,
 * leaving other components alone. Stride and offset come from the vertex description, so one loop
 * serves different formats.
 */
#include "render/DrawParam.h"

namespace render {

namespace detail {

ZUResultEnum Translate2DVerts(void* verts, const tagVertexTypeInfo& type, unsigned count, float x, float y)
{
    // Only positions of three or four components move; w stays.
    const unsigned components = type.mPosition.mCount;
    // Other position formats are left untouched and still report success.
    if (components != 3 && components != 4)
        return 0;
    for (unsigned k = 0; k < count; ++k)
    {
        float* p = VertexPosition(verts, type, k);
        p[0] += x;
        p[1] += y;
    }
    return 0;
}

ZUResultEnum Transform2DVerts(void* verts, const tagVertexTypeInfo& type, unsigned count,
                              const math::Transform2D& transform)
{
    // Rotation or a complex transform needs the full matrix; the rest gets by with offsets and a
    // scale per axis.
    if (transform.mComplex || transform.mHasRotation)
    {
        const math::TransformMatrix2D& m = transform.GetMatrix();
        for (unsigned k = 0; k < count; ++k)
        {
            float* p = VertexPosition(verts, type, k);
            // Both inputs are copied first, because the new y also needs the old x.
            const float x = p[0];
            const float y = p[1];
            p[0] = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2];
            p[1] = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2];
        }
        return 0;
    }

    // Offsets within the tolerance of zero are left out, so that nearly
    // untranslated vertices stay exactly where they are.
    const math::Point2<float>& before = transform.mOffsetBefore;
    const math::Point2<float>& after = transform.mOffsetAfter;
    // An offset is skipped when both its components are near zero, so (0, 5) is still added.
    const bool addBefore = !NearZero(before);
    const bool addAfter = !NearZero(after);
    for (unsigned k = 0; k < count; ++k)
    {
        float* p = VertexPosition(verts, type, k);
        // The order matters: with 10 before, scale 2 and 5 after, x = 3 becomes (3 + 10) * 2 + 5 =
        // 31.
        if (addBefore)
        {
            p[0] += before.x;
            p[1] += before.y;
        }
        if (transform.mHasScale)
        {
            p[0] *= transform.mScale.x;
            p[1] *= transform.mScale.y;
        }
        if (addAfter)
        {
            p[0] += after.x;
            p[1] += after.y;
        }
    }
    return 0;
}

} // namespace detail

} // namespace render

#pragma once
// Vertices the caller has already written into a frame cache or a buffer,
// drawn with a given shader: the context's lines, rectangles and polygons,
// and the game's own vertex fans.
#include "base/ZUResultEnum.h"
#include "render/GraphicsFriend.h"
#include "render/RenderTypes.h"

namespace render {

class DrawParam;

class DrawCustomParam : public GraphicsFriend
{
public:
    // Non-indexed. The vertex description is referred to, not copied: the
    // descriptions of the vertex formats live for the whole process.
    DrawCustomParam(Graphics* g, EPrimitiveType prim, void* verts, const tagVertexTypeInfo& type, unsigned start,
                    unsigned count, VertexBufferImpl* vb, Shader* shader);
    // Indexed.
    DrawCustomParam(Graphics* g, EPrimitiveType prim, void* verts, const tagVertexTypeInfo& type, unsigned start,
                    unsigned count, VertexBufferImpl* vb, unsigned startIndex, unsigned indexCount,
                    IndexBufferImpl* ib, Shader* shader);

    // Transforms the vertices in place and records one draw. Fewer vertices
    // (or indices) than one primitive take draws nothing.
    ZUResultEnum DoDraw(DrawParam* outer);

    // Primitives that n vertices (or indices) make; 0 when they make none.
    static unsigned PrimitiveCount(EPrimitiveType prim, unsigned n);

    EPrimitiveType mPrimitive;
    void* mVerts; // the first vertex to draw, writable
    const tagVertexTypeInfo* mVertexType;
    unsigned mStartVertex;
    unsigned mVertexCount;
    VertexBufferImpl* mVB;
    unsigned mStartIndex = 0;
    unsigned mIndexCount = 0;
    IndexBufferImpl* mIB = nullptr; // null: not indexed
    Shader* mShader;
    unsigned mPrimitiveCount = 0; // derived at the first draw
};

} // namespace render

#pragma once
// Pending draws. A draw call of render::Graphics builds a parameter and
// returns it wrapped in a pending draw; the caller may set options on the
// parameter (through operator->) or wrap it into a translated or
// transformed pending draw within the same statement. The draw happens
// when the one pending object of the chain is destroyed, normally at the
// end of the full expression.
//
// Exactly one object of a chain is pending: every wrap, copy or move takes
// the pending flag from its source. So a pending draw kept in a named
// variable draws once, when the variable goes out of scope.
//
// Vertices are built in the parameter's local space and then pass, in this
// order, through the pending draw's TransformVerts, the context's optional
// 3D transform and the context's half-pixel step.
#include <cmath>

#include "base/Invariant.h"
#include "base/ZUResultEnum.h"
#include "math/MathLib.h"
#include "math/Point2.h"
#include "math/Transform2D.h"
#include "render/VertexTypes.h"

namespace render {

class DrawParam
{
public:
    DrawParam() = default;
    virtual ~DrawParam() = default;
    DrawParam(const DrawParam&) = delete;
    DrawParam& operator=(const DrawParam&) = delete;

    // Applies this pending draw's transform to the positions in place.
    virtual ZUResultEnum TransformVerts(void* verts, const tagVertexTypeInfo& type, unsigned count) = 0;

    bool mPending = false;

protected:
    // A copy or move takes the flag from its source.
    void Take(DrawParam& source)
    {
        mPending = source.mPending;
        source.mPending = false;
    }
    // A wrap takes it from a pending source: wrapping one that has drawn or
    // handed its flag on would draw nothing.
    void TakeFromWrapped(DrawParam& source)
    {
        TD_INVARIANT(source.mPending);
        Take(source);
    }
    // The pending object draws, with itself as the outer draw. Called by the
    // outermost class's destructor, while its transform still exists.
    template <typename P>
    void DrawIfPending(P& wrapped)
    {
        if (mPending) {
            mPending = false;
            wrapped.DoDraw(this);
        }
    }
};

struct TagUntransformed
{};
struct TagTranslate2D
{};
struct TagTransform2D
{};

// Gives the caller the wrapped parameter, which lives inside the same
// pending object.
template <typename Tag, typename P>
class DrawParamInterface
{
public:
    P* operator->() const { return mParam; }
    P& Param() const { return *mParam; }

protected:
    explicit DrawParamInterface(P* param) : mParam(param) {}
    DrawParamInterface(const DrawParamInterface&) = delete;
    DrawParamInterface& operator=(const DrawParamInterface&) = delete;

    P* mParam;
};

namespace detail {

// Positions of count vertices: stride and offset from the format.
inline float* VertexPosition(void* verts, const tagVertexTypeInfo& type, unsigned k)
{
    return reinterpret_cast<float*>(static_cast<unsigned char*>(verts) + type.mPosition.mOffset +
                                    static_cast<size_t>(type.mStride) * k);
}

inline bool NearZero(const math::Point2<float>& p)
{
    return std::fabs(p.x) <= math::EPSILON && std::fabs(p.y) <= math::EPSILON;
}

ZUResultEnum Translate2DVerts(void* verts, const tagVertexTypeInfo& type, unsigned count, float x, float y);
ZUResultEnum Transform2DVerts(void* verts, const tagVertexTypeInfo& type, unsigned count,
                              const math::Transform2D& transform);

} // namespace detail

template <typename P>
class DrawTranslate2DParam;
template <typename P>
class DrawTransform2DParam;

template <typename P>
class DrawUntransformedParam : public DrawParam, public DrawParamInterface<TagUntransformed, P>
{
    using Interface = DrawParamInterface<TagUntransformed, P>;

public:
    explicit DrawUntransformedParam(const P& param) : Interface(&mWrapped), mWrapped(param) { mPending = true; }
    DrawUntransformedParam(DrawUntransformedParam& o) : Interface(&mWrapped), mWrapped(o.mWrapped) { Take(o); }
    DrawUntransformedParam(DrawUntransformedParam&& o) : Interface(&mWrapped), mWrapped(o.mWrapped) { Take(o); }
    // The pending object of the chain draws, with itself as the outer draw.
    ~DrawUntransformedParam() override { DrawIfPending(mWrapped); }

    ZUResultEnum TransformVerts(void*, const tagVertexTypeInfo&, unsigned) override { return 0; }

    DrawTransform2DParam<P> Scale2D(float s);
    DrawTransform2DParam<P> Scale2D(const math::Point2<float>& s);
    DrawTranslate2DParam<P> Translate2D(float x, float y);
    DrawTransform2DParam<P> Transform(const math::Transform2D& t);

    P mWrapped;
};

template <typename P>
class DrawTranslate2DParam : public DrawParam, public DrawParamInterface<TagTranslate2D, P>
{
    using Interface = DrawParamInterface<TagTranslate2D, P>;

public:
    // Takes the pending flag from source.
    DrawTranslate2DParam(DrawParam& source, const P& param, float x, float y)
        : Interface(&mWrapped),
          mX(x),
          mY(y),
          mWrapped(param)
    {
        TakeFromWrapped(source);
    }
    DrawTranslate2DParam(DrawTranslate2DParam& o) : Interface(&mWrapped), mX(o.mX), mY(o.mY), mWrapped(o.mWrapped)
    {
        Take(o);
    }
    DrawTranslate2DParam(DrawTranslate2DParam&& o) : Interface(&mWrapped), mX(o.mX), mY(o.mY), mWrapped(o.mWrapped)
    {
        Take(o);
    }
    // The pending object of the chain draws, with itself as the outer draw.
    ~DrawTranslate2DParam() override { DrawIfPending(mWrapped); }

    ZUResultEnum TransformVerts(void* verts, const tagVertexTypeInfo& type, unsigned count) override
    {
        return detail::Translate2DVerts(verts, type, count, mX, mY);
    }

    // point' = s * (point + translation)
    DrawTransform2DParam<P> Scale2D(float s);

    float mX;
    float mY;
    P mWrapped;
};

template <typename P>
class DrawTransform2DParam : public DrawParam, public DrawParamInterface<TagTransform2D, P>
{
    using Interface = DrawParamInterface<TagTransform2D, P>;

public:
    // Takes the pending flag from source.
    DrawTransform2DParam(DrawParam& source, const P& param, const math::Transform2D& t)
        : Interface(&mWrapped),
          mTransform(t),
          mWrapped(param)
    {
        TakeFromWrapped(source);
    }
    DrawTransform2DParam(DrawTransform2DParam& o) : Interface(&mWrapped), mTransform(o.mTransform), mWrapped(o.mWrapped)
    {
        Take(o);
    }
    DrawTransform2DParam(DrawTransform2DParam&& o)
        : Interface(&mWrapped),
          mTransform(o.mTransform),
          mWrapped(o.mWrapped)
    {
        Take(o);
    }
    // The pending object of the chain draws, with itself as the outer draw.
    ~DrawTransform2DParam() override { DrawIfPending(mWrapped); }

    ZUResultEnum TransformVerts(void* verts, const tagVertexTypeInfo& type, unsigned count) override
    {
        return detail::Transform2DVerts(verts, type, count, mTransform);
    }

    // Applied after what the transform holds; the same pending draw.
    DrawTransform2DParam& Translate2D(float x, float y)
    {
        mTransform.Translate(x, y);
        return *this;
    }

    math::Transform2D mTransform;
    P mWrapped;
};

template <typename P>
DrawTransform2DParam<P> DrawUntransformedParam<P>::Scale2D(float s)
{
    math::Transform2D t;
    t.Scale(s, s);
    return DrawTransform2DParam<P>(*this, mWrapped, t);
}

template <typename P>
DrawTransform2DParam<P> DrawUntransformedParam<P>::Scale2D(const math::Point2<float>& s)
{
    math::Transform2D t;
    t.Scale(s.x, s.y);
    return DrawTransform2DParam<P>(*this, mWrapped, t);
}

template <typename P>
DrawTranslate2DParam<P> DrawUntransformedParam<P>::Translate2D(float x, float y)
{
    return DrawTranslate2DParam<P>(*this, mWrapped, x, y);
}

template <typename P>
DrawTransform2DParam<P> DrawUntransformedParam<P>::Transform(const math::Transform2D& t)
{
    return DrawTransform2DParam<P>(*this, mWrapped, t);
}

template <typename P>
DrawTransform2DParam<P> DrawTranslate2DParam<P>::Scale2D(float s)
{
    math::Transform2D t;
    t.Translate(mX, mY);
    t.Scale(s, s);
    return DrawTransform2DParam<P>(*this, mWrapped, t);
}

} // namespace render

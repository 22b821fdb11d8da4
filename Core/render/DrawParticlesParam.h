#pragma once
// The live particles of an emitter, drawn by the emitter itself.
#include "base/ZUResultEnum.h"
#include "render/GraphicsFriend.h"

namespace math {
struct BBox;
}

namespace render {

class DrawParam;
class ParticleEmitter;

class DrawParticlesParam : public GraphicsFriend
{
public:
    DrawParticlesParam(Graphics* g, ParticleEmitter* emitter);

    ZUResultEnum DoDraw(DrawParam* outer);

    ParticleEmitter* mEmitter;
    unsigned* mCountOut = nullptr;              // particles drawn
    math::BBox* mBoxOut = nullptr;              // vertices before the pending draw's transform
    math::BBox* mTransformedBoxOut = nullptr;   // and after it
};

} // namespace render

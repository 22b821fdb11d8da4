/*
 * Gives the emitter the caller's box pointers in an output record and copies the particle count
 * out only after a result of 0, so a failed draw leaves the caller's count untouched.
 */
#include "render/DrawParticlesParam.h"

#include "render/ParticleEmitter.h"

namespace render {

DrawParticlesParam::DrawParticlesParam(Graphics* g, ParticleEmitter* emitter) : GraphicsFriend(g), mEmitter(emitter)
{
}

ZUResultEnum DrawParticlesParam::DoDraw(DrawParam* outer)
{
    if (!mEmitter || !mGraphics)
        return 1;
    ParticlesOutputInfo info;
    info.mBox = mBoxOut;
    info.mTransformedBox = mTransformedBoxOut;
    const ZUResultEnum result = mEmitter->DrawParticles(mGraphics, outer, &info);
    if (result == 0 && mCountOut)
        *mCountOut = info.mCount;
    return result;
}

} // namespace render

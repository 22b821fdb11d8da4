#include "animation/LayerAnim.h"

#include "animation/AnimObjectData.h"
#include "layer/Layer.h"

namespace animation {

namespace {

// 0 below 0 (and for a value that is not a number), 1 above 1.
float Clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// A transform value: replaced, with the layer told to recompute, only when
// it differs (a value that is not a number always differs).
void SetChannel(layer::Layer& layer, float& field, float value)
{
    if (field == value)
        return;
    field = value;
    layer.mTransformChanged = true;
    layer.mParentBBoxValid = false;
}

} // namespace

ZUResultEnum LayerAnim::SetTime(float t)
{
    if (mLayer == nullptr || mObject == nullptr)
        return 0;
    layer::Layer& l = *mLayer;
    const Envelope* e = mObject->mEnvelopes;
    using O = AnimObjectData;
    SetChannel(l, l.mPosition.x, e[O::kPositionX].CalculateVal(t));
    SetChannel(l, l.mPosition.y, e[O::kPositionY].CalculateVal(t));
    SetChannel(l, l.mPosition.z, e[O::kPositionZ].CalculateVal(t));
    SetChannel(l, l.mRotation.x, e[O::kPitch].CalculateVal(t));
    SetChannel(l, l.mRotation.y, e[O::kHeading].CalculateVal(t));
    SetChannel(l, l.mRotation.z, e[O::kBank].CalculateVal(t));
    SetChannel(l, l.mScale.x, e[O::kScaleX].CalculateVal(t));
    SetChannel(l, l.mScale.y, e[O::kScaleY].CalculateVal(t));
    SetChannel(l, l.mScale.z, e[O::kScaleZ].CalculateVal(t));
    l.mAlpha = 1.0f - Clamp01(e[O::kDissolve].CalculateVal(t));
    if (mObject->mHasColour && mObject->mColourEnvelopes != nullptr) {
        const Envelope* c = mObject->mColourEnvelopes;
        l.mColor.r = Clamp01(c[O::kRed].CalculateVal(t));
        l.mColor.g = Clamp01(c[O::kGreen].CalculateVal(t));
        l.mColor.b = Clamp01(c[O::kBlue].CalculateVal(t));
        l.mTintWeight = Clamp01(c[O::kTintWeight].CalculateVal(t));
    }
    return 0;
}

} // namespace animation

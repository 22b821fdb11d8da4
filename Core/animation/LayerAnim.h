#pragma once
// Plays one animated object on a layer: each call writes the object's
// envelope values at a time into the layer's position, rotation, scale,
// opacity and, when the object has colour envelopes, its colour and tint.
#include "animation/Anim.h"

namespace layer {
class Layer;
}

namespace animation {

class AnimObjectData;

class LayerAnim : public Anim
{
public:
    // Neither is owned.
    LayerAnim(layer::Layer* layer, AnimObjectData* object) : mLayer(layer), mObject(object) {}
    ~LayerAnim() override = default;

    // Position, rotation and scale are written only when they change, so a
    // layer set to the same time twice keeps its transform; opacity is
    // 1 - dissolve, colour and tint are clamped to 0 .. 1; alpha is left.
    ZUResultEnum SetTime(float t) override;

    layer::Layer* mLayer;
    AnimObjectData* mObject;
};

} // namespace animation

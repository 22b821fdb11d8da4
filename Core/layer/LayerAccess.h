#pragma once
// Lets a layer's users (widget listeners derive from this) bring a layer's
// boxes up to date, which is otherwise the tree's own business.

namespace layer {

class Layer;

class LayerAccess
{
public:
    // The layer's box update; true when its parent box changed.
    bool UpdateLayerBBox(Layer* layer);
};

} // namespace layer

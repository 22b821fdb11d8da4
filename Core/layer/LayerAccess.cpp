/*
 * Null-checked way to Layer's protected box update; null gives false.
 */
#include "layer/LayerAccess.h"

#include "layer/Layer.h"

namespace layer {

bool LayerAccess::UpdateLayerBBox(Layer* layer)
{
    return layer != nullptr && layer->UpdateBBox();
}

} // namespace layer

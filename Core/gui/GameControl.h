#pragma once
// A layer with one image layer per visual state (idle, pressed, ...), made
// from an image layout. It covers the union of the states' layout
// rectangles and centres itself on it, so that its state layers sit around
// its origin. The subclass points mStateLayers at storage of its own.
#include <string>

#include "gui/GameControlHelper.h"
#include "layer/Layer.h"
#include "math/Rect.h"

namespace gui {

class GameControl : public layer::Layer, public GameControlHelper
{
public:
    GameControl() = default;
    // Every present state layer leaves its parent and is deleted.
    ~GameControl() override;

    // An empty name creates nothing. Otherwise the layer of that image (not
    // yet a child of the control) goes to slot index, and mBounds grows to
    // cover its layout rectangle; an index outside the slots is refused (1).
    int CreateControlLayer(unsigned index, const std::wstring& name, layer::ImageLayer*& layer);
    // Moves the control to the centre of mBounds and its state layers, as
    // its top children, from layout positions to positions around it.
    void UpdateLayersPos();

    // Layout pixels, truncated to ints.
    math::Rect<int> mBounds;
    bool mBoundsValid = false;
    layer::ImageLayer** mStateLayers = nullptr;
    unsigned mStateCount = 0;
};

} // namespace gui

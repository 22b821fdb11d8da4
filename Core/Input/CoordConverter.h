#pragma once
// Turns window points into game coordinates; the application implements it.
#include "Input/InputTypes.h"

namespace input {

class CoordConverter
{
public:
    virtual ~CoordConverter() = default;

    // A window point (origin at the top left of the content area, y down)
    // to game coordinates.
    virtual math::Point2<float> RealPointToGame(const math::Point2<float>& point) = 0;
    virtual math::Point2<float> RotateCoords(const math::Point2<float>& point, ERotateCoordAng ang) = 0;
};

} // namespace input

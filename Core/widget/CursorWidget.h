#pragma once
// A widget drawn as the pointer by the frame manager, which moves its layer
// to every mouse position. Nothing in the engine installs one.
#include "widget/Widget.h"

namespace widget {

class CursorWidget : public Widget
{
};

} // namespace widget

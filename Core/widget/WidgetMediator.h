#pragma once
// Base of widget drivers (the button's mediator): forwards to its widget.
#include "base/ZUResultEnum.h"

namespace layer {
class Layer;
}

namespace widget {

class Widget;

class WidgetMediator
{
public:
    // 1 without a widget.
    ZUResultEnum CreateDefaultLayer();
    ZUResultEnum SetLayer(layer::Layer* layer, bool owns, bool hook);

    Widget* mWidget = nullptr;
};

} // namespace widget

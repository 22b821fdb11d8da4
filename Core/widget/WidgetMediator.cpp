/*
 * Passes layer requests to the attached widget and hands back its result; the mediator keeps no
 * layer state itself.
 */
#include "widget/WidgetMediator.h"

#include "widget/Widget.h"

namespace widget {

ZUResultEnum WidgetMediator::CreateDefaultLayer()
{
    return mWidget != nullptr ? mWidget->CreateDefaultLayer() : 1;
}

ZUResultEnum WidgetMediator::SetLayer(layer::Layer* layer, bool owns, bool hook)
{
    return mWidget != nullptr ? mWidget->SetLayer(layer, owns, hook) : 1;
}

} // namespace widget

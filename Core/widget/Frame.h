#pragma once
// A top-level widget: the root of a widget tree and of its layer tree. Its
// root layer is a rectangle that takes every hit inside it once a hit-test
// listener is attached to it (boards and dialogs attach their own). A frame
// is its own frame and, at first, its own focus widget.
#include "Input/InputTypes.h"
#include "base/ZUResultEnum.h"
#include "math/Point2.h"
#include "math/Rect.h"
#include "widget/Widget.h"

namespace layer {
class RectHitLayer;
}

namespace render {
class Graphics;
}

namespace widget {

class FrameManager;

class Frame : public Widget
{
public:
    Frame();
    // Also takes the frame out of a manager that still holds it.
    ~Frame() override;

    const WidgetTypeId& GetTypeIdVirtual() const override;
    static WidgetTypeId& GetTypeIdStatic();
    virtual ZUResultEnum OnSetActive();
    virtual ZUResultEnum OnSetInactive();

    // In the frame's parent space: game coordinates.
    void SetRect(const math::Rect<float>& rect);
    const math::Rect<float>& GetRect() const;
    ZUResultEnum DrawAll(render::Graphics* graphics);

    // Each runs one hit test of its kind on the root layer at (x, y, 0);
    // handled tells whether the event ended handled.
    ZUResultEnum MouseDown(const math::Point2<float>& point, input::MouseButton button, bool& handled);
    ZUResultEnum MouseUp(const math::Point2<float>& point, input::MouseButton button, bool& handled);
    ZUResultEnum MouseDoubleClick(const math::Point2<float>& point, input::MouseButton button, bool& handled);
    ZUResultEnum MouseMove(const math::Point2<float>& point, bool& handled);
    ZUResultEnum MouseDrag(const math::Point2<float>& point, bool& handled);
    ZUResultEnum MouseWheel(const math::Point2<float>& point, short units, bool& handled);

    // To the focus widget's listener.
    ZUResultEnum KeyDown(input::KeyboardButton key);
    ZUResultEnum KeyUp(input::KeyboardButton key);
    ZUResultEnum KeyChar(wchar_t character);

    // The old over widget and its ancestors that the new one does not share
    // lose the over and child-over marks, nearest first; then the new one
    // and its unshared ancestors get them.
    ZUResultEnum SetOverWidget(Widget* widget);
    void SetFocusWidget(Widget* widget) { mFocusWidget = widget; }
    // Called for every widget about to leave the frame's tree.
    ZUResultEnum OnRemoveWidget(Widget* widget);
    ZUResultEnum SetActive(bool active);

    Widget* GetOverWidget() const { return mOverWidget; }
    Widget* GetFocusWidget() const { return mFocusWidget; }
    FrameManager* GetFrameManager() const { return mFrameManager; }
    bool IsActive() const { return mActive; }
    layer::RectHitLayer* GetRectLayer() const { return mRectLayer; }

    FrameManager* mFrameManager = nullptr;
    // The widget's own layer, owned through it.
    layer::RectHitLayer* mRectLayer = nullptr;
    bool mActive = false;
    Widget* mOverWidget = nullptr;
    Widget* mFocusWidget = nullptr;

private:
    friend class Widget;

    template <class TEvent>
    ZUResultEnum HitTestRoot(const math::Point2<float>& point, const TEvent& event, bool& handled);
};

} // namespace widget

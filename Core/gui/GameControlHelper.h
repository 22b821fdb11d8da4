#pragma once
// Binds a widget to an image layout (an image container whose named images
// carry their rectangles) and makes image layers from its images: placed
// relative to a target layer, stacked behind or in front of what is there,
// and taking part in hit testing as the mode says. The layers it adds are
// its own and die with it.
#include <string>
#include <vector>

#include "base/ZUResultEnum.h"
#include "math/Rect.h"

namespace base {
class ImageInfo;
}

namespace file {
class ImageContainer;
}

namespace layer {
class HitTestListener;
class ImageLayer;
class Layer;
} // namespace layer

namespace widget {
class TrapHitTestListener;
class Widget;
} // namespace widget

namespace gui {

enum ELayerMode : int
{
    // The layer keeps its own hit testing and listener.
    LayerModeNormal = 0,
    // Never hit.
    LayerModeNoHit = 1,
    // Hits count as hits on the helper's widget and go no further.
    LayerModeTrap = 2,
};

// Makes an image layer (owning its image) of the named image of a
// container; with place, moved to the image's layout position; info, when
// given, receives the image's layout record. 0 on success.
typedef int (*ImageLayerFactory)(const std::wstring& name, file::ImageContainer* container, layer::ImageLayer*& layer,
                                 bool place, base::ImageInfo* info);

class GameControlHelper
{
public:
    GameControlHelper() = default;
    // Every added layer leaves its parent and is deleted; an owned
    // container is deleted.
    virtual ~GameControlHelper();
    GameControlHelper(const GameControlHelper&) = delete;
    GameControlHelper& operator=(const GameControlHelper&) = delete;

    // Opens the named container (a layer folder or a layered PSD file); 1
    // with nothing changed when none opens. target null: the widget's layer.
    int InitHelper(const std::wstring& name, widget::Widget* widget, layer::HitTestListener* listener,
                   layer::Layer* target, bool ownsContainer);
    int InitHelper(file::ImageContainer* container, widget::Widget* widget, layer::HitTestListener* listener,
                   layer::Layer* target, bool ownsContainer);

    // At the image's layout position, with mHitListener as its listener.
    int CreateImageLayer(const std::wstring& name, layer::ImageLayer*& layer);
    int CreateImageLayer(const std::wstring& name, math::Rect<float>& rect, layer::ImageLayer*& layer);

    // Applies the mode, takes the layer over and puts it at the bottom
    // (back) or on top (front) of target, by default mTargetLayer.
    int AddBackLayer(layer::Layer* layer, ELayerMode mode, layer::Layer* target = nullptr);
    int AddFrontLayer(layer::Layer* layer, ELayerMode mode, layer::Layer* target = nullptr);
    // The same with a new layer of the named image, moved to its layout
    // position relative to mTargetLayer (also when another target is given).
    int AddBackLayer(const std::wstring& name, ELayerMode mode, layer::Layer* target, layer::ImageLayer** out);
    int AddFrontLayer(const std::wstring& name, ELayerMode mode, layer::Layer* target, layer::ImageLayer** out);

    // Made for mWidget on first use.
    widget::TrapHitTestListener* GetTrapHitTestListener();

    // How image layers are made; the application installs its own
    // CreateImageLayer while it exists. Null: no layer is made (1).
    static ImageLayerFactory sImageLayerFactory;

    std::vector<layer::Layer*> mAddedLayers;
    file::ImageContainer* mContainer = nullptr;
    bool mOwnsContainer = false;
    widget::Widget* mWidget = nullptr;
    layer::Layer* mTargetLayer = nullptr;
    layer::HitTestListener* mHitListener = nullptr;
    widget::TrapHitTestListener* mTrapListener = nullptr;

private:
    int AttachLayer(layer::Layer* layer, ELayerMode mode, layer::Layer* target, bool front);
    int AddNamedLayer(const std::wstring& name, ELayerMode mode, layer::Layer* target, layer::ImageLayer** out,
                      bool front);
};

} // namespace gui

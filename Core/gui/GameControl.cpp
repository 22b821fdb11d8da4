/*
 * Fills state slots with image layers, gathers their layout rectangles into mBounds, then turns
 * layout positions into ones around the control's centre. A container must be bound with
 * InitHelper before CreateControlLayer can succeed, and UpdateLayersPos follows once the slots are
 * filled. State layers are not entered in mAddedLayers, so this destructor deletes them and the
 * helper's does not.
 */
#include "gui/GameControl.h"

#include <algorithm>

#include "layer/ImageLayer.h"
#include "math/MathLib.h"

namespace gui {

GameControl::~GameControl()
{
    if (mStateLayers == nullptr)
        return;
    for (unsigned i = 0; i < mStateCount; ++i) {
        layer::ImageLayer* state = mStateLayers[i];
        if (state == nullptr)
            continue;
        if (state->GetParent() != nullptr)
            state->GetParent()->RemoveLayer(state);
        delete state;
        mStateLayers[i] = nullptr;
    }
}

int GameControl::CreateControlLayer(unsigned index, const std::wstring& name, layer::ImageLayer*& layer)
{
    if (name.empty())
        return 0;
    if (mStateLayers == nullptr || index >= mStateCount)
        return 1;
    math::Rect<float> rect;
    layer::ImageLayer* made = nullptr;
    const int r = CreateImageLayer(name, rect, made);
    if (r != 0)
        return r;
    // The old layer goes only after the new one exists, so a failed creation leaves the slot as it
    // was.
    if (mStateLayers[index] != nullptr) {
        if (mStateLayers[index]->GetParent() != nullptr)
            mStateLayers[index]->GetParent()->RemoveLayer(mStateLayers[index]);
        delete mStateLayers[index];
    }
    mStateLayers[index] = made;

    const math::Rect<int> added(static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
                                static_cast<int>(rect.height));
    if (!mBoundsValid) {
        mBounds = added;
        mBoundsValid = true;
    } else {
        // The union is taken over edges, not sizes: (10, 20, 30, 40) with (5, 25, 50, 20) spans x
        // 5 to 55 and y 20 to 60, which gives (5, 20, 50, 40).
        const int left = std::min(mBounds.x, added.x);
        const int top = std::min(mBounds.y, added.y);
        const int right = std::max(mBounds.x + mBounds.width, added.x + added.width);
        const int bottom = std::max(mBounds.y + mBounds.height, added.y + added.height);
        mBounds = math::Rect<int>(left, top, right - left, bottom - top);
    }
    layer = made;
    return 0;
}

void GameControl::UpdateLayersPos()
{
    // Floor keeps the centre on whole pixels: x 5 with width 51 gives 30.5, so 30.
    const math::Point3 centre(math::Floor(static_cast<float>(mBounds.x) + static_cast<float>(mBounds.width) * 0.5f),
                              math::Floor(static_cast<float>(mBounds.y) + static_cast<float>(mBounds.height) * 0.5f),
                              0.0f);
    SetPosition(centre);
    if (mStateLayers == nullptr)
        return;
    for (unsigned i = 0; i < mStateCount; ++i) {
        layer::ImageLayer* state = mStateLayers[i];
        if (state == nullptr)
            continue;
        // With the centre at (30, 40), a layer at (10, 20) moves to (-20, -20). A second call
        // would subtract the centre again, so this runs once per set of layers.
        state->SetPosition(state->GetPosition() - centre);
        AddLayer(state);
    }
}

} // namespace gui

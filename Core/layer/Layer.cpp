/*
 * Keeps the tree's links and moves derived values along them: transforms and alphas go from parent
 * to child, boxes from child to parent. A layer combines its own values with those stored in its
 * parent, so parents must be calculated first; DrawAll and the UpdateGlobal methods walk in that
 * order. Transforms are redone only when flagged, alphas on each visit. UpdateBBox works bottom up
 * and has to run before a search, which HitTest takes care of.
 */
#include "layer/Layer.h"

#include <algorithm>

namespace layer {

namespace {

const math::Transform3D kIdentity;

} // namespace

Layer::~Layer()
{
    // RemoveAllLayers clears mParent before it deletes, so this step is skipped there.
    if (mParent != nullptr)
        mParent->RemoveLayer(this);
    for (Layer* child : mLayers)
        child->mParent = nullptr;
}

ZUResultEnum Layer::Draw(render::Graphics*)
{
    return 0;
}

bool Layer::IsPixelTransparent(const math::Point2<float>&)
{
    return true;
}

bool Layer::DoHitTest2D(const math::Point3&)
{
    return false;
}

bool Layer::DoHitTest3D(const math::Point3&, const math::Point3&)
{
    return false;
}

// Reversed because the last child is drawn on top. An override of this must be matched by one of
// HitTestLayersEnd, since both iterators have to come from the same list.
Layer::HitTestIterator Layer::HitTestLayersBegin()
{
    return mLayers.rbegin();
}

Layer::HitTestIterator Layer::HitTestLayersEnd()
{
    return mLayers.rend();
}

bool Layer::IsSelfOrAncestor(const Layer* layer) const
{
    for (const Layer* l = this; l != nullptr; l = l->mParent) {
        if (l == layer)
            return true;
    }
    return false;
}

Layer* Layer::AddLayer(Layer* child)
{
    // The cast gives the largest unsigned value, which is then clamped to the list's size.
    return AddLayerAtIndex(child, static_cast<unsigned>(-1));
}

Layer* Layer::AddLayerAtIndex(Layer* child, unsigned index)
{
    if (child == nullptr || IsSelfOrAncestor(child))
        return nullptr;
    // Leaving the old parent comes before the clamp, so a move within one list counts positions
    // without the child: moving A to index 2 in A, B, C gives B, C, A.
    if (child->mParent != nullptr)
        child->mParent->RemoveLayer(child);
    if (mTransformChanged)
        child->mParentTransformChanged = true;
    const size_t at = std::min<size_t>(index, mLayers.size());
    mLayers.insert(mLayers.begin() + static_cast<LayerList::difference_type>(at), child);
    child->mParent = this;
    return child;
}

void Layer::RemoveLayer(Layer* child)
{
    const LayerList::iterator it = std::find(mLayers.begin(), mLayers.end(), child);
    if (it == mLayers.end())
        return;
    mLayers.erase(it);
    child->mParent = nullptr;
}

void Layer::RemoveAllLayers(bool recursive, bool del)
{
    // Taken out first, so that deleted children find no list to leave.
    LayerList children;
    children.swap(mLayers);
    for (Layer* child : children) {
        child->mParent = nullptr;
        // Has to precede the delete, after which the child's list is gone. With del but not
        // recursive, grandchildren survive and ~Layer clears their parent links.
        if (recursive)
            child->RemoveAllLayers(recursive, del);
        if (del)
            delete child;
    }
}

Layer* Layer::GetRoot() const
{
    if (mParent == nullptr)
        return nullptr;
    Layer* root = mParent;
    while (root->mParent != nullptr)
        root = root->mParent;
    return root;
}

ZUResultEnum Layer::DrawAll(render::Graphics* graphics)
{
    if (!mVisible)
        return 0;
    // A non-zero code from this hook skips the layer, its children and the post-draw hook, and
    // also ends the callers' walks.
    if (mPreDrawDelegate) {
        const ZUResultEnum r = mPreDrawDelegate.Call(graphics, this);
        if (r != 0)
            return r;
    }
    // Both must be current before Draw and before the children, which read this layer's stored
    // matrix and alpha.
    CalculateLayerGlobalTransform();
    CalculateGlobalAlpha();
    ZUResultEnum r = Draw(graphics);
    if (r != 0)
        return r;
    // By index: a draw hook may append children while the list is walked.
    for (size_t i = 0; i < mLayers.size(); ++i) {
        r = mLayers[i]->DrawAll(graphics);
        if (r != 0)
            return r;
    }
    // Runs after the whole subtree, so its drawing comes later than the children's. It is not
    // reached when the layer is hidden or an earlier step failed.
    if (mPostDrawDelegate)
        return mPostDrawDelegate.Call(graphics, this);
    return 0;
}

ZUResultEnum Layer::DrawLayer(render::Graphics* graphics)
{
    // The parent's matrix and alpha are used as last stored. If ancestors may have changed,
    // UpdateGlobalTransform and UpdateGlobalAlpha must run first.
    CalculateLayerGlobalTransform();
    CalculateGlobalAlpha();
    return Draw(graphics);
}

void Layer::CalculateLayerGlobalTransform()
{
    if (!mTransformChanged && !mParentTransformChanged)
        return;
    const math::Transform3D parent = mParent != nullptr ? mParent->mGlobalTransform : kIdentity;
    CalculateGlobalTransform(parent);
    // Only direct children are flagged; each flags its own when it recalculates. Siblings that are
    // not visited now keep the flag for later.
    for (Layer* child : mLayers)
        child->mParentTransformChanged = true;
    mParentTransformChanged = false;
}

void Layer::UpdateGlobalTransform(bool recursive)
{
    // False keeps the climb to the direct line of ancestors; only the layer first asked goes down
    // into its subtree.
    if (mParent != nullptr)
        mParent->UpdateGlobalTransform(false);
    CalculateLayerGlobalTransform();
    if (recursive) {
        for (Layer* child : mLayers)
            child->UpdateGlobalTransformDown();
    }
}

void Layer::CalculateGlobalAlpha()
{
    // With 0.5 here and a stored 0.5 in the parent the result is 0.25.
    mGlobalAlpha = mParent != nullptr ? mAlpha * mParent->mGlobalAlpha : mAlpha;
}

void Layer::UpdateGlobalAlpha(bool recursive)
{
    if (mParent != nullptr)
        mParent->UpdateGlobalAlpha(false);
    CalculateGlobalAlpha();
    if (recursive) {
        for (Layer* child : mLayers)
            child->UpdateGlobalAlphaDown();
    }
}

void Layer::UpdateGlobalTransformDown()
{
    CalculateLayerGlobalTransform();
    for (Layer* child : mLayers)
        child->UpdateGlobalTransformDown();
}

void Layer::UpdateGlobalAlphaDown()
{
    CalculateGlobalAlpha();
    for (Layer* child : mLayers)
        child->UpdateGlobalAlphaDown();
}

// The order is scale, turn about z, then move. Point (1, 0) with scale 2, a quarter turn and
// position (10, 0) becomes (2, 0), (0, 2) and finally (10, 2).
void Layer::TransformPoint2D(const math::Point3& in, math::Point3& out) const
{
    math::Point3 p = in;
    for (int axis = 0; axis < 3; ++axis) {
        if (mScale[axis] != 1.0f)
            p[axis] *= mScale[axis];
    }
    if (IsRotatedZ()) {
        const float c = math::Cos(mRotation.z);
        const float s = math::Sin(mRotation.z);
        const float x = p.x * c - p.y * s;
        const float y = p.y * c + p.x * s;
        p.x = x;
        p.y = y;
    }
    out = p + mPosition;
}

// Undoes TransformPoint2D in reverse order: (10, 2) from the example there goes back through (0,
// 2) and (2, 0) to (1, 0). Working on a copy lets in and out be the same object, as
// GetLocalByGlobal needs.
void Layer::UntransformPoint2D(const math::Point3& in, math::Point3& out) const
{
    math::Point3 p = in - mPosition;
    if (IsRotatedZ()) {
        const float c = math::Cos(mRotation.z);
        const float s = math::Sin(mRotation.z);
        const float x = p.x * c + p.y * s;
        const float y = p.y * c - p.x * s;
        p.x = x;
        p.y = y;
    }
    // A zero factor has no inverse; that axis is left as it is.
    for (int axis = 0; axis < 3; ++axis) {
        if (mScale[axis] != 1.0f && mScale[axis] != 0.0f)
            p[axis] /= mScale[axis];
    }
    out = p;
}

void Layer::GetLocalByGlobal(const math::Point3& in, math::Point3& out) const
{
    // The recursion reaches the root first, so the outermost transform is undone before the inner
    // ones.
    if (mParent != nullptr)
        mParent->GetLocalByGlobal(in, out);
    else
        out = in;
    if (!IsRotatedXY())
        UntransformPoint2D(out, out);
}

bool Layer::UpdateBBox()
{
    bool changed = false;
    if (mContentBBoxEnabled && !mContentBBoxValid) {
        UpdateContentBBox();
        mContentBBoxValid = true;
        changed = true;
    }
    for (Layer* child : mLayers) {
        // Every child is called even after a change was found, or later siblings would keep old
        // boxes.
        if (child->UpdateBBox())
            changed = true;
    }
    if (changed) {
        // Rebuilt from an empty start rather than extended, so that the box can also shrink.
        mBBox = math::BBox();
        for (const Layer* child : mLayers)
            mBBox.Update(child->mParentBBox);
        if (mContentBBoxEnabled)
            mBBox.Update(mContentBBox);
    } else if (mParentBBoxValid) {
        return false;
    }
    // Reached when the contents changed or mParentBBoxValid was clear. In the second case mBBox is
    // kept and only the box in parent space is redone.
    CalculateParentBBox();
    mParentBBoxValid = true;
    return true;
}

// Reads the stored global transforms, so these must be current before sorting. Equal depths
// compare false both ways, which leaves their order to the sort used.
bool LayersLess(const Layer* a, const Layer* b)
{
    const math::Point3 origin(0.0f, 0.0f, 0.0f);
    math::Point3 pa, pb;
    a->mGlobalTransform.TransformPoint(origin, pa);
    b->mGlobalTransform.TransformPoint(origin, pb);
    return pa.z < pb.z;
}

} // namespace layer

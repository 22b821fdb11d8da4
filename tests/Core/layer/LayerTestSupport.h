#pragma once
// Test layers and listeners shared by the layer tests: a layer with a
// settable content box and hit answer that records its draws, and a
// listener that records deliveries and answers with a chosen state.
#include <string>
#include <vector>

#include "layer/Layer.h"

namespace layer_test {

struct DrawRecord
{
    std::string name;
    math::Point3 origin; // the layer's local origin after its global transform
    float globalAlpha;
};

class BoxLayer : public layer::Layer
{
public:
    BoxLayer(std::string name = std::string(), std::vector<DrawRecord>* log = nullptr) : mName(std::move(name)), mLog(log) {}

    // A content box from (x0, y0) to (x1, y1), z 0.
    void SetContent(float x0, float y0, float x1, float y1)
    {
        mContentBBoxEnabled = true;
        mContentBBoxValid = false;
        mBox = math::BBox(math::Point3(x0, y0, 0.0f), math::Point3(x1, y1, 0.0f));
    }
    void UpdateContentBBox() override { mContentBBox = mBox; }
    bool DoHitTest2D(const math::Point3& local) override
    {
        mTested.push_back(local);
        return mHitAnswer;
    }
    ZUResultEnum Draw(render::Graphics*) override
    {
        if (mLog != nullptr) {
            DrawRecord r{mName, math::Point3(), mGlobalAlpha};
            mGlobalTransform.TransformPoint(math::Point3(0.0f, 0.0f, 0.0f), r.origin);
            mLog->push_back(r);
        }
        return mDrawResult;
    }

    std::string mName;
    std::vector<DrawRecord>* mLog;
    math::BBox mBox;
    bool mHitAnswer = true;
    ZUResultEnum mDrawResult = 0;
    std::vector<math::Point3> mTested;
};

struct Delivery
{
    std::string listener;
    layer::Layer* hitLayer;
    layer::Layer* dispatchLayer;
    math::Point3 point;
    bool child;
    bool handledBelow;
};

// Answers every delivery with mAnswer (state) and mResult (code); a state
// of -1 leaves the state untouched.
class RecordingListener : public layer::HitTestListener
{
public:
    RecordingListener(std::string name, std::vector<Delivery>* log) : mName(std::move(name)), mLog(log) {}

    ZUResultEnum Record(const math::Point3& point, bool child)
    {
        mLog->push_back(Delivery{mName, mHitLayer, mDispatchLayer, point, child, mHandledBelow});
        mReceivedState = mState;
        if (mAnswer >= 0)
            mState = mAnswer;
        return mResult;
    }
    ZUResultEnum OnMouseDown(const math::Point3& p, input::MouseButton b) override { mButton = b; return Record(p, false); }
    ZUResultEnum OnMouseUp(const math::Point3& p, input::MouseButton) override { return Record(p, false); }
    ZUResultEnum OnMouseDoubleClick(const math::Point3& p, input::MouseButton) override { return Record(p, false); }
    ZUResultEnum OnMouseMove(const math::Point3& p) override { return Record(p, false); }
    ZUResultEnum OnMouseDrag(const math::Point3& p) override { return Record(p, false); }
    ZUResultEnum OnMouseWheel(const math::Point3& p, short u) override { mUnits = u; return Record(p, false); }
    ZUResultEnum OnChildMouseDown(const math::Point3& p, input::MouseButton) override { return Record(p, true); }

    std::string mName;
    std::vector<Delivery>* mLog;
    int mAnswer = -1;
    ZUResultEnum mResult = 0;
    int mReceivedState = -1;
    input::MouseButton mButton = input::MouseButtonLeft;
    short mUnits = 0;
};

} // namespace layer_test

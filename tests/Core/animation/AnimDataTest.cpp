/*
 * Checks that animation bytes turn into the right objects, that damaged data is refused, and that
 * applying a time to a layer writes the right fields. Tests build the bytes in memory, load them
 * into an AnimData and read its objects back; the layer tests hand one such object to a LayerAnim
 * and call SetTime. A load returns 0 for success and 1 for failure. The AnimData owns the objects,
 * so it has to outlive both the pointers taken from it and the LayerAnim built on them.
 */
#include "animation/AnimData.h"
#include "animation/AnimObjectData.h"
#include "animation/LayerAnim.h"

#include "Resource/ResourceManager.h"
#include "base/MemoryStream.h"
#include "layer/Layer.h"

#include "AnimFileWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace testing_animation;

// The stream is gone when this returns, so whatever the tests look at later must have been read
// during the load itself.
ZUResultEnum LoadBytes(animation::AnimData& data, const std::string& bytes)
{
    base::MemoryStream stream(bytes.data(), bytes.size());
    return data.LoadFromSteam(stream);
}

// A screen object with colour envelopes, a mesh-less object with a parent,
// and a second object of the same name.
AnimFile SampleFile()
{
    AnimFile f;
    f.name = "show";
    f.start = 0.25f;
    f.end = 1.5f;
    ObjectRecord screen;
    screen.name = "dialog";
    screen.lib = "screen_res";
    screen.mesh = "panel";
    screen.colourFlag = 1;
    screen.colour = {Constant(0.5f), Constant(1.5f), Constant(-1.0f), Constant(0.25f)};
    screen.channels[9] = Linear(1.0f, 0.0f, 1.0f);
    ObjectRecord child;
    child.name = "child";
    child.lib = "lib";
    child.mesh = "null";
    // Stored one above the index: this 3 is read back as mParent 2.
    child.parent = 3;
    // Neither 0 nor 1, to show that the flag is compared with 1 and not merely tested for being
    // non-zero.
    child.flag1 = 2;
    child.colourFlag = 2; // not 1: no colour envelopes follow
    ObjectRecord twin = child;
    twin.parent = 0;
    f.objects = {screen, child, twin};
    return f;
}

TEST(AnimDataTest, FileValuesAreRead)
{
    animation::AnimData data;
    ASSERT_EQ(0, LoadBytes(data, SampleFile().Bytes()));
    EXPECT_EQ("show", data.mAnimName);
    EXPECT_EQ(0.25f, data.mStartTime);
    EXPECT_EQ(1.5f, data.mEndTime);
    ASSERT_EQ(3u, data.GetAnimObjectCount());

    const animation::AnimObjectData* screen = data.GetAnimObjectDataByInd(0);
    EXPECT_EQ(&data, screen->mOwner);
    EXPECT_EQ("dialog", screen->mName);
    EXPECT_EQ("screen_res", screen->mLibName);
    EXPECT_EQ("panel", screen->mMeshName);
    EXPECT_FALSE(screen->mHasParent);
    EXPECT_TRUE(screen->mObjectFlag1);
    EXPECT_TRUE(screen->mObjectFlag2);
    EXPECT_TRUE(screen->mHasColour);
    ASSERT_NE(nullptr, screen->mColourEnvelopes);
    EXPECT_FLOAT_EQ(0.25f, screen->mColourEnvelopes[3].CalculateVal(0.0f));
    // Channel 9 falls from 1 at 0 s to 0 at 1 s, so half a second gives 0.5.
    EXPECT_FLOAT_EQ(0.5f, screen->mEnvelopes[animation::AnimObjectData::kDissolve].CalculateVal(0.5f));
    EXPECT_FALSE(screen->HasLibrary());

    const animation::AnimObjectData* child = data.GetAnimObjectDataByInd(1);
    EXPECT_TRUE(child->mHasParent);
    EXPECT_EQ(2u, child->mParent);
    EXPECT_FALSE(child->mObjectFlag1) << "only a stored 1 is true";
    EXPECT_FALSE(child->mHasColour);
    EXPECT_EQ(nullptr, child->mColourEnvelopes);
    EXPECT_FALSE(child->HasLibrary()) << "mesh name null";
    EXPECT_FLOAT_EQ(1.0f, child->mEnvelopes[animation::AnimObjectData::kScaleY].CalculateVal(0.0f));

    EXPECT_EQ(child, data.GetAnimObjectDataByName("child")) << "the first of two";
    // The beginning of a stored name must not match.
    EXPECT_EQ(nullptr, data.GetAnimObjectDataByName("chil"));
    // Three objects fill indices 0 to 2, so 3 is the first index out of range and has to give
    // null.
    EXPECT_EQ(nullptr, data.GetAnimObjectDataByInd(3));
}

// Cuts the sample at each length short of the whole. Each cut must fail the load, and the objects
// counted afterwards must still be there to use.
TEST(AnimDataTest, TruncatedFileFailsAtEveryLengthKeepingWholeObjectsOnly)
{
    const std::string bytes = SampleFile().Bytes();
    // Where each whole object ends, from the writer.
    AnimFile one = SampleFile();
    one.objects.resize(1);
    // The object count takes as many bytes here as in the full sample, so the size of this shorter
    // file is also the offset where the first object ends in the full one.
    const std::size_t firstObjectEnd = one.Bytes().size();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        animation::AnimData data;
        ASSERT_EQ(1, LoadBytes(data, bytes.substr(0, n))) << n;
        const unsigned whole = n >= firstObjectEnd ? 1u : 0u;
        // This is an upper bound: a cut inside the third object leaves two whole ones, which is
        // whole + 1 with whole = 1.
        ASSERT_LE(data.GetAnimObjectCount(), whole + 1) << n;
        for (unsigned i = 0; i < data.GetAnimObjectCount(); ++i)
            ASSERT_NE(nullptr, data.GetAnimObjectDataByInd(i)) << n;
    }
}

// Each case claims far more data than follows it. A loader that reserved memory by the claim
// before comparing it with the bytes left would ask for gigabytes. In the last case the object's
// first envelope fails, and the object is then not counted.
TEST(AnimDataTest, CountsBeyondTheFileFailWithoutAllocating)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    {
        std::string b;
        PutU32(b, 0xFFFFFFF0u); // name length
        cases.push_back({"name length", b});
    }
    {
        std::string b;
        PutString(b, "a");
        PutF32(b, 0);
        PutF32(b, 1);
        PutU32(b, 0xFFFFFFFFu); // object count
        cases.push_back({"object count", b});
    }
    {
        AnimFile f;
        f.objects.resize(1);
        f.objects[0].channels[0].keys = {{1, 0, 3}};
        std::string b = f.Bytes();
        // The first envelope's key count lies after the object's three names
        // and four words.
        const std::size_t keyCountAt = 4 + 4 + 4 + 4 + 4 + (4 + 3) + (4 + 4) + (4 + 4) + 16;
        // The offset adds up to 59 with the writer's default names and must change if their
        // lengths do. The four bytes, lowest first, make 0x7FFFFFFF, which stays positive even
        // when taken as a signed number.
        b[keyCountAt] = '\xFF';
        b[keyCountAt + 1] = '\xFF';
        b[keyCountAt + 2] = '\xFF';
        b[keyCountAt + 3] = '\x7F';
        cases.push_back({"key count", b});
    }
    for (const Case& c : cases) {
        animation::AnimData data;
        EXPECT_EQ(1, LoadBytes(data, c.bytes)) << c.what;
        EXPECT_EQ(0u, data.GetAnimObjectCount()) << c.what;
    }
}

TEST(AnimDataTest, FoundByItsExactNameAndLoadedWithoutLibraries)
{
    testing_support::WriteFile("fx/show.anim", SampleFile().Bytes());
    resource::ResourceManager* manager = resource::ResourceManager::Instance();
    {
        resource::ResPtr<animation::AnimData> missing = manager->Get<animation::AnimData>(L"fx/show");
        EXPECT_EQ(1, missing->Load()) << "no extension list";
        EXPECT_FALSE(missing->IsLoaded());
    }
    resource::ResPtr<animation::AnimData> data = manager->Get<animation::AnimData>(L"fx/show.anim");
    ASSERT_EQ(0, data->Load());
    EXPECT_EQ(3u, data->GetAnimObjectCount());
    EXPECT_TRUE(data->mMeshLibs.empty()) << "screen_res and mesh null touch no library";
    // Unloading drops the objects, so pointers taken from the data before this call must not be
    // used after it.
    EXPECT_EQ(0, data->UnLoad());
    EXPECT_EQ(0u, data->GetAnimObjectCount());
}

// Loads one object and ties it to a layer. The three rotation channels hold different values, so a
// swap of two axes shows up.
class LayerAnimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimFile f;
        ObjectRecord o;
        o.channels[0] = Linear(0.0f, 10.0f, 1.0f);  // position x
        o.channels[1] = Constant(-3.0f);            // position y
        o.channels[3] = Constant(0.5f);             // heading: about y
        o.channels[4] = Constant(0.25f);            // pitch: about x
        o.channels[5] = Constant(0.125f);           // bank: about z
        o.channels[7] = Constant(2.0f);             // scale y
        o.channels[9] = Linear(0.25f, 2.0f, 1.0f);  // dissolve
        o.colourFlag = 1;
        o.colour = {Constant(0.5f), Linear(-1.0f, 2.0f, 1.0f), Constant(1.0f), Constant(0.75f)};
        f.objects = {o};
        // A fatal failure here makes gtest skip the test body, so the tests can use mAnim without
        // a null check.
        ASSERT_EQ(0, LoadBytes(mData, f.Bytes()));
        mAnim.reset(new animation::LayerAnim(&mLayer, mData.GetAnimObjectDataByInd(0)));
    }

    animation::AnimData mData;
    layer::Layer mLayer;
    // Declared last so that it is destroyed first, while the layer and the object data it was
    // given still exist.
    std::unique_ptr<animation::LayerAnim> mAnim;
};

TEST_F(LayerAnimTest, ChannelsGoToTheirFields)
{
    mLayer.mColor.a = 0.3f;
    ASSERT_EQ(0, mAnim->SetTime(0.0f));
    EXPECT_FLOAT_EQ(0.0f, mLayer.mPosition.x);
    EXPECT_FLOAT_EQ(-3.0f, mLayer.mPosition.y);
    EXPECT_FLOAT_EQ(0.25f, mLayer.mRotation.x) << "pitch";
    EXPECT_FLOAT_EQ(0.5f, mLayer.mRotation.y) << "heading";
    EXPECT_FLOAT_EQ(0.125f, mLayer.mRotation.z) << "bank";
    EXPECT_FLOAT_EQ(1.0f, mLayer.mScale.x);
    EXPECT_FLOAT_EQ(2.0f, mLayer.mScale.y);
    EXPECT_FLOAT_EQ(0.75f, mLayer.mAlpha) << "dissolve 0.25";
    EXPECT_FLOAT_EQ(0.5f, mLayer.mColor.r);
    EXPECT_FLOAT_EQ(0.0f, mLayer.mColor.g) << "clamped from -1";
    EXPECT_FLOAT_EQ(1.0f, mLayer.mColor.b);
    EXPECT_FLOAT_EQ(0.3f, mLayer.mColor.a) << "alpha is never written";
    EXPECT_FLOAT_EQ(0.75f, mLayer.mTintWeight);
    EXPECT_TRUE(mLayer.mTransformChanged);
    EXPECT_FALSE(mLayer.mParentBBoxValid);

    ASSERT_EQ(0, mAnim->SetTime(1.0f));
    EXPECT_FLOAT_EQ(10.0f, mLayer.mPosition.x);
    // Opacity is 1 - dissolve: 0.75 at the start, and here 1 - 2 = -1, which is clamped to 0.
    EXPECT_FLOAT_EQ(0.0f, mLayer.mAlpha) << "dissolve 2";
    EXPECT_FLOAT_EQ(1.0f, mLayer.mColor.g) << "clamped from 2";
}

TEST_F(LayerAnimTest, SameTimeTwiceLeavesTheFlagsAlone)
{
    mAnim->SetTime(0.25f);
    // Both flags are set to the opposite of what a change leaves behind, so that a needless update
    // would show.
    mLayer.mTransformChanged = false;
    mLayer.mParentBBoxValid = true;
    mLayer.mAlpha = 0.0f;
    mAnim->SetTime(0.25f);
    EXPECT_FALSE(mLayer.mTransformChanged);
    EXPECT_TRUE(mLayer.mParentBBoxValid);
    // At 0.25 s the dissolve is 0.25 + 1.75 * 0.25 = 0.6875, and 1 - 0.6875 = 0.3125.
    EXPECT_FLOAT_EQ(0.3125f, mLayer.mAlpha) << "opacity is written on every call";

    mAnim->SetTime(0.75f); // position x moves
    EXPECT_TRUE(mLayer.mTransformChanged);
    EXPECT_FALSE(mLayer.mParentBBoxValid);
}

TEST_F(LayerAnimTest, DissolveBelowZeroIsFullyOpaqueAndNotANumberIsReplaced)
{
    // The envelope is replaced after mAnim was built and still takes effect, so LayerAnim must go
    // on reading the object data and not a copy. The single key of -1 would give an opacity of 1 -
    // (-1) = 2, clamped to 1.
    mData.GetAnimObjectDataByInd(0)->mEnvelopes[animation::AnimObjectData::kDissolve] = animation::Envelope();
    mData.GetAnimObjectDataByInd(0)->mEnvelopes[animation::AnimObjectData::kDissolve].mKeys = {
        {-1.0f, 0.0f, 3, {}}};
    mAnim->SetTime(0.0f);
    EXPECT_FLOAT_EQ(1.0f, mLayer.mAlpha);

    // The time is the same and the other channels are unchanged, so only y can raise the flag. A
    // test such as "difference greater than a tolerance" is false for NaN and would leave it in
    // the layer.
    mLayer.mPosition.y = std::numeric_limits<float>::quiet_NaN();
    mLayer.mTransformChanged = false;
    mAnim->SetTime(0.0f);
    EXPECT_FLOAT_EQ(-3.0f, mLayer.mPosition.y);
    EXPECT_TRUE(mLayer.mTransformChanged);
}

// Has its own suite name because gtest does not let TEST and TEST_F share one.
TEST(LayerAnimTest2, WithoutColourEnvelopesColourAndTintStay)
{
    AnimFile f;
    f.objects.resize(1);
    animation::AnimData data;
    ASSERT_EQ(0, LoadBytes(data, f.Bytes()));
    layer::Layer l;
    l.mTintWeight = 0.4f;
    animation::LayerAnim anim(&l, data.GetAnimObjectDataByInd(0));
    anim.SetTime(0.0f);
    EXPECT_FLOAT_EQ(0.4f, l.mTintWeight);
    EXPECT_FLOAT_EQ(1.0f, l.mColor.r);
    EXPECT_FLOAT_EQ(1.0f, l.mAlpha);
}

} // namespace

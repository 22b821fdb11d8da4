#include "animation/AnimObjectData.h"

#include "lightwave/StreamReading.h"

namespace animation {

namespace {

const char kNoLibrary[] = "null";
const char kScreenLibrary[] = "screen_res";
const char kNoMesh[] = "null";

} // namespace

AnimObjectData::~AnimObjectData()
{
    delete[] mColourEnvelopes;
}

bool AnimObjectData::HasLibrary() const
{
    return mLibName != kNoLibrary && mLibName != kScreenLibrary && mMeshName != kNoMesh;
}

ZUResultEnum AnimObjectData::LoadFromSteam(base::Stream& stream)
{
    using namespace lightwave;
    std::uint32_t parent = 0;
    std::uint32_t flag1 = 0;
    std::uint32_t flag2 = 0;
    std::uint32_t colour = 0;
    if (!ReadString(stream, mName) || !ReadString(stream, mLibName) || !ReadString(stream, mMeshName) ||
        !ReadU32(stream, parent) || !ReadU32(stream, flag1) || !ReadU32(stream, flag2) || !ReadU32(stream, colour))
        return 1;
    mHasParent = parent != 0;
    if (mHasParent)
        mParent = parent - 1;
    mObjectFlag1 = flag1 == 1;
    mObjectFlag2 = flag2 == 1;
    mHasColour = colour == 1;
    if (mHasColour) {
        delete[] mColourEnvelopes;
        mColourEnvelopes = new Envelope[kColourCount];
        for (unsigned i = 0; i < kColourCount; ++i) {
            const ZUResultEnum result = mColourEnvelopes[i].LoadFromSteam(stream);
            if (result != 0)
                return result;
        }
    }
    for (Envelope& envelope : mEnvelopes) {
        const ZUResultEnum result = envelope.LoadFromSteam(stream);
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace animation

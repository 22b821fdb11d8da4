/*
 * Reads one object record in file order: names, parent and flags, the optional colour envelopes,
 * then the channel envelopes. A failed read stops at once and leaves the fields read so far, so
 * the caller must discard the object.
 */
#include "animation/AnimObjectData.h"

#include "base/ByteReader.h"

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

ZUResultEnum AnimObjectData::LoadFromSteam(base::ByteReader& in)
{
    std::uint32_t parent = 0;
    std::uint32_t flag1 = 0;
    std::uint32_t flag2 = 0;
    std::uint32_t colour = 0;
    if (!in.String(mName) || !in.String(mLibName) || !in.String(mMeshName) || !in.U32(parent) || !in.U32(flag1) ||
        !in.U32(flag2) || !in.U32(colour))
        return 1;
    // The file stores the index plus one: 3 means parent index 2, and 0 means no parent.
    mHasParent = parent != 0;
    if (mHasParent)
        mParent = parent - 1;
    mObjectFlag1 = flag1 == 1;
    mObjectFlag2 = flag2 == 1;
    mHasColour = colour == 1;
    if (mHasColour) {
        // Frees the array of an earlier read. If an envelope below fails, the new array stays
        // owned here and the destructor frees it.
        delete[] mColourEnvelopes;
        mColourEnvelopes = new Envelope[kColourCount];
        for (unsigned i = 0; i < kColourCount; ++i) {
            const ZUResultEnum result = mColourEnvelopes[i].LoadFromSteam(in);
            if (result != 0)
                return result;
        }
    }
    for (Envelope& envelope : mEnvelopes) {
        const ZUResultEnum result = envelope.LoadFromSteam(in);
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace animation

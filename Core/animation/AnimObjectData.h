#pragma once
// One animated object of an animation data file: ten channel envelopes
// (position, rotation, scale, dissolve), optionally four colour envelopes,
// a parent link, and an optional mesh of a mesh library.
//
// Record, little-endian; a string is a u32 length and its bytes:
//   string name, string library name ("null" or "screen_res": none),
//   string mesh name ("null": none), u32 parent (0: none, else index + 1),
//   u32 flag 1, u32 flag 2, u32 colour flag; when that is 1, the red, green,
//   blue and tint weight envelopes; then the ten channel envelopes.
#include "animation/Envelope.h"
#include "base/ZUResultEnum.h"

#include <string>

namespace base {
class ByteReader;
}

namespace lightwave {
class MeshLW;
}

namespace animation {

class AnimData;

class AnimObjectData
{
public:
    enum EChannel
    {
        kPositionX = 0,
        kPositionY,
        kPositionZ,
        kHeading, // about y
        kPitch,   // about x
        kBank,    // about z
        kScaleX,
        kScaleY,
        kScaleZ,
        kDissolve,
        kChannelCount
    };
    enum EColourChannel
    {
        kRed = 0,
        kGreen,
        kBlue,
        kTintWeight,
        kColourCount
    };
    // Smallest record: three empty names, four words and ten empty envelopes.
    static constexpr unsigned kMinRecordSize = 3 * 4 + 4 * 4 + kChannelCount * 12;

    explicit AnimObjectData(AnimData* owner) : mOwner(owner) {}
    ~AnimObjectData();
    AnimObjectData(const AnimObjectData&) = delete;
    AnimObjectData& operator=(const AnimObjectData&) = delete;

    // 1 on a short read or a count beyond the bytes left.
    ZUResultEnum LoadFromSteam(base::ByteReader& in);

    bool HasLibrary() const;

    AnimData* mOwner;
    std::string mName;
    std::string mLibName;
    std::string mMeshName;
    bool mHasParent = false;
    // Index of the parent in the owner's objects, when mHasParent.
    unsigned mParent = 0;
    bool mObjectFlag1 = false;
    bool mObjectFlag2 = false;
    bool mHasColour = false;
    // Four, when mHasColour.
    Envelope* mColourEnvelopes = nullptr;
    Envelope mEnvelopes[kChannelCount];
    // The library's, or null.
    lightwave::MeshLW* mMesh = nullptr;
};

} // namespace animation

// Animation data: the file read from memory, then every channel of every
// object evaluated over the data's time range and past its ends.
#include "FuzzSupport.h"

#include "animation/AnimData.h"
#include "animation/AnimObjectData.h"
#include "base/MemoryStream.h"

#include <cmath>
#include <cstring>

namespace {

// Times evaluated per channel: the range in this many steps, and beyond.
const int kTimeSteps = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    base::MemoryStream stream(data, size);
    animation::AnimData anim;
    anim.LoadFromSteam(stream); // a damaged file keeps the objects read whole
    const float start = anim.mStartTime;
    const float span = std::isfinite(anim.mEndTime - start) ? anim.mEndTime - start : 1.0f;
    float sum = 0.0f;
    for (unsigned i = 0; i < anim.GetAnimObjectCount(); ++i) {
        const animation::AnimObjectData* object = anim.GetAnimObjectDataByInd(i);
        if (!object)
            continue;
        anim.GetAnimObjectDataByName(object->mName);
        if (object->mHasParent && object->mParent >= anim.GetAnimObjectCount())
            continue;
        for (int step = -1; step <= kTimeSteps + 1; ++step) {
            const float t = start + span * float(step) / float(kTimeSteps);
            for (const animation::Envelope& e : object->mEnvelopes)
                sum += e.CalculateVal(t);
            if (object->mHasColour)
                for (int c = 0; c < animation::AnimObjectData::kColourCount; ++c)
                    sum += object->mColourEnvelopes[c].CalculateVal(t);
        }
    }
    unsigned bits = 0;
    std::memcpy(&bits, &sum, sizeof(bits));
    fuzz_support::Keep(bits);
    return 0;
}

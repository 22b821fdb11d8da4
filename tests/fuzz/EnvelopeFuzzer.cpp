// Animation envelopes: the first byte picks the stored form (binary record
// or the text block of a scene file), the rest is the data; the curve is
// then evaluated at its keys, between them and outside them.
#include "FuzzSupport.h"

#include "animation/Envelope.h"
#include "base/MemoryStream.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keys evaluated per input; the curve is read whole.
const size_t kMaxKeysEvaluated = 256;
const float kFixedTimes[] = {-1000.0f, -1.0f, 0.0f, 0.5f, 1.0f, 1000.0f};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    animation::Envelope envelope;
    if (data[0] & 1) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        if (envelope.LoadFromString(text) != 0)
            return 0;
    } else {
        base::MemoryStream stream(data + 1, size - 1);
        if (envelope.LoadFromSteam(stream) != 0)
            return 0;
    }
    std::vector<float> times(std::begin(kFixedTimes), std::end(kFixedTimes));
    const size_t keys = envelope.mKeys.size() < kMaxKeysEvaluated ? envelope.mKeys.size() : kMaxKeysEvaluated;
    for (size_t i = 0; i < keys; ++i) {
        const float t = envelope.mKeys[i].time;
        times.push_back(t);
        if (i + 1 < keys)
            times.push_back(t + (envelope.mKeys[i + 1].time - t) * 0.5f);
    }
    float sum = 0.0f;
    for (float t : times)
        sum += envelope.CalculateVal(t);
    unsigned bits = 0;
    std::memcpy(&bits, &sum, sizeof(bits));
    fuzz_support::Keep(bits);
    return 0;
}

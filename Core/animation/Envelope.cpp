/*
 * Loads keyed curves from binary or text and evaluates them at a time. CalculateVal first brings a
 * time outside the keys back into range, or answers it directly, as the pre and post behaviours
 * say. It then finds the span between two neighbouring keys and interpolates by the shape of the
 * later key. Outgoing and Incoming supply the tangents for Hermite spans, while Bez2 solves spans
 * whose control points also move in time. The search takes keys in stored order, so they must be
 * sorted by time; nothing here sorts them.
 */
#include "animation/Envelope.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "base/ByteReader.h"
#include "base/Stream.h"

namespace animation {

namespace {

// A time this close past a key still uses the span that ends at that key.
constexpr float INTERVAL_TOLERANCE = 0.0002f; // seconds
// The 2D Bezier span is solved for its curve parameter to this precision.
constexpr float BEZ2_TIME_TOLERANCE = 0.0001f; // seconds
// Bisection halves the interval each step; float resolution is exhausted
// long before this, so the cap only stops curves that never reach t.
constexpr int BEZ2_MAX_STEPS = 64;
// Below this control-time offset a 2D Bezier tangent counts as vertical.
constexpr float BEZ2_MIN_TIME_OFFSET = 0.00001f;
constexpr float BEZ2_VERTICAL_SLOPE = 100000.0f;

// floor(ratio) as a whole number of spans, clamped so that huge or NaN
// ratios cannot overflow the conversion.
int WholeSpans(float ratio)
{
    const float f = std::floor(ratio);
    if (!(f == f))
        return 0;
    // 2147483648 is exact as a float but one more than INT_MAX, so the test must include equality.
    if (f >= 2147483648.0f)
        return INT_MAX;
    if (f <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(f);
}

// A span shape read from text. Numbers no unsigned can hold (negative, huge,
// NaN) read as 0, like a missing number.
unsigned ShapeNumber(float number)
{
    // Written as a negated test so that NaN, which fails each comparison, is caught too. Fractions
    // are cut off: 2.9 reads as 2.
    if (!(number >= 0.0f) || number >= 4294967296.0f)
        return Envelope::SHAPE_TCB;
    return static_cast<unsigned>(number);
}

// a / b, with coincident key times giving 0 rather than a division by zero.
float SafeRatio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

} // namespace

ZUResultEnum Envelope::LoadFromSteam(base::Stream& stream)
{
    base::ByteReader in(stream, base::ByteReader::kLittleEndian);
    return LoadFromSteam(in);
}

ZUResultEnum Envelope::LoadFromSteam(base::ByteReader& in)
{
    std::uint32_t count = 0;
    std::uint32_t pre = 0;
    std::uint32_t post = 0;
    if (!in.U32(count) || !in.U32(pre) || !in.U32(post))
        return 1;
    mPreBehavior = pre;
    mPostBehavior = post;

    // The count comes from the file: it must fit in what is left of it before
    // anything is allocated for it.
    if (count > in.Left() / KEY_RECORD_SIZE) {
        mKeys.clear();
        return 1;
    }

    // The old keys are gone from here on. After a short read the list still has count entries,
    // with those not reached left at their initial values.
    mKeys.assign(count, tagEnvKey{});
    for (tagEnvKey& key : mKeys) {
        if (!in.F32(key.value) || !in.F32(key.time) || !in.U32(key.shape))
            return 1;
        for (float& p : key.p) {
            if (!in.F32(p))
                return 1;
        }
    }
    return 0;
}

ZUResultEnum Envelope::LoadFromString(const std::string& text)
{
    std::vector<std::string> lines;
    {
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            // With its carriage return kept, a blank line would count as text in the search for
            // the opening brace.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }

    // The block opens with "{", blanks or tabs, then "Envelope".
    size_t index = 0;
    while (index < lines.size() && lines[index].find_first_not_of(" \t") == std::string::npos)
        ++index;
    if (index >= lines.size())
        return 1;
    {
        const std::string& open = lines[index];
        // The loop above stopped on a line with a non-blank character, so pos is valid here.
        size_t pos = open.find_first_not_of(" \t");
        if (open.compare(pos, 1, "{") != 0)
            return 1;
        pos = open.find_first_not_of(" \t", pos + 1);
        if (pos == std::string::npos || open.compare(pos, 8, "Envelope") != 0)
            return 1;
    }
    ++index;

    // Stays 0 when the line is missing or holds no number, and then no keys are taken.
    unsigned declared = 0;
    if (index < lines.size()) {
        std::istringstream count(lines[index]);
        count >> declared;
        ++index;
    }

    std::vector<tagEnvKey> keys;
    bool haveBehaviors = false;
    unsigned pre = BEH_RESET;
    unsigned post = BEH_RESET;
    for (; index < lines.size(); ++index) {
        std::istringstream tokens(lines[index]);
        std::string word;
        tokens >> word;
        if (word == "Key") {
            // The declared count is only an upper limit: extra keys are dropped, and fewer are
            // accepted.
            if (keys.size() >= declared)
                continue;
            std::vector<float> numbers;
            std::string token;
            while (tokens >> token)
                numbers.push_back(std::strtof(token.c_str(), nullptr));
            // Three leading numbers and six parameters. Short lines are padded with zeros and
            // longer ones cut, so the fixed indexes below stay in range.
            numbers.resize(9, 0.0f);

            tagEnvKey key{};
            key.value = numbers[0];
            key.time = numbers[1];
            key.shape = ShapeNumber(numbers[2]);
            const float* p = &numbers[3];
            switch (key.shape) {
            case SHAPE_TCB:
                key.p[0] = p[0];
                key.p[1] = p[1];
                key.p[2] = p[2];
                break;
            case SHAPE_HERMITE:
            case SHAPE_BEZIER:
                // These two shapes keep their tangents in the fourth and fifth parameters. They
                // move to p[0], which Incoming reads, and p[1], which Outgoing reads.
                key.p[0] = p[3];
                key.p[1] = p[4];
                break;
            case SHAPE_BEZIER_2D:
                for (int i = 0; i < 4; ++i)
                    key.p[i] = p[i];
                break;
            default: break;
            }
            keys.push_back(key);
        } else if (word == "Behaviors") {
            tokens >> pre >> post;
            haveBehaviors = true;
        }
    }
    if (!haveBehaviors)
        return 1;

    // Members change only after the whole text has been accepted, so a failed parse leaves the
    // envelope as it was.
    mKeys = keys;
    mPreBehavior = pre;
    mPostBehavior = post;
    return 0;
}

// Wraps v into the range from lo to hi and reports how many whole ranges it was moved. With lo 0
// and hi 4, v = 9 gives 1 and n = 2, and v = -1 gives 3 and n = -1. An empty range gives lo, which
// avoids a division by zero.
float Envelope::Range(float v, float lo, float hi, int* n) const
{
    const float r = hi - lo;
    if (r == 0.0f) {
        if (n)
            *n = 0;
        return lo;
    }
    const float spans = std::floor((v - lo) / r);
    if (n)
        *n = WholeSpans(spans);
    return v - r * spans;
}

// Weights for the start value, end value, outgoing tangent and incoming tangent, in that order. At
// u = 0 only h1 is 1, at u = 1 only h2, so the curve meets both keys. At u = 0.5 they are 0.5,
// 0.5, 0.125 and -0.125.
void Envelope::Hermite(float u, float* h1, float* h2, float* h3, float* h4) const
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    *h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    *h2 = 3.0f * u2 - 2.0f * u3;
    *h3 = u3 - 2.0f * u2 + u;
    *h4 = u3 - u2;
}

// The cubic Bezier in power form: s = 0 gives a, and s = 1 gives a + e + f + g, which is d.
float Envelope::Bezier(float a, float b, float c, float d, float s) const
{
    const float e = 3.0f * (b - a);
    const float f = 3.0f * (c - b) - e;
    const float g = d - a - e - f;
    return a + e * s + f * s * s + g * s * s * s;
}

// Finds s by bisection, which needs the time to rise with s. For evenly spaced control times 0,
// 1/3, 2/3 and 1 and t = 0.25, it tries 0.5, then 0.25, and stops. A t outside the span drives s
// towards the nearer end. lo and hi are narrowed in place.
float Envelope::Bez2Time(float x0, float x1, float x2, float x3, float t, float* lo, float* hi) const
{
    float s = *lo;
    for (int step = 0; step < BEZ2_MAX_STEPS; ++step) {
        s = *lo + (*hi - *lo) * 0.5f;
        const float x = Bezier(x0, x1, x2, x3, s);
        if (std::fabs(t - x) <= BEZ2_TIME_TOLERANCE)
            break;
        if (t < x)
            *hi = s;
        else
            *lo = s;
    }
    return s;
}

float Envelope::Bez2(const tagEnvKey& key0, const tagEnvKey& key1, float t) const
{
    const float x0 = key0.time;
    const float x3 = key1.time;
    // A start key of another shape has no time offset of its own, so its control point goes a
    // third of the way along: keys at 0 and 3 seconds give x1 = 1. An end key's offset is added to
    // its own time, so a control point before the key needs a negative p[0].
    const float x1 = key0.shape == SHAPE_BEZIER_2D ? key0.time + key0.p[2] : key0.time + (key1.time - key0.time) / 3.0f;
    const float x2 = key1.time + key1.p[0];

    const float y0 = key0.value;
    const float y3 = key1.value;
    const float y1 = key0.shape == SHAPE_BEZIER_2D ? key0.value + key0.p[3] : key0.value + key0.p[1] / 3.0f;
    const float y2 = key1.value + key1.p[1];

    float lo = 0.0f;
    float hi = 1.0f;
    const float s = Bez2Time(x0, x1, x2, x3, t, &lo, &hi);
    return Bezier(y0, y1, y2, y3, s);
}

// Tangent leaving key0, measured as value change over this whole span, because Hermite runs u from
// 0 to 1. With a previous key, r is this span's share of the time across both spans. For linear
// keys 0, 10 and 30 one second apart, the middle key gives 0.5 * (20 + 10) = 15. Shapes with no
// case give 0.
float Envelope::Outgoing(const tagEnvKey& key0, const tagEnvKey& key1, const tagEnvKey* previous) const
{
    const float r = previous ? SafeRatio(key1.time - key0.time, key1.time - previous->time) : 0.0f;
    float out = 0.0f;
    switch (key0.shape) {
    case SHAPE_TCB: {
        const float tension = key0.p[0];
        const float continuity = key0.p[1];
        const float bias = key0.p[2];
        out = (1.0f - tension) * (1.0f - continuity) * (1.0f - bias) * (key1.value - key0.value);
        if (previous)
            out = r * (out + (1.0f - tension) * (1.0f + continuity) * (1.0f + bias) * (key0.value - previous->value));
        break;
    }
    case SHAPE_HERMITE:
    case SHAPE_BEZIER:
        out = key0.p[1];
        if (previous)
            out *= r;
        break;
    case SHAPE_LINEAR:
        out = key1.value - key0.value;
        if (previous)
            out = r * (out + key0.value - previous->value);
        break;
    case SHAPE_BEZIER_2D:
        // The slope p[3] / p[2] is per second, so it is scaled by the span. With p[2] = 0.5, p[3]
        // = 1 and keys 2 seconds apart, the tangent is 4. A near-zero p[2] takes the fixed steep
        // factor instead of a division.
        out = key0.p[3] * (key1.time - key0.time);
        if (std::fabs(key0.p[2]) > BEZ2_MIN_TIME_OFFSET)
            out /= key0.p[2];
        else
            out *= BEZ2_VERTICAL_SLOPE;
        break;
    default: break;
    }
    return out;
}

// Tangent arriving at key1, the mirror of Outgoing with the next key as neighbour. For a TCB key
// with continuity 0, both methods give the same slope per second on its two sides, so the curve
// passes smoothly; other continuity values can make a corner.
float Envelope::Incoming(const tagEnvKey& key0, const tagEnvKey& key1, const tagEnvKey* next) const
{
    const float r = next ? SafeRatio(key1.time - key0.time, next->time - key0.time) : 0.0f;
    float in = 0.0f;
    switch (key1.shape) {
    case SHAPE_TCB: {
        const float tension = key1.p[0];
        const float continuity = key1.p[1];
        const float bias = key1.p[2];
        in = (1.0f - tension) * (1.0f - continuity) * (1.0f + bias) * (key1.value - key0.value);
        if (next)
            in = r * (in + (1.0f - tension) * (1.0f + continuity) * (1.0f - bias) * (next->value - key1.value));
        break;
    }
    case SHAPE_HERMITE:
    case SHAPE_BEZIER:
        in = key1.p[0];
        if (next)
            in *= r;
        break;
    case SHAPE_LINEAR:
        in = key1.value - key0.value;
        if (next)
            in = r * (in + next->value - key1.value);
        break;
    case SHAPE_BEZIER_2D:
        in = key1.p[1] * (key1.time - key0.time);
        if (std::fabs(key1.p[0]) > BEZ2_MIN_TIME_OFFSET)
            in /= key1.p[0];
        else
            in *= BEZ2_VERTICAL_SLOPE;
        break;
    default: break;
    }
    return in;
}

float Envelope::CalculateVal(float t) const
{
    const size_t n = mKeys.size();
    if (n == 0)
        return 0.0f;
    const tagEnvKey& first = mKeys.front();
    if (n == 1)
        return first.value;
    const tagEnvKey& last = mKeys.back();
    const float span = last.time - first.time;
    float offset = 0.0f;

    // Repeat, oscillate and offset repeat fold t back into the keyed range,
    // counting whole spans from the first key.
    auto fold = [&](unsigned behavior) {
        // Keys that all share one time leave nothing to repeat, and dividing by the span would
        // fail.
        if (span == 0.0f) {
            t = first.time;
            return;
        }
        if (behavior == BEH_REPEAT) {
            t = t - span * std::floor((t - first.time) / span);
            return;
        }
        // Floor keeps this right before the first key too. With keys from 0 to 2 and t = -0.5, k
        // is -1 and f is 1.5; oscillation then mirrors f to 0.5.
        const int k = WholeSpans((t - first.time) / span);
        const float f = t - static_cast<float>(k) * span;
        if (behavior == BEH_OSCILLATE) {
            // Odd spans run backwards, mirrored about the middle of the keys.
            t = (k & 1) ? first.time + last.time - f : f;
        } else {
            // Each span passed adds the rise of the whole curve. If it climbs from 10 to 14, two
            // spans on adds 8, so repeats join end to end.
            offset = static_cast<float>(k) * (last.value - first.value);
            t = f;
        }
    };

    if (t < first.time) {
        switch (mPreBehavior) {
        case BEH_RESET: return 0.0f;
        case BEH_CONSTANT: return first.value;
        case BEH_REPEAT:
        case BEH_OSCILLATE:
        case BEH_OFFSET_REPEAT: fold(mPreBehavior); break;
        case BEH_LINEAR: {
            const tagEnvKey& second = mKeys[1];
            // Continues in a straight line. The tangent covers the whole span, so dividing by its
            // length gives the slope per second: a linear rise of 10 over 2 seconds gives 5, and
            // one second before the first key lies 5 lower.
            return first.value +
                   (t - first.time) * SafeRatio(Outgoing(first, second, nullptr), second.time - first.time);
        }
        default: break;
        }
    } else if (t > last.time) {
        switch (mPostBehavior) {
        case BEH_RESET: return 0.0f;
        case BEH_CONSTANT: return last.value;
        case BEH_REPEAT:
        case BEH_OSCILLATE:
        case BEH_OFFSET_REPEAT: fold(mPostBehavior); break;
        case BEH_LINEAR: {
            const tagEnvKey& prev = mKeys[n - 2];
            return last.value + (t - last.time) * SafeRatio(Incoming(prev, last, nullptr), last.time - prev.time);
        }
        default: break;
        }
    }

    // Used when no span ends at or after t, as when t lies past the last key and the post
    // behaviour has no case above. The last span is then evaluated without neighbours.
    size_t i0 = n - 2;
    bool found = false;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (mKeys[i + 1].time + INTERVAL_TOLERANCE >= t) {
            i0 = i;
            found = true;
            break;
        }
    }
    const tagEnvKey& key0 = mKeys[i0];
    const tagEnvKey& key1 = mKeys[i0 + 1];
    // Only inner keys have a neighbour beyond the span; the end keys take one-sided tangents.
    const tagEnvKey* previous = found && i0 > 0 ? &mKeys[i0 - 1] : nullptr;
    const tagEnvKey* next = found && i0 + 2 < n ? &mKeys[i0 + 2] : nullptr;

    // Exact hits skip the curve, so a stepped span already gives its end key's value at that key's
    // time.
    if (t == key0.time)
        return key0.value + offset;
    if (t == key1.time)
        return key1.value + offset;

    const float dt = key1.time - key0.time;
    if (dt == 0.0f)
        return key1.value + offset; // coincident keys: the later one wins
    const float u = (t - key0.time) / dt;

    // The later key picks the interpolation, while each tangent follows the shape of its own key,
    // so mixed shapes can meet in one span.
    switch (key1.shape) {
    case SHAPE_TCB:
    case SHAPE_HERMITE:
    case SHAPE_BEZIER: {
        const float out = Outgoing(key0, key1, previous);
        const float in = Incoming(key0, key1, next);
        float h1, h2, h3, h4;
        Hermite(u, &h1, &h2, &h3, &h4);
        return h1 * key0.value + h2 * key1.value + h3 * out + h4 * in + offset;
    }
    case SHAPE_LINEAR: return key0.value + u * (key1.value - key0.value) + offset;
    case SHAPE_STEPPED: return key0.value + offset;
    case SHAPE_BEZIER_2D: return Bez2(key0, key1, t) + offset;
    // An unknown shape counts as 0, leaving only the repeat offset.
    default: return offset;
    }
}

} // namespace animation

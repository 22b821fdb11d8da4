#include "td/map/LaneCurves.h"

#include <algorithm>
#include <cmath>

namespace {

// Parameter steps of the samplers.
constexpr float kLaneSampleStep = 0.0001f;
constexpr float kChordStep = 0.01f;
// The chord that gives the normal over the last stretch of a lane starts here.
constexpr float kLastChordStart = 0.98f;

float Length(point2f d)
{
    return std::sqrt(d.x * d.x + d.y * d.y);
}

} // namespace

point2f bezierCurvePoint(point2f start, point2f anchor, point2f end, float t)
{
    const float s = 1.0f - t;
    const float a = s * s;
    const float b = 2.0f * t * s;
    const float c = t * t;
    return point2f(a * start.x + b * anchor.x + c * end.x, a * start.y + b * anchor.y + c * end.y);
}

point2f calcNormal(point2f start, point2f anchor, point2f end, float t)
{
    t = std::min(t, 1.0f);
    const float u = t + kChordStep;
    const point2f d = bezierCurvePoint(start, anchor, end, u) - bezierCurvePoint(start, anchor, end, t);
    const float len = Length(d);
    if (len == 0.0f)
        return point2f(-0.0f, 0.0f);
    return point2f(-d.y / len, d.x / len);
}

point2f laneNormal(point2f start, point2f anchor, point2f end, float t)
{
    const float a = std::min(t, 1.0f);
    const float c = a + kChordStep;
    point2f d;
    if (c < 1.0f)
        d = bezierCurvePoint(start, anchor, end, c) - bezierCurvePoint(start, anchor, end, a);
    else
        d = bezierCurvePoint(start, anchor, end, a) - bezierCurvePoint(start, anchor, end, kLastChordStart);
    const float len = Length(d);
    if (len == 0.0f)
        return point2f(0.0f, 0.0f);
    const point2f u(d.x / len, d.y / len);
    return point2f(-u.y, u.x);
}

point2f calcBezierPoint(point2f start, point2f anchor, point2f end, float offset, float t)
{
    // laneNormal inlined, so that the curve point at t, which its chord
    // starts or ends at up to t = 1, is computed once: the same operations
    // on the same numbers, so the same result.
    const point2f b = bezierCurvePoint(start, anchor, end, t);
    const float a = std::min(t, 1.0f);
    const point2f at = a == t ? b : bezierCurvePoint(start, anchor, end, a);
    const float c = a + kChordStep;
    point2f d;
    if (c < 1.0f)
        d = bezierCurvePoint(start, anchor, end, c) - at;
    else
        d = at - bezierCurvePoint(start, anchor, end, kLastChordStart);
    const float len = Length(d);
    point2f n(0.0f, 0.0f);
    if (len != 0.0f) {
        const point2f u(d.x / len, d.y / len);
        n = point2f(-u.y, u.x);
    }
    return point2f(b.x + offset * n.x, b.y + offset * n.y);
}

float bezierLength4(point2f start, point2f anchor, point2f end, float offset)
{
    point2f prev = calcBezierPoint(start, anchor, end, offset, 0.0f);
    float sum = 0.0f;
    for (float t = 0.0f; t <= 1.0f; t += kLaneSampleStep) {
        const point2f q = calcBezierPoint(start, anchor, end, offset, t);
        sum += dist2f(prev, q);
        prev = q;
    }
    return sum;
}

float findT(point2f start, point2f anchor, point2f end, float t0, float distance, float offset)
{
    point2f prev = calcBezierPoint(start, anchor, end, offset, t0);
    float sum = 0.0f;
    float t = t0;
    for (int steps = 0;; ++steps) {
        const point2f q = calcBezierPoint(start, anchor, end, offset, t);
        sum += dist2f(prev, q);
        if (sum >= distance || steps == kMaxWalkSteps)
            return t;
        t += kLaneSampleStep;
        prev = q;
    }
}

void splitBezierCurve(point2f start, point2f anchor, point2f end, float offset, int count,
                      std::vector<TDPathPoint*>& out)
{
    auto append = [&](float t) {
        const point2f n = laneNormal(start, anchor, end, t);
        const point2f p = calcBezierPoint(start, anchor, end, offset, t);
        TDPathPoint* point = new TDPathPoint;
        point->nx = n.x;
        point->ny = n.y;
        point->x = p.x;
        point->y = p.y;
        out.push_back(point);
    };

    // The cut is bezierLength4 followed by findT walks, and both visit the
    // same samples: t runs 0, 0.0001, 0.0002... added up in single precision,
    // and each walk starts on the sample where the last one stopped. So every
    // sample is taken once, with its distance from the one before, and the
    // sums are made in the same order as theirs: the points come out the same
    // to the bit at half the cost.
    struct Sample
    {
        float t;
        point2f p;
        // From the sample before; the first one's from itself.
        float step;
    };
    std::vector<Sample> samples;
    samples.reserve(static_cast<size_t>(1.0f / kLaneSampleStep) + 2);
    float nextT = 0.0f;
    point2f prev = calcBezierPoint(start, anchor, end, offset, 0.0f);
    auto takeSample = [&]() {
        const point2f q = calcBezierPoint(start, anchor, end, offset, nextT);
        samples.push_back(Sample{nextT, q, dist2f(prev, q)});
        prev = q;
        nextT += kLaneSampleStep;
    };

    float len = 0.0f;
    while (nextT <= 1.0f) {
        takeSample();
        len += samples.back().step;
    }
    // Also true for a NaN length, whose walks would end only at their cap.
    if (!(len > kZeroLaneLength)) {
        append(0.0f);
        append(1.0f);
        return;
    }
    const float distance = len / static_cast<float>(std::max(count, 1));
    for (size_t at = 0; samples[at].t <= 1.0f;) {
        append(samples[at].t);
        // findT from this sample: its first pass adds the distance from the
        // sample to itself, later ones each sample's step, and the walk may go
        // on past t = 1.
        float sum = dist2f(samples[at].p, samples[at].p);
        for (int steps = 0; !(sum >= distance || steps == kMaxWalkSteps); ++steps) {
            ++at;
            if (at == samples.size())
                takeSample();
            sum += samples[at].step;
        }
    }
}

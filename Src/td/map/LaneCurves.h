#pragma once
// Geometry of the road curves: a link of the map graph is a quadratic Bezier
// curve from its start point through its anchor (the control point) to its
// end point, and enemies walk lanes, copies of that curve shifted sideways by
// a signed offset in map pixels. Everything is computed in single precision:
// the sample steps below decide where lane points fall, and cached lanes
// must come out the same on every run.
#include "math/Point2.h"

#include <cmath>
#include <vector>

typedef math::Point2<float> point2f;

// One sample of a lane. On disk (the path cache file) the reserved word comes
// first; in memory it is last.
struct TDPathPoint
{
    float nx = 0.0f;
    float ny = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    int reserved = 0;
};

// Euclidean distance; inline, as every tower asks it about every enemy each
// frame.
inline float dist2f(point2f a, point2f b)
{
    const point2f d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// B(t) = (1 - t)^2 start + 2t(1 - t) anchor + t^2 end; t is not clamped.
point2f bezierCurvePoint(point2f start, point2f anchor, point2f end, float t);

// Unit normal of the curve from the chord (t, t + 0.01), t limited to 1, so
// that at t = 1 it looks 0.01 past the end; (-0, 0) for a zero chord. Used by
// the road mask.
point2f calcNormal(point2f start, point2f anchor, point2f end, float t);

// Unit normal of a lane at t: the chord 0.01 ahead while that stays below
// t = 1, else the chord from t = 0.98 back to the point, so the normal keeps
// its side up to the end; (0, 0) for a zero chord.
point2f laneNormal(point2f start, point2f anchor, point2f end, float t);

// B(t) + offset n(t). B takes t itself, also above 1; the normal is taken at
// min(t, 1).
point2f calcBezierPoint(point2f start, point2f anchor, point2f end, float offset, float t);

// The lane's length sampled at steps of 0.0001 of t.
float bezierLength4(point2f start, point2f anchor, point2f end, float offset);

// The parameter reached by walking distance along the lane from t0, in steps
// of 0.0001 (t may pass 1); t0 itself for a distance of 0 or less. The walk
// gives up kMaxWalkSteps steps after t0, where a lane that does not grow (all
// three points alike) would otherwise hold it for ever.
float findT(point2f start, point2f anchor, point2f end, float t0, float distance, float offset);

// Appends the lane cut into points at equal distances of length / count from
// its start (normally count points: the point at the very end falls just past
// t = 1). A lane of no length (at most kZeroLaneLength) gives its start and
// end point. The caller owns the new points.
void splitBezierCurve(point2f start, point2f anchor, point2f end, float offset, int count,
                      std::vector<TDPathPoint*>& out);

// Steps of 0.0001 of t: twice the whole curve.
constexpr int kMaxWalkSteps = 20000;
// Map pixels; a lane this short is a point.
constexpr float kZeroLaneLength = 1e-4f;

/*
 * Checks how Envelope evaluates a curve and how it loads one from a stream or from text. The shape
 * of the later key governs the span between two keys, while the pre and post behaviours decide the
 * value before the first key and after the last. Most tests build an envelope through Key and Make
 * and compare CalculateVal with a known result; others call the helper functions directly. The
 * loaders return 0 for success and 1 for failure.
 */
#include "animation/Envelope.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ByteWriter.h"
#include "base/MemoryStream.h"

using animation::Envelope;

namespace {

// What the four parameters mean depends on the shape. A Hermite key has its incoming tangent in p0
// and its outgoing one in p1. A 2D Bezier key has the time and value offsets of its incoming
// handle in p0 and p1, and those of its outgoing handle in p2 and p3.
Envelope::tagEnvKey Key(float value, float time, unsigned shape, float p0 = 0, float p1 = 0, float p2 = 0, float p3 = 0)
{
    Envelope::tagEnvKey k{};
    k.value = value;
    k.time = time;
    k.shape = shape;
    k.p[0] = p0;
    k.p[1] = p1;
    k.p[2] = p2;
    k.p[3] = p3;
    return k;
}

// The behaviour numbers are 0 reset, 1 constant, 2 repeat, 3 oscillate, 4 offset repeat and 5
// linear, as the table of cases below uses them.
Envelope Make(std::vector<Envelope::tagEnvKey> keys, unsigned pre = 0, unsigned post = 0)
{
    Envelope e;
    e.mKeys = std::move(keys);
    e.mPreBehavior = pre;
    e.mPostBehavior = post;
    return e;
}

// Keys (0 s, 0) and (1 s, 10), both linear.
Envelope Ramp(unsigned pre, unsigned post)
{
    return Make({Key(0, 0, Envelope::SHAPE_LINEAR), Key(10, 1, Envelope::SHAPE_LINEAR)}, pre, post);
}

struct ValueCase
{
    const char* name;
    unsigned pre;
    unsigned post;
    float t;
    float expected;
};

} // namespace

TEST(Envelope, EmptyAndSingleKey)
{
    Envelope empty;
    EXPECT_EQ(empty.mPreBehavior, 0u);
    EXPECT_EQ(empty.mPostBehavior, 0u);
    for (float t : {-5.0f, 0.0f, 3.0f})
        EXPECT_EQ(empty.CalculateVal(t), 0.0f);

    // A single key wins over the behaviours: both are reset here, which would otherwise give 0 at
    // -5 and 30.
    Envelope one = Make({Key(7.5f, 2, Envelope::SHAPE_TCB)}, 0, 0);
    for (float t : {-5.0f, 2.0f, 30.0f})
        EXPECT_EQ(one.CalculateVal(t), 7.5f);
}

// Times outside the ramp are folded into its span of 1 s. For offset repeat at 1.5 the fold gives
// 0.5, hence 5, plus 10 for the one span passed, which makes 15; at -0.5 it gives 5 - 10 = -5.
// Oscillate mirrors odd spans: 1.75 folds to 0.75 and is read at 0.25, giving 2.5, where plain
// repeat would give 7.5. At 1.5 the two agree, so that row alone could not tell them apart.
TEST(Envelope, BehaviourTableOnLinearRamp)
{
    const ValueCase cases[] = {
        {"inside", 0, 0, 0.25f, 2.5f},
        {"post reset", 0, 0, 3.0f, 0.0f},
        {"post constant", 0, 1, 3.0f, 10.0f},
        {"post repeat", 0, 2, 1.5f, 5.0f},
        {"post offset repeat", 0, 4, 1.5f, 15.0f},
        {"post oscillate runs back", 0, 3, 1.5f, 5.0f},
        {"post oscillate later", 0, 3, 1.75f, 2.5f},
        {"post oscillate even span", 0, 3, 2.25f, 2.5f},
        {"post linear", 0, 5, 3.0f, 30.0f},
        {"pre reset", 0, 0, -1.0f, 0.0f},
        {"pre constant", 1, 0, -1.0f, 0.0f},
        {"pre linear", 5, 0, -1.0f, -10.0f},
        {"pre offset repeat", 4, 0, -0.5f, -5.0f},
        {"pre repeat", 2, 0, -0.25f, 7.5f},
        {"pre oscillate", 3, 0, -0.25f, 2.5f},
        {"unknown behaviour evaluates the last span", 0, 9, 1.5f, 15.0f},
    };
    for (const ValueCase& c : cases) {
        Envelope e = Ramp(c.pre, c.post);
        EXPECT_NEAR(e.CalculateVal(c.t), c.expected, 1e-4f) << c.name;
    }
}

TEST(Envelope, SpanShapes)
{
    // TCB with zero parameters and no neighbours.
    Envelope tcb = Make({Key(0, 0, Envelope::SHAPE_TCB), Key(1, 1, Envelope::SHAPE_TCB)});
    EXPECT_NEAR(tcb.CalculateVal(0.5f), 0.5f, 1e-6f);

    // A stepped key holds the previous value up to its own time.
    Envelope stepped = Make({Key(3, 0, Envelope::SHAPE_LINEAR), Key(8, 1, Envelope::SHAPE_STEPPED)});
    // The stepped shape sits on the key at 1 s, the end of the span, and that is the one that
    // counts; the linear shape of the first key has no say here.
    EXPECT_EQ(stepped.CalculateVal(0.1f), 3.0f);
    EXPECT_EQ(stepped.CalculateVal(0.9999f), 3.0f);
    EXPECT_EQ(stepped.CalculateVal(1.0f), 8.0f);

    // Hermite tangents: out of key0 = 2, into key1 = 0 at u = 0.5 over (0,0)-(1,1):
    // h1*0 + h2*1 + h3*2 + h4*0 = 0.5 + 0.125*2.
    Envelope hermite = Make({Key(0, 0, Envelope::SHAPE_HERMITE, 0, 2), Key(1, 1, Envelope::SHAPE_HERMITE, 0, 0)});
    EXPECT_NEAR(hermite.CalculateVal(0.5f), 0.75f, 1e-6f);

    // A 2D Bezier span whose control points lie on the straight line is linear.
    Envelope bez2 = Make({Key(0, 0, Envelope::SHAPE_BEZIER_2D, 0, 0, 1.0f / 3, 10.0f / 3),
                          Key(10, 1, Envelope::SHAPE_BEZIER_2D, -1.0f / 3, -10.0f / 3)});
    // The control points lie at times 0, 1/3, 2/3 and 1 with values 0, 10/3, 20/3 and 10. The
    // margin is wider than for the other shapes because the curve parameter for a time is searched
    // for within a tolerance, and an error in time counts tenfold in the value.
    for (float t : {0.1f, 0.37f, 0.5f, 0.8f})
        EXPECT_NEAR(bez2.CalculateVal(t), 10.0f * t, 2e-3f) << t;

    // An unknown shape gives only the offset.
    Envelope odd = Make({Key(4, 0, Envelope::SHAPE_LINEAR), Key(6, 1, 17)});
    EXPECT_EQ(odd.CalculateVal(0.5f), 0.0f);
}

TEST(Envelope, ExactKeyTimesAndTolerance)
{
    Envelope e = Make({Key(1, 0, Envelope::SHAPE_TCB), Key(5, 1, Envelope::SHAPE_BEZIER_2D),
                       Key(-2, 2, Envelope::SHAPE_HERMITE, 3, 4)},
                      0, 4);
    // Compared exactly: at a key's own time the result is the key's value, whatever the shape,
    // with no rounding from the span formula.
    EXPECT_EQ(e.CalculateVal(0.0f), 1.0f);
    EXPECT_EQ(e.CalculateVal(1.0f), 5.0f);
    EXPECT_EQ(e.CalculateVal(2.0f), -2.0f);
    // Offset repeat: one span later every key value is shifted by last - first.
    EXPECT_NEAR(e.CalculateVal(3.0f), 5.0f - 3.0f, 1e-5f);

    // Up to 0.0002 past a key the span that ends at it is still used: a
    // stepped second span would give 0 there, the linear first span gives ~10.
    Envelope tol = Make(
        {Key(0, 0, Envelope::SHAPE_LINEAR), Key(10, 1, Envelope::SHAPE_LINEAR), Key(0, 2, Envelope::SHAPE_STEPPED)});
    EXPECT_NEAR(tol.CalculateVal(1.0001f), 10.001f, 1e-3f);
    // Now past the tolerance, so the second span is used, and being stepped it holds the value 10
    // of the key at 1 s. Just above, the first span is continued beyond its end to 10 * 1.0001 =
    // 10.001.
    EXPECT_EQ(tol.CalculateVal(1.001f), 10.0f);
}

TEST(Envelope, DegenerateInputsStayFinite)
{
    // Coincident key times: the later key's value, no division by zero.
    Envelope same = Make({Key(1, 1, Envelope::SHAPE_LINEAR), Key(4, 1, Envelope::SHAPE_TCB)}, 5, 5);
    for (float t : {0.0f, 1.0f, 1.0001f, 2.0f})
        EXPECT_TRUE(std::isfinite(same.CalculateVal(t))) << t;
    EXPECT_EQ(same.CalculateVal(0.0f), 1.0f); // linear before: slope 0
    EXPECT_EQ(same.CalculateVal(2.0f), 4.0f); // linear after: slope 0

    Envelope unknownPost = Make({Key(1, 1, Envelope::SHAPE_LINEAR), Key(4, 1, Envelope::SHAPE_LINEAR)}, 0, 8);
    // An unknown behaviour evaluates the last span, which has no length here, so the later key's
    // value must come out instead of a division by zero.
    EXPECT_EQ(unknownPost.CalculateVal(1.0001f), 4.0f);

    // TCB neighbours at the same time as the span's far key.
    Envelope tcb = Make({Key(0, 0, Envelope::SHAPE_TCB), Key(1, 1, Envelope::SHAPE_TCB), Key(2, 1, Envelope::SHAPE_TCB),
                         Key(3, 2, Envelope::SHAPE_TCB)});
    for (float t : {0.5f, 1.5f})
        EXPECT_TRUE(std::isfinite(tcb.CalculateVal(t))) << t;

    // A 2D Bezier whose curve time never comes within tolerance of t still ends.
    Envelope loop =
        Make({Key(0, 0, Envelope::SHAPE_BEZIER_2D, 0, 0, 5, 1), Key(1, 1, Envelope::SHAPE_BEZIER_2D, -5, 1)});
    // The control times are 0, 5, -4 and 1, so the curve runs back and forth in time, and a search
    // that waited for a close match without a limit might not return.
    for (float t : {0.3f, 0.5f, 0.9f})
        EXPECT_TRUE(std::isfinite(loop.CalculateVal(t))) << t;

    // Oscillation with the first key away from 0 stays between the keys.
    Envelope shifted = Make({Key(0, 2, Envelope::SHAPE_LINEAR), Key(10, 3, Envelope::SHAPE_LINEAR)}, 3, 3);
    // Mirroring has to work about the key times 2 and 3, not about 0. Time 3.25 folds to 2.25 in
    // an odd span and is read at 2.75, which gives 7.5; 4.25 lies in an even span and is read at
    // 2.25, which gives 2.5.
    EXPECT_NEAR(shifted.CalculateVal(3.25f), 7.5f, 1e-4f);
    EXPECT_NEAR(shifted.CalculateVal(1.75f), 2.5f, 1e-4f);
    EXPECT_NEAR(shifted.CalculateVal(4.25f), 2.5f, 1e-4f);

    // Huge times do not overflow the span count.
    Envelope far = Ramp(3, 4);
    // 1e30 lies about 1e30 spans after the ramp, more than an int can hold, and converting such a
    // float to int is undefined. Only a result that is not NaN is asked for.
    EXPECT_FALSE(std::isnan(far.CalculateVal(1e30f)));
}

TEST(Envelope, Helpers)
{
    Envelope e;
    int n = 99;
    // Range folds a value into the interval and reports how many widths it moved, rounding down:
    // 2.5 gives 0.5 and 2, while -0.5 in a width of 2 gives 1.5 and -1, not 0.
    EXPECT_NEAR(e.Range(2.5f, 0.0f, 1.0f, &n), 0.5f, 1e-6f);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(e.Range(-0.5f, 0.0f, 2.0f, &n), 1.5f, 1e-6f);
    EXPECT_EQ(n, -1);
    // An interval without width gives its lower end and a count of 0, which must overwrite the -1
    // left from the call before. The count pointer may be null.
    EXPECT_EQ(e.Range(3.0f, 1.0f, 1.0f, &n), 1.0f);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(e.Range(3.0f, 1.0f, 1.0f, nullptr), 1.0f);

    EXPECT_EQ(e.Bezier(1, 2, 3, 4, 0), 1.0f);
    EXPECT_EQ(e.Bezier(1, 2, 3, 4, 1), 4.0f);
    EXPECT_NEAR(e.Bezier(0, 0, 1, 1, 0.5f), 0.5f, 1e-6f);

    float h1, h2, h3, h4;
    e.Hermite(0.5f, &h1, &h2, &h3, &h4);
    // The weights belong, in order, to the start value, the end value, the outgoing tangent and
    // the incoming tangent.
    EXPECT_FLOAT_EQ(h1, 0.5f);
    EXPECT_FLOAT_EQ(h2, 0.5f);
    EXPECT_FLOAT_EQ(h3, 0.125f);
    EXPECT_FLOAT_EQ(h4, -0.125f);

    // 2D Bezier tangents: value offset over time offset, scaled by the span.
    const Envelope::tagEnvKey k0 = Key(0, 0, Envelope::SHAPE_BEZIER_2D, 0, 0, 0.5f, 2.0f);
    const Envelope::tagEnvKey k1 = Key(1, 2, Envelope::SHAPE_BEZIER_2D, -0.5f, 3.0f);
    // The span is 2 s, so the outgoing tangent is 2 * 2 / 0.5 = 8 and the incoming one 3 * 2 /
    // -0.5 = -12. The last argument may be null here.
    EXPECT_FLOAT_EQ(e.Outgoing(k0, k1, nullptr), 2.0f * 2.0f / 0.5f);
    EXPECT_FLOAT_EQ(e.Incoming(k0, k1, nullptr), 3.0f * 2.0f / -0.5f);
    const Envelope::tagEnvKey vertical = Key(0, 0, Envelope::SHAPE_BEZIER_2D, 0, 0, 0.0f, 1.0f);
    // A handle with no time offset would mean dividing by zero; a factor of 100000 takes the place
    // of the division, giving a steep but finite 200000.
    EXPECT_FLOAT_EQ(e.Outgoing(vertical, k1, nullptr), 1.0f * 2.0f * 100000.0f);
}

namespace {

// Writes three header words, 12 bytes, followed by the keys. The count is passed separately from
// the keys so that a test can make it disagree with them.
std::string Record(unsigned count, unsigned pre, unsigned post, const std::vector<Envelope::tagEnvKey>& keys)
{
    std::string bytes;
    testing_support::PutU32(bytes, count);
    testing_support::PutU32(bytes, pre);
    testing_support::PutU32(bytes, post);
    for (const Envelope::tagEnvKey& k : keys) {
        testing_support::PutF32(bytes, k.value);
        testing_support::PutF32(bytes, k.time);
        testing_support::PutU32(bytes, k.shape);
        for (float p : k.p)
            testing_support::PutF32(bytes, p);
    }
    return bytes;
}

} // namespace

TEST(Envelope, LoadFromStream)
{
    const std::vector<Envelope::tagEnvKey> keys = {Key(0, 0, 3), Key(10, 1, 3, 1, 2, 3, 4)};
    const std::string bytes = Record(2, 1, 4, keys);
    base::MemoryStream stream(bytes.data(), bytes.size());
    Envelope e;
    ASSERT_EQ(e.LoadFromSteam(stream), 0);
    EXPECT_EQ(e.mPreBehavior, 1u);
    EXPECT_EQ(e.mPostBehavior, 4u);
    ASSERT_EQ(e.mKeys.size(), 2u);
    // Compares the raw bytes of the whole key, so the fields must match bit for bit, parameters
    // included.
    EXPECT_EQ(std::memcmp(&e.mKeys[1], &keys[1], sizeof(keys[1])), 0);
    // With offset repeat, 1.5 folds to 0.5 for a value of 5, plus 10 for the span passed.
    EXPECT_NEAR(e.CalculateVal(1.5f), 15.0f, 1e-4f);
}

TEST(Envelope, LoadFromStreamRejectsShortAndHugeRecords)
{
    const std::vector<Envelope::tagEnvKey> keys = {Key(0, 0, 3), Key(10, 1, 3)};
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The cuts below are byte offsets into this record: 4 ends after the count, and 10 ends two
    // bytes into the post behaviour. In the last case, 0x10000000 keys of at least 28 bytes each
    // need more than 32 bits to express, so a size check that wraps around could let them through.
    const std::string whole = Record(2, 0, 0, keys);
    const Case cases[] = {
        {"empty", ""},
        {"count only", whole.substr(0, 4)},
        {"no post behaviour", whole.substr(0, 10)},
        {"truncated key", whole.substr(0, whole.size() - 1)},
        {"count beyond the data", Record(0x10000000u, 0, 0, keys)},
    };
    for (const Case& c : cases) {
        base::MemoryStream stream(c.bytes.data(), c.bytes.size());
        Envelope e;
        EXPECT_EQ(e.LoadFromSteam(stream), 1) << c.name;
        // A failed load may leave the keys it had read, but must not have grown the list to the
        // claimed count.
        EXPECT_LE(e.mKeys.size(), 2u) << c.name;
    }
}

TEST(Envelope, LoadFromString)
{
    // A key line gives value, time and shape, then up to six numbers. Which of these are kept
    // depends on the shape: shape 0 takes the first three, shape 1 skips three and takes its
    // parameters from the fourth on, and shape 5 takes the first four. The 9s must therefore
    // vanish.
    const std::string block = "{ Envelope\n"
                              "  3\n"
                              "  Key 0 0 0 0.5 0.25 -0.5 0 0 0\n"
                              "  Key 10 1 1 9 9 9 1.5 2.5 0\n"
                              "  Key 4 2 5 0.1 0.2 0.3 0.4 0 0\n"
                              "  Behaviors 1 4\n"
                              "}\n";
    Envelope e;
    ASSERT_EQ(e.LoadFromString(block), 0);
    EXPECT_EQ(e.mPreBehavior, 1u);
    EXPECT_EQ(e.mPostBehavior, 4u);
    ASSERT_EQ(e.mKeys.size(), 3u);
    EXPECT_EQ(e.mKeys[0].p[0], 0.5f);
    EXPECT_EQ(e.mKeys[0].p[1], 0.25f);
    EXPECT_EQ(e.mKeys[0].p[2], -0.5f);
    EXPECT_EQ(e.mKeys[1].shape, 1u);
    EXPECT_EQ(e.mKeys[1].p[0], 1.5f);
    EXPECT_EQ(e.mKeys[1].p[1], 2.5f);
    EXPECT_EQ(e.mKeys[1].p[2], 0.0f);
    EXPECT_EQ(e.mKeys[2].p[3], 0.4f);
    EXPECT_EQ(e.mKeys[2].value, 4.0f);
    EXPECT_EQ(e.mKeys[2].time, 2.0f);

    // Shape numbers no unsigned can hold read as 0, like a missing number.
    Envelope odd;
    // These key lines end after the shape, so the parameters are optional. Converting a negative,
    // NaN or oversized number straight to unsigned would be undefined, hence the check on such
    // shapes.
    ASSERT_EQ(odd.LoadFromString("{ Envelope\n4\nKey 1 0 -50.1\nKey 2 1 nan\nKey 3 2 1e20\nKey 4 3 4.7\n"
                                 "Behaviors 0 0\n}\n"),
              0);
    ASSERT_EQ(odd.mKeys.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(odd.mKeys[i].shape, unsigned(Envelope::SHAPE_TCB)) << i;
    // 4.7 loses its fraction and becomes 4.
    EXPECT_EQ(odd.mKeys[3].shape, unsigned(Envelope::SHAPE_STEPPED));

    Envelope bad;
    EXPECT_EQ(bad.LoadFromString("Envelope\n1\nKey 0 0 0\nBehaviors 1 1\n"), 1);
    EXPECT_EQ(bad.LoadFromString("{ Curve\n1\nKey 0 0 0\nBehaviors 1 1\n"), 1);
    EXPECT_EQ(bad.LoadFromString("{ Envelope\n1\nKey 0 0 0\n}\n"), 1);
    // The last text holds a well-formed key but no behaviours line. Its key must not remain, so a
    // failed load leaves this envelope empty.
    EXPECT_TRUE(bad.mKeys.empty());
}

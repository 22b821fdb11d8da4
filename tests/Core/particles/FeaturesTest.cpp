// The runtime's features beyond straight-line squares, each in a table of
// cases worked out by hand from docs/particle-effects.md: motion, following
// the emitter, rotation, emission shapes, variation of size and colour,
// frame animation, burst elements, warm-up, and the reading of their keys.
#include "particles/EffectsFileReader.h"
#include "particles/EffectsRuntime.h"
#include "particles/Emitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace particles;

namespace {

constexpr float kTol = 1e-3f;
constexpr double kPi = 3.14159265358979323846;

// What a test reads back of one drawn particle.
struct Seen
{
    float x, y;  // centre
    float size;  // side
    float angle; // degrees, (-180, 180]
    std::uint32_t color;
    float u, v; // texture coordinates of the first corner
};

Seen Read(const ParticleVertexes& p)
{
    Seen s;
    s.x = 0.25f * (p.corners[0].x + p.corners[1].x + p.corners[2].x + p.corners[3].x);
    s.y = 0.25f * (p.corners[0].y + p.corners[1].y + p.corners[2].y + p.corners[3].y);
    const float dx = p.corners[1].x - p.corners[0].x;
    const float dy = p.corners[1].y - p.corners[0].y;
    s.size = std::hypot(dx, dy);
    s.angle = static_cast<float>(std::atan2(dy, dx) * 180.0 / kPi);
    s.color = p.color;
    s.u = p.corners[0].u;
    s.v = p.corners[0].v;
    return s;
}

// Angles equal modulo a full turn.
::testing::AssertionResult SameAngle(float actual, float expected)
{
    const float d = std::remainder(actual - expected, 360.0f);
    if (std::fabs(d) <= 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "angle " << actual << ", expected " << expected;
}

// One emitter "e" with random mode off, its attributes and one particle type,
// on a 128x64 atlas; the copy is started at (100, 50).
class OneEmitter
{
public:
    OneEmitter(const std::string& emitterAttributes, const std::string& particles)
    {
        const std::string text = "<effects><atlas file=\"a.png\" width=\"128\" height=\"64\"/>"
                                 "<emitter name=\"e\" random=\"0\" " +
                                 emitterAttributes + ">" + particles + "</emitter></effects>";
        file = rt.OpenFileInMemory(text.c_str());
        EXPECT_GE(file, 1) << text;
        rt.SetCurrentFolder(file, "");
        e = rt.LoadEmitter(file, "e");
        EXPECT_NE(e, 0u) << text;
        const float at[2] = {100.0f, 50.0f};
        rt.SetEmitterPosition(e, at);
        rt.EmitterToInterval1(e, 1.0f, nullptr);
    }

    // A zero-length update makes the first bursts; n more age them.
    void Run(int n, double step)
    {
        for (int i = 0; i < n; ++i)
            rt.Update(e, step);
    }

    std::vector<Seen> Particles()
    {
        std::vector<Seen> out;
        for (const ParticleVertexes& v : Vertexes())
            out.push_back(Read(v));
        return out;
    }

    std::vector<ParticleVertexes> Vertexes()
    {
        std::vector<ParticleVertexes> out;
        RenderedList list;
        for (rt.CreateFirstRenderedParticlesList(e, &list); list.count; rt.CreateNextRenderedParticlesList(&list))
            for (std::uint32_t i = 0; i < list.count; ++i) {
                ParticleVertexes v;
                rt.GetNextParticleVertexes(&v);
                out.push_back(v);
            }
        return out;
    }

    EffectsRuntime rt;
    FileHandle file = 0;
    EmitterHandle e = 0;
};

bool SameVertexes(const std::vector<ParticleVertexes>& a, const std::vector<ParticleVertexes>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].color != b[i].color)
            return false;
        for (int c = 0; c < 4; ++c)
            if (a[i].corners[c].x != b[i].corners[c].x || a[i].corners[c].y != b[i].corners[c].y ||
                a[i].corners[c].u != b[i].corners[c].u || a[i].corners[c].v != b[i].corners[c].v)
                return false;
    }
    return true;
}

} // namespace

// One particle from rest or with a speed, updates of 100 ms: its centre after
// 1, 2, 3 and 4 updates.
TEST(ParticleFeatures, MotionTable)
{
    const struct
    {
        const char* name;
        const char* particles;
        float direction;  // the emitter's
        float x[4], y[4]; // offsets from the emitter
    } table[] = {
        {"gravity",
         "<particles burst=\"1\" life=\"5000\" acceleration=\"1000\"/>",
         0.0f,
         {0, 0, 0, 0},
         {10, 30, 60, 100}},
        {"gravity is not turned by the emitter",
         "<particles burst=\"1\" life=\"5000\" acceleration=\"1000\"/>",
         90.0f,
         {0, 0, 0, 0},
         {10, 30, 60, 100}},
        {"acceleration against the motion",
         "<particles burst=\"1\" life=\"5000\" speed=\"300\" acceleration=\"1000\" accelerationDirection=\"180\"/>",
         0.0f,
         {20, 30, 30, 20},
         {0, 0, 0, 0}},
        {"drag halving each update",
         "<particles burst=\"1\" life=\"5000\" speed=\"1000\" drag=\"6.931471805599453\"/>",
         0.0f,
         {50, 75, 87.5f, 93.75f},
         {0, 0, 0, 0}},
        {"acceleration then drag",
         "<particles burst=\"1\" life=\"5000\" acceleration=\"1000\" drag=\"6.931471805599453\"/>",
         0.0f,
         {0, 0, 0, 0},
         {5, 12.5f, 21.25f, 30.625f}},
        {"speed scale over life",
         "<particles burst=\"1\" life=\"1000\" speed=\"100\"><speedScale at=\"0\" value=\"1\"/>"
         "<speedScale at=\"1\" value=\"0\"/></particles>",
         0.0f,
         {9, 17, 24, 30},
         {0, 0, 0, 0}},
        {"speed scale turned with the emitter",
         "<particles burst=\"1\" life=\"1000\" speed=\"100\"><speedScale at=\"0\" value=\"2\"/></particles>",
         90.0f,
         {0, 0, 0, 0},
         {20, 40, 60, 80}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        OneEmitter fx("step=\"100\"", row.particles);
        fx.rt.SetEmitterDirection(fx.e, &row.direction);
        fx.Run(1, 0.0);
        for (int n = 0; n < 4; ++n) {
            fx.Run(1, 100.0);
            const auto seen = fx.Particles();
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_NEAR(seen[0].x, 100.0f + row.x[n], kTol) << "update " << n + 1;
            EXPECT_NEAR(seen[0].y, 50.0f + row.y[n], kTol) << "update " << n + 1;
        }
    }
}

// The emitter moves by (+40, +10) with its position mode on or off; each
// type's particle ends up moved along or where it was.
TEST(ParticleFeatures, MoveWithEmitterOverridesThePositionMode)
{
    const struct
    {
        const char* follow; // the attribute, or null
        bool positionMode;
        bool moves;
    } table[] = {
        {nullptr, false, false}, {nullptr, true, true}, {"1", false, true},    {"1", true, true},
        {"0", true, false},      {"0", false, false},   {"maybe", true, true}, // junk reads as left out
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.follow ? row.follow : "(none)") + (row.positionMode ? " mode on" : " mode off"));
        const std::string attribute = row.follow ? std::string(" moveWithEmitter=\"") + row.follow + "\"" : "";
        OneEmitter fx("", "<particles burst=\"1\" life=\"5000\"" + attribute + "/>");
        fx.Run(1, 0.0);
        fx.rt.SetEmitterPositionMode(fx.e, row.positionMode);
        const float there[2] = {140.0f, 60.0f};
        fx.rt.SetEmitterPosition(fx.e, there);
        const auto seen = fx.Particles();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FLOAT_EQ(seen[0].x, row.moves ? 140.0f : 100.0f);
        EXPECT_FLOAT_EQ(seen[0].y, row.moves ? 60.0f : 50.0f);
    }
}

TEST(ParticleFeatures, TurnedQuadCorners)
{
    // Size 20 at (100, 50) turned by 90: the first corner (top-left of the
    // unturned quad) is on screen at the top right.
    OneEmitter fx("", "<particles burst=\"1\" life=\"5000\" angle=\"90\"><size at=\"0\" value=\"20\"/></particles>");
    fx.Run(1, 0.0);
    const auto v = fx.Vertexes();
    ASSERT_EQ(v.size(), 1u);
    const float expected[4][2] = {{110, 40}, {110, 60}, {90, 60}, {90, 40}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(v[0].corners[c].x, expected[c][0], kTol) << c;
        EXPECT_NEAR(v[0].corners[c].y, expected[c][1], kTol) << c;
    }
}

// The quad's angle after a number of 100 ms updates.
TEST(ParticleFeatures, RotationTable)
{
    const struct
    {
        const char* name;
        const char* attributes;
        int updates;
        float angle;
    } table[] = {
        {"initial angle", "angle=\"90\"", 3, 90.0f},
        {"spin", "spin=\"90\"", 10, 90.0f},
        {"spin backwards", "spin=\"-45\"", 10, -45.0f},
        {"angle and spin", "angle=\"30\" spin=\"60\"", 5, 60.0f},
        {"aligned to the direction of motion", "alignToMotion=\"1\" speed=\"50\" direction=\"45\"", 2, 45.0f},
        {"aligned, plus an angle", "alignToMotion=\"1\" angle=\"90\" speed=\"50\" direction=\"180\"", 2, 270.0f},
        {"aligned, spin unused", "alignToMotion=\"1\" spin=\"500\" speed=\"50\" direction=\"200\"", 2, 200.0f},
        // Velocity (0.1, 0.1) px/ms after one update, (0.1, 0.2) after two.
        {"aligned under gravity, 1", "alignToMotion=\"1\" speed=\"100\" acceleration=\"1000\"", 1, 45.0f},
        {"aligned under gravity, 2", "alignToMotion=\"1\" speed=\"100\" acceleration=\"1000\"", 2, 63.434949f},
        {"aligned at rest", "alignToMotion=\"1\" angle=\"10\"", 2, 10.0f},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        OneEmitter fx("step=\"100\"", std::string("<particles burst=\"1\" life=\"5000\" ") + row.attributes +
                                          "><size at=\"0\" value=\"20\"/></particles>");
        fx.Run(1, 0.0);
        fx.Run(row.updates, 100.0);
        const auto seen = fx.Particles();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(SameAngle(seen[0].angle, row.angle));
        EXPECT_NEAR(seen[0].size, 20.0f, kTol);
    }
    // An unturned type draws axis-aligned corners, bit for bit as before.
    OneEmitter plain("", "<particles burst=\"1\" life=\"5000\"/>");
    plain.Run(1, 0.0);
    const auto v = plain.Vertexes();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].corners[0].x, 92.0f);
    EXPECT_EQ(v[0].corners[0].y, 42.0f);
    EXPECT_EQ(v[0].corners[2].x, 108.0f);
}

// 400 particles of each shape, at rest; where they may start, relative to
// the emitter, and for the filled shapes that they fill them evenly.
TEST(ParticleFeatures, ShapeTable)
{
    struct Row
    {
        const char* name;
        const char* attributes;
        float direction; // the emitter's
        bool (*inside)(float x, float y);
        bool (*onEdge)(float x, float y); // null: not an edge shape
        float innerShare;                 // share expected inside the half-area test, or -1
        bool (*innerHalf)(float x, float y);
    };
    static const auto near = [](float a, float b) { return std::fabs(a - b) <= kTol; };
    const Row table[] = {
        {"point", "", 0.0f, [](float x, float y) { return x == 0.0f && y == 0.0f; }, nullptr, -1.0f, nullptr},
        {"line", "shape=\"line\" shapeWidth=\"100\"", 0.0f,
         [](float x, float y) { return y == 0.0f && std::fabs(x) <= 50.0f; }, nullptr, 0.5f,
         [](float x, float) { return std::fabs(x) < 25.0f; }},
        {"line along the emitter's direction", "shape=\"line\" shapeWidth=\"100\"", 90.0f,
         [](float x, float y) { return near(x, 0.0f) && std::fabs(y) <= 50.0f; }, nullptr, -1.0f, nullptr},
        {"line ends", "shape=\"line\" shapeWidth=\"100\" shapeEdge=\"1\"", 0.0f,
         [](float x, float y) { return y == 0.0f && (x == -50.0f || x == 50.0f); },
         [](float x, float) { return x < 0.0f; }, -1.0f, nullptr},
        {"circle", "shape=\"circle\" shapeRadius=\"30\"", 0.0f,
         [](float x, float y) { return std::hypot(x, y) <= 30.0f + kTol; }, nullptr, 0.5f,
         [](float x, float y) { return std::hypot(x, y) < 30.0f / std::sqrt(2.0f); }},
        {"circle edge", "shape=\"circle\" shapeRadius=\"30\" shapeEdge=\"1\"", 0.0f,
         [](float x, float y) { return near(std::hypot(x, y), 30.0f); }, [](float x, float) { return x < 0.0f; }, -1.0f,
         nullptr},
        {"ring", "shape=\"ring\" shapeRadius=\"40\" shapeInnerRadius=\"20\"", 0.0f,
         [](float x, float y) {
             const float d = std::hypot(x, y);
             return d >= 20.0f - kTol && d <= 40.0f + kTol;
         },
         nullptr, 0.5f, [](float x, float y) { return std::hypot(x, y) < std::sqrt(1000.0f); }},
        // Two circles, the outer one twice as long: two thirds start on it.
        {"ring edges", "shape=\"ring\" shapeRadius=\"40\" shapeInnerRadius=\"20\" shapeEdge=\"1\"", 0.0f,
         [](float x, float y) {
             const float d = std::hypot(x, y);
             return near(d, 20.0f) || near(d, 40.0f);
         },
         [](float x, float y) { return std::hypot(x, y) < 30.0f; }, 1.0f / 3.0f,
         [](float x, float y) { return std::hypot(x, y) < 30.0f; }},
        {"rectangle", "shape=\"rectangle\" shapeWidth=\"60\" shapeHeight=\"20\"", 0.0f,
         [](float x, float y) { return std::fabs(x) <= 30.0f && std::fabs(y) <= 10.0f; }, nullptr, 0.5f,
         [](float x, float) { return std::fabs(x) < 15.0f; }},
        {"rectangle turned", "shape=\"rectangle\" shapeWidth=\"60\" shapeHeight=\"20\"", 90.0f,
         [](float x, float y) { return std::fabs(x) <= 10.0f + kTol && std::fabs(y) <= 30.0f + kTol; }, nullptr, -1.0f,
         nullptr},
        // Perimeter 160: the long sides take 120 of it.
        {"rectangle sides", "shape=\"rectangle\" shapeWidth=\"60\" shapeHeight=\"20\" shapeEdge=\"1\"", 0.0f,
         [](float x, float y) {
             return (near(std::fabs(x), 30.0f) && std::fabs(y) <= 10.0f) ||
                    (near(std::fabs(y), 10.0f) && std::fabs(x) <= 30.0f);
         },
         [](float x, float) { return x < 0.0f; }, 0.75f,
         [](float x, float y) { return near(std::fabs(y), 10.0f) && std::fabs(x) < 30.0f - kTol; }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        OneEmitter fx("", std::string("<particles burst=\"400\" life=\"5000\" ") + row.attributes + "/>");
        fx.rt.SetEmitterDirection(fx.e, &row.direction);
        fx.Run(1, 0.0);
        const auto seen = fx.Particles();
        ASSERT_EQ(seen.size(), 400u);
        int outside = 0;
        int firstSide = 0;
        int inner = 0;
        for (const Seen& s : seen) {
            const float x = s.x - 100.0f;
            const float y = s.y - 50.0f;
            if (!row.inside(x, y) && ++outside < 4)
                ADD_FAILURE() << "outside: " << x << ", " << y;
            if (row.onEdge && row.onEdge(x, y))
                ++firstSide;
            if (row.innerHalf && row.innerHalf(x, y))
                ++inner;
        }
        EXPECT_EQ(outside, 0);
        // Both halves of an edge shape are used.
        if (row.onEdge) {
            EXPECT_GT(firstSide, 0);
            EXPECT_LT(firstSide, 400);
        }
        if (row.innerShare >= 0.0f) {
            EXPECT_NEAR(inner / 400.0f, row.innerShare, 0.1f);
        }
    }
}

// Radial emission: from the edge of a circle of 30, at 100 px/s outwards,
// every particle is 30 + 50 from the centre after 500 ms, on its own ray.
TEST(ParticleFeatures, RadialEmissionFliesOutwards)
{
    const struct
    {
        float speed;
        float distance;
    } table[] = {{100.0f, 80.0f}, {-40.0f, 10.0f}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.speed);
        OneEmitter fx("", "<particles burst=\"50\" life=\"5000\" shape=\"circle\" shapeRadius=\"30\" shapeEdge=\"1\" "
                          "radial=\"1\" speed=\"" +
                              std::to_string(row.speed) + "\"/>");
        fx.Run(1, 0.0);
        const auto start = fx.Particles();
        fx.Run(5, 100.0);
        const auto seen = fx.Particles();
        ASSERT_EQ(seen.size(), 50u);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(std::hypot(seen[i].x - 100.0f, seen[i].y - 50.0f), row.distance, kTol) << i;
            const float before = std::atan2(start[i].y - 50.0f, start[i].x - 100.0f);
            const float after = std::atan2(seen[i].y - 50.0f, seen[i].x - 100.0f);
            EXPECT_NEAR(std::remainder(after - before, 2.0f * static_cast<float>(kPi)), 0.0f, 1e-4f) << i;
        }
    }
}

TEST(ParticleFeatures, SizeAndColourVariation)
{
    // Size 20 +/- 50 %; red 100 +/- 20, green and blue unchanged, alpha
    // 100 +/- 40; blue 250 + 0 stays; after half the life the keys are
    // half-way, the shifts the same.
    OneEmitter fx("", "<particles burst=\"300\" life=\"1000\" sizeVariation=\"0.5\" colorVariation=\"20,0,0,40\">"
                      "<size at=\"0\" value=\"20\"/><size at=\"1\" value=\"40\"/>"
                      "<color at=\"0\" value=\"100,100,250,100\"/><color at=\"1\" value=\"100,200,250,100\"/>"
                      "</particles>");
    fx.Run(1, 0.0);
    const auto start = fx.Particles();
    ASSERT_EQ(start.size(), 300u);
    int smaller = 0;
    int redder = 0;
    for (const Seen& s : start) {
        EXPECT_GE(s.size, 10.0f - kTol);
        EXPECT_LE(s.size, 30.0f + kTol);
        smaller += s.size < 20.0f;
        const int a = s.color >> 24, r = (s.color >> 16) & 0xFF, g = (s.color >> 8) & 0xFF, b = s.color & 0xFF;
        EXPECT_GE(r, 80);
        EXPECT_LE(r, 120);
        redder += r > 100;
        EXPECT_EQ(g, 100);
        EXPECT_EQ(b, 250);
        EXPECT_GE(a, 60);
        EXPECT_LE(a, 140);
    }
    EXPECT_GT(smaller, 100);
    EXPECT_LT(smaller, 200);
    EXPECT_GT(redder, 100);
    EXPECT_LT(redder, 200);
    fx.Run(1, 500.0);
    const auto later = fx.Particles();
    ASSERT_EQ(later.size(), 300u);
    for (std::size_t i = 0; i < later.size(); ++i) {
        // Twice the start size's factor times 30 / 20.
        EXPECT_NEAR(later[i].size, start[i].size * 1.5f, 2 * kTol) << i;
        EXPECT_EQ((later[i].color >> 8) & 0xFF, 150u) << i;
        EXPECT_EQ(later[i].color >> 24, start[i].color >> 24) << i;
    }

    // Shifts are held to 0..255.
    OneEmitter bright("", "<particles burst=\"200\" life=\"1000\" colorVariation=\"0,0,0,100\">"
                          "<color at=\"0\" value=\"0,0,0,230\"/></particles>");
    bright.Run(1, 0.0);
    int full = 0;
    for (const Seen& s : bright.Particles())
        full += (s.color >> 24) == 255;
    EXPECT_GT(full, 20);
}

// Frame 0 at "0,0,32,16" on the 128x64 atlas: frame k lies at
// u = (k mod 4) / 4, v = (k div 4) / 4.
TEST(ParticleFeatures, FrameTable)
{
    const struct
    {
        const char* name;
        const char* attributes;
        int frames[10]; // after 0, 1, ... 9 updates of 100 ms
    } table[] = {
        {"once over the life", "frames=\"8\" frameColumns=\"4\"", {0, 0, 1, 2, 3, 4, 4, 5, 6, 7}},
        {"ten a second, starting over",
         "frames=\"8\" frameColumns=\"4\" frameRate=\"10\"",
         {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}},
        {"five a second", "frames=\"8\" frameColumns=\"4\" frameRate=\"5\"", {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
        {"three frames once", "frames=\"3\" frameColumns=\"4\"", {0, 0, 0, 0, 1, 1, 1, 2, 2, 2}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        OneEmitter fx("",
                      std::string("<particles burst=\"1\" life=\"1000\" frame=\"0,0,32,16\" ") + row.attributes + "/>");
        fx.Run(1, 0.0);
        for (int n = 0; n < 10; ++n) {
            if (n > 0)
                fx.Run(1, 100.0);
            const auto seen = fx.Particles();
            ASSERT_EQ(seen.size(), 1u);
            const int k = row.frames[n];
            EXPECT_FLOAT_EQ(seen[0].u, (k % 4) * 0.25f) << "update " << n;
            EXPECT_FLOAT_EQ(seen[0].v, (k / 4) * 0.25f) << "update " << n;
        }
    }

    // Without a frame rectangle the grid covers the atlas: 6 frames, 3 to a
    // row, each a third wide and half high; frame 4 after 700 of 1000 ms.
    OneEmitter whole("", "<particles burst=\"1\" life=\"1000\" frames=\"6\" frameColumns=\"3\"/>");
    whole.Run(1, 0.0);
    whole.Run(7, 100.0);
    const auto v = whole.Vertexes();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FLOAT_EQ(v[0].corners[0].u, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(v[0].corners[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[0].corners[2].u, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(v[0].corners[2].v, 1.0f);
}

TEST(ParticleFeatures, RandomStartFramesAdvanceTogether)
{
    OneEmitter fx("", "<particles burst=\"200\" life=\"1000\" frame=\"0,0,32,16\" frames=\"8\" frameColumns=\"4\" "
                      "randomFrame=\"1\"/>");
    fx.Run(1, 0.0);
    const auto frameOf = [](const Seen& s) {
        return static_cast<int>(std::lround(s.u * 4.0f)) + 4 * static_cast<int>(std::lround(s.v * 4.0f));
    };
    const auto start = fx.Particles();
    std::set<int> used;
    for (const Seen& s : start)
        used.insert(frameOf(s));
    EXPECT_EQ(used.size(), 8u);
    // 250 ms of 1000 is two frames on.
    fx.Run(2, 125.0);
    const auto later = fx.Particles();
    ASSERT_EQ(later.size(), start.size());
    for (std::size_t i = 0; i < later.size(); ++i)
        EXPECT_EQ(frameOf(later[i]), (frameOf(start[i]) + 2) % 8) << i;
}

// Live counts of long-lived particles: the bursts fired so far times their
// count, at the given emitter times.
TEST(ParticleFeatures, BurstTable)
{
    const struct
    {
        const char* name;
        const char* emitter;
        const char* bursts;
        double step;
        double times[4];
        std::uint32_t live[4];
    } table[] = {
        {"at the start", "duration=\"1000\"", "<burst count=\"5\"/>", 10, {10, 100, 1000, 2000}, {5, 5, 5, 5}},
        {"later, repeated",
         "duration=\"1000\"",
         "<burst at=\"50\" count=\"3\" repeat=\"2\" interval=\"100\"/>",
         10,
         {40, 50, 150, 1000},
         {0, 3, 6, 9}},
        {"until the end of the interval",
         "duration=\"200\"",
         "<burst count=\"2\" repeat=\"-1\" interval=\"100\"/>",
         10,
         {100, 190, 200, 1000},
         {4, 4, 6, 6}},
        {"again each repetition",
         "duration=\"300\" loop=\"1\"",
         "<burst count=\"1\" repeat=\"5\" interval=\"120\"/>",
         10,
         {100, 290, 590, 600},
         {1, 3, 6, 7}},
        {"forever",
         "duration=\"100\" loop=\"2\"",
         "<burst count=\"1\" repeat=\"-1\" interval=\"100\"/>",
         50,
         {50, 100, 1000, 1050},
         {1, 2, 11, 11}},
        {"every burst an update reaches",
         "duration=\"1000\"",
         "<burst count=\"1\" repeat=\"-1\" interval=\"100\"/>",
         1000,
         {1000, 2000, 3000, 4000},
         {11, 11, 11, 11}},
        // Updates of 350 ms fire the bursts of the repetitions they start
        // and end in: 0..350 those at 50 and 350; 350..700 none (350 has
        // fired, 750 is not reached); 700..1050 those at 750 and 1050.
        {"an update over repetitions",
         "duration=\"100\" loop=\"1\"",
         "<burst at=\"50\" count=\"1\"/>",
         350,
         {350, 700, 1050, 1400},
         {2, 2, 4, 4}},
        {"two elements",
         "duration=\"1000\"",
         "<burst count=\"1\"/><burst at=\"20\" count=\"10\"/>",
         10,
         {10, 20, 30, 1000},
         {1, 11, 11, 11}},
        {"with the burst attribute",
         "duration=\"1000\"",
         "<burst at=\"0\" count=\"2\"/>",
         10,
         {10, 20, 30, 1000},
         {9, 9, 9, 9}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const std::string attribute = std::string(row.name) == "with the burst attribute" ? " burst=\"7\"" : "";
        OneEmitter fx(row.emitter,
                      std::string("<particles life=\"100000\"") + attribute + ">" + row.bursts + "</particles>");
        double t = 0.0;
        for (int c = 0; c < 4; ++c) {
            while (t < row.times[c] - 1e-9) {
                fx.rt.Update(fx.e, row.step);
                t += row.step;
            }
            EXPECT_EQ(fx.rt.LiveParticles(fx.e), row.live[c]) << "at " << row.times[c];
        }
    }
}

TEST(ParticleFeatures, BurstsComeDueAfterTheDelayAndAreDroppedWhileInterrupted)
{
    // A restart starts before the delay of 100.
    OneEmitter delayed("delay=\"100\"", "<particles life=\"100000\"><burst count=\"4\"/></particles>");
    delayed.rt.Restart(delayed.e);
    delayed.Run(9, 10.0);
    EXPECT_EQ(delayed.rt.LiveParticles(delayed.e), 0u);
    delayed.Run(1, 10.0);
    EXPECT_EQ(delayed.rt.LiveParticles(delayed.e), 4u);

    OneEmitter fx("", "<particles life=\"100000\"><burst count=\"1\" repeat=\"2\" interval=\"100\"/></particles>");
    fx.Run(1, 50.0);
    EXPECT_EQ(fx.rt.LiveParticles(fx.e), 1u);
    fx.rt.SetInterrupt(fx.e, true);
    fx.Run(1, 100.0); // the burst at 100 is dropped
    fx.rt.SetInterrupt(fx.e, false);
    fx.Run(1, 40.0);
    EXPECT_EQ(fx.rt.LiveParticles(fx.e), 1u);
    fx.Run(1, 10.0); // the one at 200 fires
    EXPECT_EQ(fx.rt.LiveParticles(fx.e), 2u);
}

// Warm-up is the same as running the updates by hand before the first one.
TEST(ParticleFeatures, WarmUpRunsTheEmitterAheadAtTheFirstUpdate)
{
    const char* particles = "<particles rate=\"100\" life=\"250\" speed=\"100\" spread=\"90\" spin=\"30\"/>";
    const struct
    {
        const char* name;
        const char* warmup;
        int handUpdates;
        double handStep;
        double lastStep; // the warm-up's last, shorter update; 0: none
    } table[] = {
        {"in steps", "warmup=\"1000\"", 100, 10.0, 0.0},
        {"with a shorter last step", "warmup=\"1005\"", 100, 10.0, 5.0},
        // 500 updates would be too many: 250 of 20 ms instead.
        {"in at most 250 updates", "warmup=\"5000\"", 250, 20.0, 0.0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        OneEmitter warm(std::string("step=\"10\" loop=\"2\" ") + row.warmup, particles);
        OneEmitter hand("step=\"10\" loop=\"2\"", particles);
        EXPECT_EQ(warm.rt.LiveParticles(warm.e), 0u);
        hand.Run(row.handUpdates, row.handStep);
        if (row.lastStep > 0.0)
            hand.Run(1, row.lastStep);
        hand.Run(1, 10.0);
        warm.Run(1, 10.0);
        EXPECT_EQ(warm.rt.LiveParticles(warm.e), 25u);
        EXPECT_TRUE(SameVertexes(warm.Vertexes(), hand.Vertexes()));
        // A restart warms up again; later updates do not.
        warm.rt.Restart(warm.e);
        warm.Run(1, 10.0);
        EXPECT_EQ(warm.rt.LiveParticles(warm.e), 25u);
        warm.Run(30, 10.0);
        EXPECT_EQ(warm.rt.LiveParticles(warm.e), 25u);
    }
    // A play-once emitter warmed up past its end finishes at once.
    OneEmitter done("step=\"10\" duration=\"100\" warmup=\"1000\"", "<particles rate=\"100\" life=\"50\"/>");
    EXPECT_FALSE(done.rt.Update(done.e, 10.0));
    EXPECT_FALSE(done.rt.InInterval(done.e));
}

TEST(ParticleFeatures, EveryFeatureTogetherRepeatsExactlyWithRandomModeOff)
{
    const std::string particles =
        "<particles rate=\"200\" life=\"600\" lifeVariation=\"200\" speed=\"80\" speedVariation=\"40\" spread=\"360\" "
        "acceleration=\"200\" drag=\"1\" angleVariation=\"180\" spin=\"90\" spinVariation=\"45\" shape=\"ring\" "
        "shapeRadius=\"20\" shapeInnerRadius=\"10\" radial=\"1\" sizeVariation=\"0.3\" colorVariation=\"30,30,30,30\" "
        "frame=\"0,0,32,16\" frames=\"8\" frameColumns=\"4\" frameRate=\"12\" randomFrame=\"1\">"
        "<speedScale at=\"0\" value=\"1\"/><speedScale at=\"1\" value=\"0.2\"/>"
        "<burst at=\"100\" count=\"20\" repeat=\"3\" interval=\"150\"/></particles>";
    OneEmitter a("duration=\"1000\" warmup=\"300\"", particles);
    OneEmitter b("duration=\"1000\" warmup=\"300\"", particles);
    const float turn = 30.0f;
    a.rt.SetEmitterDirection(a.e, &turn);
    b.rt.SetEmitterDirection(b.e, &turn);
    a.Run(40, 16.0);
    b.Run(40, 16.0);
    const auto first = a.Vertexes();
    ASSERT_GT(first.size(), 100u);
    EXPECT_TRUE(SameVertexes(first, b.Vertexes()));
    a.rt.EmitterToInterval1(a.e, 1.0f, nullptr);
    a.Run(40, 16.0);
    EXPECT_TRUE(SameVertexes(first, a.Vertexes()));
}

TEST(ParticleFeatures, ManyTypesEmittingAtOnceKeepTheirOrderAndTheirLooksInLinearTime)
{
    // Found by fuzzing: each type's new particles went into the shared list
    // with an insert that moved every later type's particles, once for every
    // type that emitted, and an emitter of a few dozen types warming up
    // near the live cap took 17 to 41 s.
    constexpr int kTypes = 3000;
    std::string particles;
    for (int t = 0; t < kTypes; ++t) {
        // Its own red; every other type turned by its number, so that it
        // keeps a look per particle beside the plain ones.
        particles += "<particles rate=\"4.5\" life=\"500\"" +
                     (t % 2 ? " angle=\"" + std::to_string(t) + "\"" : std::string()) + "><color value=\"" +
                     std::to_string(t % 256) + "," + std::to_string(t / 256) + ",0,255\"/></particles>";
    }
    const auto start = std::chrono::steady_clock::now();
    OneEmitter many("loop=\"2\" warmup=\"60000\"", particles);
    many.Run(30, 1000.0 / 60.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Before, about 4 s in the release build.
    EXPECT_LT(seconds, 1.5);

    const std::vector<Seen> seen = many.Particles();
    ASSERT_FALSE(seen.empty());
    ASSERT_LT(seen.size(), Emitter::kMaxLiveParticles);
    // Type by type in type order, every type as many as the others, each
    // particle with its own type's look.
    std::vector<int> counts(kTypes, 0);
    int previous = 0;
    for (const Seen& p : seen) {
        const int type = static_cast<int>((p.color >> 16) & 0xFF) + 256 * static_cast<int>((p.color >> 8) & 0xFF);
        ASSERT_LT(type, kTypes);
        ASSERT_GE(type, previous);
        previous = type;
        ++counts[type];
        ASSERT_TRUE(SameAngle(p.angle, type % 2 ? static_cast<float>(type) : 0.0f)) << type;
    }
    EXPECT_EQ(std::count(counts.begin(), counts.end(), counts[0]), kTypes);
    EXPECT_GE(counts[0], 1);
}

// The new keys as read: defaults, clamps and junk.
TEST(ParticleFeatures, ReadingTheNewKeys)
{
    const auto read = [](const std::string& emitter, const std::string& particles) {
        const std::string text = "<effects><atlas file=\"a.png\" width=\"128\" height=\"64\"/><emitter name=\"e\" " +
                                 emitter + "><particles " + particles + "</particles></emitter></effects>";
        return ReadEffectsFile(text.c_str());
    };
    const auto file = read("", ">");
    ASSERT_TRUE(file);
    const EmitterDefinition& plain = *file->folders[0].emitters[0];
    const ParticleTypeDefinition& t = plain.types[0];
    EXPECT_EQ(plain.warmup, 0.0);
    EXPECT_FALSE(t.moves);
    EXPECT_FALSE(t.turns);
    EXPECT_FALSE(t.varies);
    EXPECT_EQ(t.moveWithEmitter, -1);
    EXPECT_TRUE(t.speedScale.empty());
    EXPECT_EQ(t.shape, EmissionShape::Point);
    EXPECT_EQ(t.frames, 1u);
    EXPECT_TRUE(t.bursts.empty());

    const auto odd =
        read("warmup=\"1e9\"", "shape=\"triangle\" frames=\"0\" frameColumns=\"9\" shapeRadius=\"10\" "
                               "shapeInnerRadius=\"50\" colorVariation=\"1,2\" sizeVariation=\"3\" drag=\"-1\" "
                               "accelerationDirection=\"0\" acceleration=\"2000\">"
                               "<burst repeat=\"-5\" interval=\"0\" count=\"1e9\"/><burst at=\"x\" repeat=\"2.7\"/>"
                               "<speedScale at=\"0\" value=\"-3\"/>");
    ASSERT_TRUE(odd);
    const EmitterDefinition& d = *odd->folders[0].emitters[0];
    const ParticleTypeDefinition& o = d.types[0];
    EXPECT_EQ(d.warmup, 60000.0);
    EXPECT_EQ(o.shape, EmissionShape::Point);
    EXPECT_EQ(o.frames, 1u);
    EXPECT_EQ(o.frameColumns, 1u);
    EXPECT_EQ(o.shapeInnerRadius, 10.0);
    EXPECT_EQ(o.colorVariation[0], 0.0f);
    EXPECT_EQ(o.sizeVariation, 1.0f);
    EXPECT_EQ(o.drag, 0.0);
    EXPECT_DOUBLE_EQ(o.accelerationX, 0.002);
    EXPECT_EQ(o.accelerationY, 0.0);
    ASSERT_EQ(o.bursts.size(), 2u);
    EXPECT_TRUE(std::isinf(o.bursts[0].repeat));
    EXPECT_EQ(o.bursts[0].interval, 1.0);
    EXPECT_EQ(o.bursts[0].count, Emitter::kMaxLiveParticles);
    EXPECT_EQ(o.bursts[1].at, 0.0);
    EXPECT_EQ(o.bursts[1].repeat, 2.0);
    ASSERT_EQ(o.speedScale.size(), 1u);
    EXPECT_EQ(o.speedScale[0].value[0], 0.0f);

    // At most 64 burst elements a type.
    std::string many = ">";
    for (int i = 0; i < 70; ++i)
        many += "<burst count=\"1\"/>";
    const auto crowded = read("", many);
    ASSERT_TRUE(crowded);
    EXPECT_EQ(crowded->folders[0].emitters[0]->types[0].bursts.size(), 64u);
}

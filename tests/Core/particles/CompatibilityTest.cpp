// Files written before the format grew keep simulating as they did: every
// emitter of the fixtures runs a fixed script (moves, turns, position
// modes, an interruption) and what it hands out at its checkpoints is
// compared with what the first runtime gave, recorded in compat.golden.
// The particles' count, texture corners and colours match bit for bit; the
// corners' places, which the runtime keeps in floats, match within a
// hundredth of a pixel each (their sums, their bounding box).
// TD_COMPAT_GOLDEN=file writes the lines this runtime gives into file.
#include "particles/EffectsRuntime.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace particles;

namespace {

// Per corner, in pixels.
constexpr double kPlaceTolerance = 0.01;

std::uint64_t Hash(const void* data, std::size_t size, std::uint64_t h)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// What the rendered lists hand out at one checkpoint.
struct Handed
{
    // The lists' heads, the corners' texture coordinates and the colours.
    std::uint64_t exact = 1469598103934665603ull;
    std::uint64_t corners = 0;
    double sumX = 0, sumY = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

Handed Take(Runtime& rt, EmitterHandle e)
{
    Handed h;
    double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double hi[2] = {-lo[0], -lo[1]};
    RenderedList list;
    for (rt.CreateFirstRenderedParticlesList(e, &list); list.count; rt.CreateNextRenderedParticlesList(&list)) {
        const std::uint32_t head[3] = {list.count, list.atlas, list.intense ? 1u : 0u};
        h.exact = Hash(head, sizeof(head), h.exact);
        for (std::uint32_t i = 0; i < list.count; ++i) {
            ParticleVertexes v;
            rt.GetNextParticleVertexes(&v);
            for (const auto& c : v.corners) {
                const float uv[2] = {c.u, c.v};
                h.exact = Hash(uv, sizeof(uv), h.exact);
                ++h.corners;
                h.sumX += c.x;
                h.sumY += c.y;
                lo[0] = std::min(lo[0], double(c.x));
                hi[0] = std::max(hi[0], double(c.x));
                lo[1] = std::min(lo[1], double(c.y));
                hi[1] = std::max(hi[1], double(c.y));
            }
            h.exact = Hash(&v.color, sizeof(v.color), h.exact);
        }
    }
    if (h.corners > 0) {
        h.minX = lo[0];
        h.maxX = hi[0];
        h.minY = lo[1];
        h.maxY = hi[1];
    }
    return h;
}

// One line per checkpoint: "path step update inInterval live exact corners
// sumX sumY minX maxX minY maxY".
void RunScript(EffectsRuntime& rt, FileHandle file, const std::string& path, const char* name, std::ostream& out)
{
    const EmitterHandle proto = rt.LoadEmitter(file, name);
    ASSERT_NE(proto, 0u) << path;
    const EmitterHandle e = rt.DuplicateEmitter(proto);
    rt.UnloadEmitter(proto);
    rt.SetRandomMode(e, false);
    const float start[2] = {200.0f, 100.0f};
    rt.SetEmitterPosition(e, start);
    const float turn = 30.0f;
    rt.SetEmitterDirection(e, &turn);
    rt.EmitterToInterval1(e, 1.0f, nullptr);
    const double step = rt.GetUpdateTime(e);
    const int checkpoints[] = {1, 2, 10, 39, 41, 79, 81, 119, 121, 150};
    std::size_t next = 0;
    for (int i = 1; i <= 150; ++i) {
        if (i == 40) {
            rt.SetEmitterPositionMode(e, true);
            const float there[2] = {260.0f, 140.0f};
            rt.SetEmitterPosition(e, there);
        } else if (i == 80) {
            rt.SetEmitterPositionMode(e, false);
            const float back[2] = {100.0f, 100.0f};
            rt.SetEmitterPosition(e, back);
            const float down = 90.0f;
            rt.SetEmitterDirection(e, &down);
        } else if (i == 120) {
            rt.SetInterrupt(e, true);
        }
        const bool running = rt.Update(e, step);
        if (next < std::size(checkpoints) && checkpoints[next] == i) {
            ++next;
            const Handed h = Take(rt, e);
            char line[256];
            std::snprintf(line, sizeof(line), "%016llx %llu %.4f %.4f %.4f %.4f %.4f %.4f",
                          static_cast<unsigned long long>(h.exact), static_cast<unsigned long long>(h.corners), h.sumX,
                          h.sumY, h.minX, h.maxX, h.minY, h.maxY);
            out << path << ' ' << i << ' ' << running << ' ' << rt.InInterval(e) << ' ' << rt.LiveParticles(e) << ' '
                << line << '\n';
        }
    }
    rt.UnloadEmitter(e);
}

void RunFolder(EffectsRuntime& rt, FileHandle file, const char* folder, const std::string& path, std::ostream& out)
{
    ASSERT_EQ(rt.SetCurrentFolder(file, folder), 0);
    FindRecord record;
    for (const char* name = rt.FindFirst(file, &record, kFindFoldersAndEmitters); name;
         name = rt.FindNext(file, &record)) {
        const std::string entry = name;
        if (record.isEmitter)
            RunScript(rt, file, path + entry, entry.c_str(), out);
        else
            RunFolder(rt, file, entry.c_str(), path + entry + "/", out);
    }
    rt.SetCurrentFolder(file, "..");
}

} // namespace

TEST(EffectsCompatibility, TodaysFilesSimulateAsTheyAlwaysDid)
{
    const std::string fixtures = testing_support::SourceDir() + "/Core/particles/fixtures/";
    std::ostringstream actual;
    for (const char* name : {"compat.ptc", "sim.ptc", "nested.ptc"}) {
        SCOPED_TRACE(name);
        const std::string text = testing_support::ReadFile(fixtures + name);
        ASSERT_FALSE(text.empty());
        EffectsRuntime rt;
        const FileHandle file = rt.OpenFileInMemory(text.c_str());
        ASSERT_GE(file, 1);
        RunFolder(rt, file, "", std::string(name) + ":", actual);
    }
    if (const char* write = std::getenv("TD_COMPAT_GOLDEN")) {
        ASSERT_TRUE(testing_support::WriteFile(write, actual.str()));
    }
    const std::string expected = testing_support::ReadFile(fixtures + "compat.golden");
    ASSERT_FALSE(expected.empty());
    // Line by line, so a difference names its emitter and step.
    std::istringstream a(actual.str());
    std::istringstream b(expected);
    std::string la;
    std::string lb;
    int line = 0;
    while (std::getline(b, lb)) {
        ++line;
        ASSERT_TRUE(std::getline(a, la)) << "missing line " << line << ": " << lb;
        std::istringstream fa(la);
        std::istringstream fb(lb);
        // Everything up to the corners' count exactly, then the places.
        std::string wa, wb;
        for (int field = 0; field < 7; ++field) {
            fa >> wa;
            fb >> wb;
            EXPECT_EQ(wa, wb) << "line " << line << " field " << field << ": " << la << " against " << lb;
        }
        const double corners = std::stod(wb);
        const double sumTolerance = corners * kPlaceTolerance + 1e-3;
        for (int field = 0; field < 6; ++field) {
            double va = 0, vb = 0;
            fa >> va;
            fb >> vb;
            EXPECT_NEAR(va, vb, field < 2 ? sumTolerance : kPlaceTolerance + 1e-3)
                << "line " << line << " place field " << field << ": " << la << " against " << lb;
        }
    }
    EXPECT_FALSE(std::getline(a, la)) << "extra line: " << la;
}

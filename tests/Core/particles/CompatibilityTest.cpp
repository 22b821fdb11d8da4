// Files written before the format grew keep simulating exactly as they did:
// every emitter of the fixtures runs a fixed script (moves, turns, position
// modes, an interruption) and a checksum of everything it hands out is
// compared with the one recorded from the first runtime, compat.golden.
#include "particles/EffectsRuntime.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

using namespace particles;

namespace {

std::uint64_t Hash(const void* data, std::size_t size, std::uint64_t h)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Everything the rendered lists hand out, bit for bit.
std::uint64_t Checksum(Runtime& rt, EmitterHandle e)
{
    std::uint64_t h = 1469598103934665603ull;
    RenderedList list;
    for (rt.CreateFirstRenderedParticlesList(e, &list); list.count; rt.CreateNextRenderedParticlesList(&list)) {
        const std::uint32_t head[3] = {list.count, list.atlas, list.intense ? 1u : 0u};
        h = Hash(head, sizeof(head), h);
        for (std::uint32_t i = 0; i < list.count; ++i) {
            ParticleVertexes v;
            rt.GetNextParticleVertexes(&v);
            for (const auto& c : v.corners) {
                const float f[4] = {c.x, c.y, c.u, c.v};
                h = Hash(f, sizeof(f), h);
            }
            h = Hash(&v.color, sizeof(v.color), h);
        }
    }
    return h;
}

// One line per checkpoint: "path step update inInterval live checksum".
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
            char hex[17];
            std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(Checksum(rt, e)));
            out << path << ' ' << i << ' ' << running << ' ' << rt.InInterval(e) << ' ' << rt.LiveParticles(e)
                << ' ' << hex << '\n';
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
        EXPECT_EQ(la, lb) << "line " << line;
    }
    EXPECT_FALSE(std::getline(a, la)) << "extra line: " << la;
}

// The runtime's quicker ways to the same results: the colour byte without
// lround, and particles handed out in batches instead of one call each.
#include "particles/EffectsRuntime.h"
#include "particles/Emitter.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace particles;

namespace {

std::uint32_t ByLround(float v)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

} // namespace

TEST(ParticleFastPaths, ColorByteRoundsAsLroundForEveryFloat)
{
    // Every float from 0 to 256, where the rounding happens (the halves and
    // the floats next to them, the tiny ones, both ends); beyond, a spread
    // of every sign and size with the infinities and NaNs among them.
    std::uint64_t wrong = 0;
    std::uint32_t firstWrong = 0;
    auto check = [&](std::uint32_t bits) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (ColorByte(v) != ByLround(v) && wrong++ == 0)
            firstWrong = bits;
    };
    const std::uint32_t to256 = 0x43800000u; // the bits of 256.0f
    for (std::uint32_t bits = 0; bits <= to256; ++bits)
        check(bits);
    for (std::uint64_t bits = to256; bits <= 0xFFFFFFFFull; bits += 251)
        check(static_cast<std::uint32_t>(bits));
    for (const std::uint32_t bits : {0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0x7F800001u,
                                     0xFFFFFFFFu, 0xBF000000u, 0xBF800000u})
        check(bits);
    EXPECT_EQ(wrong, 0u) << "first at bits 0x" << std::hex << firstWrong;
}

namespace {

// Everything the rendered lists of an emitter hand out, one call per
// particle, or in batches of `batch` that run past each list's end.
std::vector<ParticleVertexes> HandedOut(Runtime& rt, EmitterHandle e, std::uint32_t batch)
{
    std::vector<ParticleVertexes> out;
    RenderedList list;
    for (rt.CreateFirstRenderedParticlesList(e, &list); list.count; rt.CreateNextRenderedParticlesList(&list)) {
        // Two more than the list holds: they come empty either way.
        const std::uint32_t n = list.count + 2;
        if (batch == 0) {
            for (std::uint32_t i = 0; i < n; ++i) {
                ParticleVertexes v;
                rt.GetNextParticleVertexes(&v);
                out.push_back(v);
            }
            continue;
        }
        for (std::uint32_t done = 0; done < n;) {
            const std::uint32_t k = std::min(batch, n - done);
            std::vector<ParticleVertexes> part(k);
            rt.FillNextParticleVertexes(part.data(), k);
            out.insert(out.end(), part.begin(), part.end());
            done += k;
        }
    }
    return out;
}

bool SameBits(const std::vector<ParticleVertexes>& a, const std::vector<ParticleVertexes>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ParticleVertexes)) == 0);
}

void Collect(Runtime& rt, FileHandle file, const char* folder, const std::string& path,
             std::vector<std::string>& names, std::vector<EmitterHandle>& handles)
{
    ASSERT_EQ(rt.SetCurrentFolder(file, folder), 0);
    FindRecord record;
    for (const char* name = rt.FindFirst(file, &record, kFindFoldersAndEmitters); name;
         name = rt.FindNext(file, &record)) {
        const std::string entry = name;
        if (!record.isEmitter) {
            Collect(rt, file, entry.c_str(), path + entry + "/", names, handles);
            continue;
        }
        const EmitterHandle proto = rt.LoadEmitter(file, entry.c_str());
        handles.push_back(rt.DuplicateEmitter(proto));
        rt.UnloadEmitter(proto);
        names.push_back(path + entry);
    }
    rt.SetCurrentFolder(file, "..");
}

} // namespace

TEST(ParticleFastPaths, BatchesHandOutWhatSingleCallsDo)
{
    // The game's effects (several lists, turned, varied and animated types)
    // and the fixtures, every emitter started at once.
    const std::string files[] = {std::string(TD_RESOURCES_DIR) + "/td/fx/fx2.ptc",
                                 testing_support::SourceDir() + "/Core/particles/fixtures/compat.ptc"};
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string text = testing_support::ReadFile(path);
        ASSERT_FALSE(text.empty());
        EffectsRuntime rt;
        const FileHandle file = rt.OpenFileInMemory(text.c_str());
        ASSERT_GE(file, 1);
        std::vector<std::string> names;
        std::vector<EmitterHandle> handles;
        Collect(rt, file, "", "", names, handles);
        ASSERT_FALSE(handles.empty());
        for (const EmitterHandle e : handles) {
            const float where[2] = {300.0f, 200.0f};
            rt.SetEmitterPosition(e, where);
            const float turn = 30.0f;
            rt.SetEmitterDirection(e, &turn);
            rt.EmitterToInterval1(e, 1.0f, nullptr);
        }
        std::size_t compared = 0;
        for (int step = 1; step <= 40; ++step) {
            for (std::size_t k = 0; k < handles.size(); ++k) {
                SCOPED_TRACE(names[k] + " after update " + std::to_string(step));
                rt.Update(handles[k], rt.GetUpdateTime(handles[k]));
                if (step % 7 != 1)
                    continue;
                const std::vector<ParticleVertexes> single = HandedOut(rt, handles[k], 0);
                compared += single.size();
                for (const std::uint32_t batch : {1u, 5u, 64u})
                    EXPECT_TRUE(SameBits(HandedOut(rt, handles[k], batch), single)) << "batches of " << batch;
            }
        }
        EXPECT_GT(compared, 100u);
    }
}

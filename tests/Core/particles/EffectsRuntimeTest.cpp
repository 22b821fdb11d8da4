// Our particle runtime on effects files in our format: the folder walk the
// particle front end makes, duplicates, and the deterministic simulation.
#include "particles/EffectsRuntime.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace particles;

namespace {

std::string Fixture(const std::string& name)
{
    return testing_support::ReadFile(testing_support::SourceDir() + "/Core/particles/fixtures/" + name);
}

// The walk of the particle front end: depth first, in file order.
void Walk(Runtime& rt, FileHandle file, const char* folder, const std::string& path, std::vector<std::string>& names)
{
    // A failed ASSERT returns from this call alone, so a caller further up the recursion goes on
    // with its own entries.
    ASSERT_EQ(rt.SetCurrentFolder(file, folder), 0) << folder;
    FindRecord record;
    for (const char* name = rt.FindFirst(file, &record, kFindFoldersAndEmitters); name;
         name = rt.FindNext(file, &record)) {
        if (record.isEmitter) {
            names.push_back(path + name);
            // Names are looked up in the current folder, so the emitter has to be loaded while the
            // walk still stands in the folder that listed it.
            EXPECT_NE(rt.LoadEmitter(file, name), 0u) << path + name;
        } else {
            // The recursive call moves the runtime's current folder, but each level has its own
            // record, so FindNext can pick up where this level stopped.
            Walk(rt, file, name, path + name + "/", names);
        }
    }
    // Undoes the SetCurrentFolder above, so the caller is back in its own folder for its next load
    // or descent.
    rt.SetCurrentFolder(file, "..");
}

// GoogleTest builds a new fixture object for each test, so emitters, handles and the current
// folder do not carry over from one test to another.
struct Sim : ::testing::Test
{
    EffectsRuntime rt;
    // Open files have handles from 1 up, so 0 stands for no file until SetUp has run.
    FileHandle file = 0;

    void SetUp() override
    {
        const std::string text = Fixture("sim.ptc");
        ASSERT_FALSE(text.empty());
        file = rt.OpenFileInMemory(text.c_str());
        ASSERT_GE(file, 1);
        // The root has to be made the current folder before the tests can load emitters by name.
        ASSERT_EQ(rt.SetCurrentFolder(file, ""), 0);
    }

    // A started copy, as the front end makes and starts one.
    EmitterHandle Start(const char* name)
    {
        const EmitterHandle proto = rt.LoadEmitter(file, name);
        // ASSERT cannot be used in a function that returns a value, so this check records the
        // failure and goes on.
        EXPECT_NE(proto, 0u) << name;
        const EmitterHandle e = rt.DuplicateEmitter(proto);
        // The prototype is dropped while its copy stays in use, so a duplicate must not depend on
        // the emitter it was made from.
        rt.UnloadEmitter(proto);
        rt.EmitterToInterval1(e, 1.0f, nullptr);
        return e;
    }

    // GetNextParticleVertexes takes no list: the runtime itself remembers the position. The loop
    // therefore reads exactly list.count particles before asking for the next list, and a count of
    // 0 ends the walk. Reading does not advance the simulation.
    std::vector<ParticleVertexes> Vertexes(EmitterHandle e)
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
};

// Compares positions and colours exactly, with no tolerance, and in hand-out order. Texture
// coordinates are not compared.
bool SameVertexes(const std::vector<ParticleVertexes>& a, const std::vector<ParticleVertexes>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].color != b[i].color)
            return false;
        for (int c = 0; c < 4; ++c)
            if (a[i].corners[c].x != b[i].corners[c].x || a[i].corners[c].y != b[i].corners[c].y)
                return false;
    }
    return true;
}

} // namespace

TEST(EffectsFile, NestedFoldersRegisterDepthFirst)
{
    EffectsRuntime rt;
    const std::string text = Fixture("nested.ptc");
    const FileHandle file = rt.OpenFileInMemory(text.c_str());
    ASSERT_GE(file, 1);
    std::vector<std::string> names;
    Walk(rt, file, "", "", names);
    // Folders and emitters are visited in the order they are written, not grouped by kind:
    // root_last comes after everything inside towers but before the spells folder.
    const std::vector<std::string> expected = {"root_first",          "towers/build",   "towers/beams/t_line",
                                               "towers/beams/t_glow", "towers/upgrade", "root_last",
                                               "spells/build"};
    EXPECT_EQ(names, expected);

    ASSERT_NE(rt.GetFileName(file), nullptr);
    // The file was opened from text in memory, so this name cannot come from a path passed to the
    // runtime.
    EXPECT_STREQ(rt.GetFileName(file), "nested_textures");
    EXPECT_TRUE(rt.HasTextures(file));
    ASSERT_EQ(rt.GetStaticAtlasCount(file), 2);
    StaticAtlas atlas;
    // Atlas indexes start at 0 and the call returns 0 on success. With two atlases, index 1 is the
    // last valid one and index 2 returns 1.
    ASSERT_EQ(rt.GetStaticAtlas(file, 1, &atlas), 0);
    EXPECT_STREQ(atlas.file, "sub/atlas_b.png");
    EXPECT_EQ(rt.GetStaticAtlas(file, 2, &atlas), 1);
}

TEST(EffectsFile, EmittersLoadOnlyFromTheCurrentFolder)
{
    EffectsRuntime rt;
    const std::string text = Fixture("nested.ptc");
    const FileHandle file = rt.OpenFileInMemory(text.c_str());
    ASSERT_GE(file, 1);
    ASSERT_EQ(rt.SetCurrentFolder(file, ""), 0);
    EXPECT_EQ(rt.LoadEmitter(file, "upgrade"), 0u);
    // The beams folder lies inside towers, so it cannot be reached from the root in one step. The
    // failed call must leave the current folder alone, since the next line still enters towers
    // from the root.
    EXPECT_EQ(rt.SetCurrentFolder(file, "beams"), 1);
    ASSERT_EQ(rt.SetCurrentFolder(file, "towers"), 0);
    EXPECT_NE(rt.LoadEmitter(file, "upgrade"), 0u);
    // Names are matched with case, so a different first letter finds nothing.
    EXPECT_EQ(rt.LoadEmitter(file, "Upgrade"), 0u);
    ASSERT_EQ(rt.SetCurrentFolder(file, ".."), 0);
    EXPECT_NE(rt.LoadEmitter(file, "root_last"), 0u);
    // The root is its own parent.
    ASSERT_EQ(rt.SetCurrentFolder(file, ".."), 0);
    EXPECT_NE(rt.LoadEmitter(file, "root_first"), 0u);
}

TEST(EffectsFile, FrameRectangleBecomesTextureCoordinates)
{
    EffectsRuntime rt;
    const std::string text = Fixture("nested.ptc");
    const FileHandle file = rt.OpenFileInMemory(text.c_str());
    ASSERT_EQ(rt.SetCurrentFolder(file, "towers"), 0);
    const EmitterHandle e = rt.LoadEmitter(file, "build");
    rt.EmitterToInterval1(e, 1.0f, nullptr);
    // One 10 ms step has to leave exactly one particle, which gives the coordinates below a single
    // quad to be read from.
    ASSERT_TRUE(rt.Update(e, 10.0));
    RenderedList list;
    rt.CreateFirstRenderedParticlesList(e, &list);
    ASSERT_EQ(list.count, 1u);
    ParticleVertexes v;
    rt.GetNextParticleVertexes(&v);
    // Frame 32,16 32x16 on a 128x64 atlas.
    EXPECT_FLOAT_EQ(v.corners[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v.corners[0].v, 0.25f);
    // Corner 2 lies diagonally opposite corner 0, so it holds the far edge of the frame: (32 + 32)
    // / 128 = 0.5 across and (16 + 16) / 64 = 0.5 down.
    EXPECT_FLOAT_EQ(v.corners[2].u, 0.5f);
    EXPECT_FLOAT_EQ(v.corners[2].v, 0.5f);
}

TEST(EffectsFile, WhatIsNotAnEffectsFileOpensNothing)
{
    // These cover empty text, text that is not XML, an unclosed root, a wrong root element,
    // another version number and a version that is not a number. Leaving the version out is
    // accepted, as other tests here open such files.
    const char* cases[] = {
        "", "plain text", "<effects>", "<effect/>", "<effects version=\"2\"/>", "<effects version=\"one\"/>",
    };
    for (const char* text : cases) {
        EffectsRuntime rt;
        EXPECT_LT(rt.OpenFileInMemory(text), 1) << text;
    }
    EffectsRuntime rt;
    EXPECT_LT(rt.OpenFileInMemory(nullptr), 1);
    FindRecord record;
    // With no file open, handle 1 must be refused by each of these calls with its own empty
    // result: a null name, emitter 0 or a count of 0.
    EXPECT_EQ(rt.FindFirst(1, &record, kFindFoldersAndEmitters), nullptr);
    EXPECT_EQ(rt.LoadEmitter(1, "build"), 0u);
    EXPECT_EQ(rt.GetStaticAtlasCount(1), 0);
}

TEST(EffectsFile, BadValuesTakeDefaultsAndNamelessEmittersAreSkipped)
{
    EffectsRuntime rt;
    const FileHandle file = rt.OpenFileInMemory(
        "<effects><emitter duration=\"5\"/><folder/>"
        "<emitter name=\"bad\" duration=\"x\" step=\"-3\" loop=\"9\">"
        "<particles rate=\"-50\" burst=\"abc\" life=\"nan\"><color at=\"0\" value=\"1,2\"/></particles>"
        "</emitter></effects>");
    ASSERT_GE(file, 1);
    ASSERT_EQ(rt.SetCurrentFolder(file, ""), 0);
    FindRecord record;
    const char* first = rt.FindFirst(file, &record, kFindFoldersAndEmitters);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "bad");
    // The nameless emitter and the nameless folder come first in the text, yet the walk must show
    // a single entry.
    EXPECT_EQ(rt.FindNext(file, &record), nullptr);
    const EmitterHandle e = rt.LoadEmitter(file, "bad");
    // The negative step in the file is rejected and the default of 1 ms is used.
    EXPECT_EQ(rt.GetUpdateTime(e), 1.0);
    rt.EmitterToInterval1(e, 1.0f, nullptr);
    // No emission at all, so the emitter ends after its default 1000 ms.
    int steps = 0;
    // The tenth step reaches 1000 ms and returns false, so nine are counted. The limit of 100
    // stops the test if the bad loop value were to make the emitter repeat.
    while (steps < 100 && rt.Update(e, 100.0))
        ++steps;
    EXPECT_EQ(steps, 9);
}

TEST_F(Sim, DuplicatesAreIndependent)
{
    const EmitterHandle proto = rt.LoadEmitter(file, "steady");
    const EmitterHandle a = rt.DuplicateEmitter(proto);
    const EmitterHandle b = rt.DuplicateEmitter(proto);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, proto);
    EXPECT_NE(a, b);
    rt.EmitterToInterval1(a, 1.0f, nullptr);
    rt.EmitterToInterval1(b, 1.0f, nullptr);
    const float where[2] = {40.0f, 50.0f};
    rt.SetEmitterPosition(a, where);
    rt.SetLoopMode(a, kLoopRepeat);
    // Five 10 ms steps at one particle each give the 5 expected below. The other copy and the
    // prototype are not updated and must stay empty.
    for (int i = 0; i < 5; ++i)
        rt.Update(a, 10.0);
    EXPECT_EQ(rt.LiveParticles(a), 5u);
    EXPECT_EQ(rt.LiveParticles(b), 0u);
    EXPECT_EQ(rt.LiveParticles(proto), 0u);
    float pos[2];
    rt.GetEmitterPosition(b, pos);
    EXPECT_EQ(pos[0], 0.0f);
    rt.UnloadEmitter(a);
    // Unloading one copy makes its handle dead, so Update returns false, while the other copy
    // still starts with its first particle.
    EXPECT_FALSE(rt.Update(a, 10.0));
    EXPECT_TRUE(rt.Update(b, 10.0));
    EXPECT_EQ(rt.LiveParticles(b), 1u);
    EXPECT_EQ(rt.DuplicateEmitter(a), 0u);
}

// Slots of unloaded emitters are used again: the old handles must reach
// nothing, however often the slot changes hands.
TEST_F(Sim, AnUnloadedHandleReachesNoLaterEmitter)
{
    const EmitterHandle proto = rt.LoadEmitter(file, "steady");
    ASSERT_NE(proto, 0u);
    const EmitterHandle kept = rt.DuplicateEmitter(proto);
    rt.EmitterToInterval1(kept, 1.0f, nullptr);
    rt.SetLoopMode(kept, kLoopRepeat);
    std::vector<EmitterHandle> gone;
    // A set of all handles given out so far, including those of the two emitters that stay loaded,
    // so a repeated value is caught even thousands of rounds later.
    std::set<EmitterHandle> seen = {proto, kept};
    for (int i = 0; i < 5000; ++i) {
        const EmitterHandle e = rt.DuplicateEmitter(proto);
        ASSERT_NE(e, 0u);
        ASSERT_TRUE(seen.insert(e).second) << "handle " << e << " came again after " << i;
        // The previous handle's slot now holds e.
        if (!gone.empty()) {
            // If the old handle still reached the slot, these two calls would start the new
            // emitter and give it a particle, and the count of 0 checked below would fail.
            rt.EmitterToInterval1(gone.back(), 1.0f, nullptr);
            ASSERT_FALSE(rt.Update(gone.back(), 10.0));
        }
        ASSERT_EQ(rt.LiveParticles(e), 0u);
        rt.UnloadEmitter(e);
        gone.push_back(e);
    }
    for (EmitterHandle old : gone) {
        ASSERT_FALSE(rt.Update(old, 10.0));
        rt.UnloadEmitter(old); // twice: nothing happens
    }
    // The second unload of each old handle must not have released a slot now in use: the kept
    // emitter still runs, and the prototype can still be copied.
    EXPECT_TRUE(rt.Update(kept, 10.0));
    EXPECT_EQ(rt.LiveParticles(kept), 1u);
    EXPECT_NE(rt.DuplicateEmitter(proto), 0u);
    // Handle 0, which failed loads and copies return, is treated as an emitter that does not
    // exist.
    EXPECT_EQ(rt.LiveParticles(0), 0u);
    EXPECT_FALSE(rt.Update(0, 10.0));
}

// Emitters are kept in the runtime's handle table itself: a running emitter
// and the copies made of it (the source read while the table grows under
// it) keep every particle through the table's moves.
TEST_F(Sim, RunningEmittersAndTheirCopiesSurviveTheTableGrowing)
{
    const EmitterHandle e = Start("sparks");
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(rt.Update(e, 10.0));
    const std::vector<ParticleVertexes> before = Vertexes(e);
    // Makes sure there is something to compare, since two empty lists would also count as equal.
    ASSERT_GT(before.size(), 10u);
    std::vector<EmitterHandle> copies;
    // Copies are made from the running emitter itself, not from a fresh prototype, so each one
    // must take over the live particles along with the settings.
    for (int i = 0; i < 3000; ++i) {
        const EmitterHandle copy = rt.DuplicateEmitter(e);
        ASSERT_NE(copy, 0u);
        copies.push_back(copy);
        if (i % 257 == 0) {
            ASSERT_TRUE(SameVertexes(Vertexes(copy), before)) << "copy " << i;
        }
    }
    EXPECT_TRUE(SameVertexes(Vertexes(copies.back()), before));
    // The source is checked again after all the copies, since its own storage may have moved while
    // they were added.
    EXPECT_TRUE(SameVertexes(Vertexes(e), before));
    // A copy goes on as its source does, draw for draw.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(rt.Update(e, 10.0));
        // Equal particles are not enough here. The copy must also have taken over the state of the
        // random draws and the emission timing, or the two would drift apart in these ten steps.
        ASSERT_TRUE(rt.Update(copies[1234], 10.0));
    }
    EXPECT_TRUE(SameVertexes(Vertexes(copies[1234]), Vertexes(e)));
    // Shows that the ten steps did change the particles, so the equality above was not between two
    // emitters standing still.
    EXPECT_FALSE(SameVertexes(Vertexes(e), before));
}

// Each type of an emitter keeps its own particles in the shared list while
// the types before it lose theirs, however many types the emitter has: type
// t bursts t + 1 particles that fly right at (t + 1) x 100 px/s and live
// (t + 1) x 100 ms, handed out in one list, type by type.
TEST(EffectsRuntimeTypes, EveryTypeKeepsItsParticlesWhateverTheCountOfTypes)
{
    // The counts run from a single type to eight, so the bookkeeping per type is tried with both
    // few and many types.
    for (const int types : {1, 3, 4, 5, 8}) {
        SCOPED_TRACE(std::to_string(types) + " types");
        std::string text = "<?xml version=\"1.0\"?><effects version=\"1\"><atlas file=\"a.png\" width=\"8\" "
                           "height=\"8\"/><emitter name=\"many\" duration=\"0\" step=\"10\" random=\"0\">";
        // Type 0 bursts 1 particle at 100 px/s for 100 ms, type 1 bursts 2 at 200 px/s for 200 ms,
        // and so on. Types thus die in order from the front of the list, and speed tells them
        // apart.
        for (int t = 0; t < types; ++t)
            text += "<particles burst=\"" + std::to_string(t + 1) + "\" life=\"" + std::to_string((t + 1) * 100) +
                    "\" speed=\"" + std::to_string((t + 1) * 100) + "\" direction=\"0\"/>";
        text += "</emitter></effects>";
        EffectsRuntime rt;
        const FileHandle file = rt.OpenFileInMemory(text.c_str());
        ASSERT_GE(file, 1);
        const EmitterHandle proto = rt.LoadEmitter(file, "many");
        ASSERT_NE(proto, 0u);
        const EmitterHandle e = rt.DuplicateEmitter(proto);
        rt.EmitterToInterval1(e, 1.0f, nullptr);
        // A step of 0 ms releases the bursts without ageing or moving them, so the first samples
        // are taken at exactly 0 ms.
        ASSERT_TRUE(rt.Update(e, 0.0)); // the bursts
        for (int ms = 0; ms < types * 100; ms += 50) {
            SCOPED_TRACE("at " + std::to_string(ms) + " ms");
            std::vector<float> expected; // centres, in hand-out order
            // A type is gone at the very moment its life is reached. With three types at 100 ms,
            // type 0 has vanished, two particles stand at 200 * 100 / 1000 = 20 and three at 30.
            for (int t = 0; t < types; ++t)
                if ((t + 1) * 100 > ms)
                    expected.insert(expected.end(), size_t(t + 1), float((t + 1) * 100) * float(ms) / 1000.0f);
            ASSERT_EQ(rt.LiveParticles(e), expected.size());
            RenderedList list;
            rt.CreateFirstRenderedParticlesList(e, &list);
            ASSERT_EQ(list.count, expected.size());
            for (const float x : expected) {
                ParticleVertexes v;
                rt.GetNextParticleVertexes(&v);
                // Corners 0 and 1 are the two ends of the same horizontal edge, so their mean x is
                // the particle's centre whatever its size.
                EXPECT_NEAR(0.5f * (v.corners[0].x + v.corners[1].x), x, 0.01f);
            }
            // Five steps of 10 ms match the 50 ms stride of the outer loop. The result of Update
            // is ignored because the last round ends the emitter.
            for (int step = 0; step < 5; ++step)
                rt.Update(e, 10.0);
        }
        EXPECT_EQ(rt.LiveParticles(e), 0u);
    }
}

// "steady": rate 100/s in 10 ms steps is one particle per step; a life of
// 250 ms keeps 25 alive: the count after N steps is min(N, 25).
TEST_F(Sim, ParticleCountAfterNSteps)
{
    const EmitterHandle e = Start("steady");
    const struct
    {
        int steps;
        std::uint32_t live;
    } table[] = {{1, 1}, {10, 10}, {24, 24}, {25, 25}, {26, 25}, {60, 25}, {100, 25}, {110, 15}, {124, 1}};
    int done = 0;
    // The steps are counted across the rows, so their step numbers must rise. Emission ends after
    // 100 steps, and from then on one particle dies per step: 125 - 110 = 15 and 125 - 124 = 1.
    for (const auto& row : table) {
        for (; done < row.steps; ++done)
            ASSERT_TRUE(rt.Update(e, 10.0)) << done + 1;
        EXPECT_EQ(rt.LiveParticles(e), row.live) << row.steps;
    }
    // The last particle, born at 1000 ms, dies at 1250 ms: the 125th step.
    EXPECT_FALSE(rt.Update(e, 10.0));
    EXPECT_FALSE(rt.InInterval(e));
    EXPECT_FALSE(rt.Update(e, 10.0));
}

TEST_F(Sim, LoopModes)
{
    const struct
    {
        const char* name;
        int loop; // -1: as the file says
        bool finishes;
    } table[] = {
        {"looping", -1, false},
        {"forever", -1, false},
        {"looping", kLoopOnce, true},
        {"steady", kLoopRepeat, false},
    };
    // Two rows override the mode set in the file, one in each direction: a looping emitter is made
    // to finish, and one that would end after 1250 ms is made to repeat.
    for (const auto& row : table) {
        const EmitterHandle e = Start(row.name);
        if (row.loop >= 0)
            rt.SetLoopMode(e, row.loop);
        int steps = 0;
        // The limit of 2000 steps is 20 s of simulated time. Reaching it counts as not finishing,
        // and without it a repeating emitter would never leave the loop.
        while (steps < 2000 && rt.Update(e, 10.0))
            ++steps;
        EXPECT_EQ(steps < 2000, row.finishes) << row.name << " " << row.loop;
        if (!row.finishes) {
            EXPECT_TRUE(rt.InInterval(e));
        }
    }
}

TEST_F(Sim, InterruptedEmitterStopsOnceItsParticlesDie)
{
    const EmitterHandle e = Start("steady");
    for (int i = 0; i < 50; ++i)
        rt.Update(e, 10.0);
    ASSERT_EQ(rt.LiveParticles(e), 25u);
    // An interrupt stops new particles at once but lets the live ones run out their lives. They
    // were born one step apart, so the 25 fall by one per step, and Update returns false when the
    // last is gone.
    rt.SetInterrupt(e, true);
    EXPECT_TRUE(rt.IsInterrupt(e));
    for (int i = 1; i < 25; ++i) {
        ASSERT_TRUE(rt.Update(e, 10.0)) << i;
        EXPECT_EQ(rt.LiveParticles(e), 25u - i);
    }
    EXPECT_FALSE(rt.Update(e, 10.0));
    EXPECT_EQ(rt.LiveParticles(e), 0u);
    // Interrupting a fresh emitter ends it at the first update.
    const EmitterHandle f = Start("looping");
    rt.SetInterrupt(f, true);
    EXPECT_FALSE(rt.Update(f, 10.0));
}

TEST_F(Sim, DelayBurstAndIntervals)
{
    const EmitterHandle proto = rt.LoadEmitter(file, "burst");
    const EmitterHandle e = rt.DuplicateEmitter(proto);
    EXPECT_TRUE(rt.IsInterval1(e));
    // Restart begins with the delay, unlike EmitterToInterval1: two steps of 10 ms pass outside
    // the interval with no particles, and the third releases all five of the burst.
    rt.Restart(e);
    EXPECT_FALSE(rt.InInterval(e));
    rt.Update(e, 10.0);
    rt.Update(e, 10.0);
    EXPECT_EQ(rt.LiveParticles(e), 0u);
    EXPECT_FALSE(rt.InInterval(e));
    rt.Update(e, 10.0);
    EXPECT_EQ(rt.LiveParticles(e), 5u);
    EXPECT_TRUE(rt.InInterval(e));
    // To interval 1 skips the delay and drops the live particles.
    rt.EmitterToInterval1(e, 1.0f, nullptr);
    EXPECT_EQ(rt.LiveParticles(e), 0u);
    EXPECT_TRUE(rt.InInterval(e));
    rt.Update(e, 10.0);
    EXPECT_EQ(rt.LiveParticles(e), 5u);
    // Stop is harsher than an interrupt: the particles are dropped at once, and the next Update
    // already returns false.
    rt.Stop(e);
    EXPECT_EQ(rt.LiveParticles(e), 0u);
    EXPECT_FALSE(rt.InInterval(e));
    EXPECT_FALSE(rt.Update(e, 10.0));
    EXPECT_FALSE(rt.IsInterval1(Start("steady")));
}

TEST_F(Sim, RandomModeOffRepeatsExactly)
{
    const EmitterHandle a = Start("sparks");
    const EmitterHandle b = Start("sparks");
    for (int i = 0; i < 30; ++i) {
        rt.Update(a, 16.0);
        rt.Update(b, 16.0);
    }
    const auto first = Vertexes(a);
    // Requires a good number of particles, so that the exact comparison below means something.
    ASSERT_GT(first.size(), 50u);
    EXPECT_TRUE(SameVertexes(first, Vertexes(b)));
    // A second run of the same emitter repeats the first.
    rt.EmitterToInterval1(a, 1.0f, nullptr);
    for (int i = 0; i < 30; ++i)
        rt.Update(a, 16.0);
    EXPECT_TRUE(SameVertexes(first, Vertexes(a)));

    rt.SetRandomMode(a, true);
    rt.SetRandomMode(b, true);
    // Both copies restart after the mode is switched and take the same 30 steps, so the random
    // draws alone can make them differ.
    rt.EmitterToInterval1(a, 1.0f, nullptr);
    rt.EmitterToInterval1(b, 1.0f, nullptr);
    for (int i = 0; i < 30; ++i) {
        rt.Update(a, 16.0);
        rt.Update(b, 16.0);
    }
    EXPECT_FALSE(SameVertexes(Vertexes(a), Vertexes(b)));
}

TEST_F(Sim, RenderedListsGroupByAtlasAndBlend)
{
    const EmitterHandle e = Start("mixed");
    const float where[2] = {100.0f, 50.0f};
    rt.SetEmitterPosition(e, where);
    // The bursts are released at age 0, so the 500 ms step that follows brings the particles to
    // exactly that age.
    ASSERT_TRUE(rt.Update(e, 0.0)); // the bursts
    ASSERT_TRUE(rt.Update(e, 500.0));

    RenderedList list;
    rt.CreateFirstRenderedParticlesList(e, &list);
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.atlas, 1u);
    EXPECT_TRUE(list.intense);
    ParticleVertexes v;
    rt.GetNextParticleVertexes(&v);
    // Half-way through life: size 20, colour half-way from opaque red to clear blue.
    const float expected[4][4] = {{90, 40, 0, 0}, {110, 40, 0.5f, 0}, {110, 60, 0.5f, 0.25f}, {90, 60, 0, 0.25f}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(v.corners[c].x, expected[c][0]) << c;
        EXPECT_FLOAT_EQ(v.corners[c].y, expected[c][1]) << c;
        EXPECT_FLOAT_EQ(v.corners[c].u, expected[c][2]) << c;
        EXPECT_FLOAT_EQ(v.corners[c].v, expected[c][3]) << c;
    }
    // Alpha, red and blue are each half of 255, rounded up to 0x80. Green is 0 at both ends and
    // stays 0.
    EXPECT_EQ(v.color, 0x80800080u);
    rt.GetNextParticleVertexes(&v);
    // The list joins particles of more than one type when atlas and blend match, so its third
    // particle has another size and colour: 100 - 16 / 2 = 92 for its left edge.
    rt.GetNextParticleVertexes(&v);
    // The third type: default size 16, white, whole atlas.
    EXPECT_FLOAT_EQ(v.corners[0].x, 92.0f);
    EXPECT_FLOAT_EQ(v.corners[2].u, 1.0f);
    EXPECT_EQ(v.color, 0xFFFFFFFFu);

    // Particles with the other atlas and blend come in a list of their own, and a list with a
    // count of 0 marks the end.
    rt.CreateNextRenderedParticlesList(&list);
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.atlas, 0u);
    EXPECT_FALSE(list.intense);
    rt.CreateNextRenderedParticlesList(&list);
    EXPECT_EQ(list.count, 0u);

    rt.Stop(e);
    rt.CreateFirstRenderedParticlesList(e, &list);
    EXPECT_EQ(list.count, 0u);
}

TEST_F(Sim, PositionModeAndDirection)
{
    const EmitterHandle e = Start("steady");
    // An angle of 90 degrees points down, since y grows downwards here.
    const float down = 90.0f;
    rt.SetEmitterDirection(e, &down);
    rt.Update(e, 10.0);
    rt.Update(e, 10.0); // the first particle has moved 1 px down
    auto v = Vertexes(e);
    ASSERT_EQ(v.size(), 2u);
    // The first particle has its centre at (0, 1) and the default size 16, so its top left corner
    // is at 0 - 8 = -8 and 1 - 8 = -7.
    EXPECT_NEAR(v[0].corners[0].x, -8.0f, 1e-4);
    EXPECT_NEAR(v[0].corners[0].y, -7.0f, 1e-4);

    const float there[2] = {100.0f, 0.0f};
    // With the mode off, moving the emitter leaves the live particles where they are.
    rt.SetEmitterPositionMode(e, false);
    rt.SetEmitterPosition(e, there);
    EXPECT_NEAR(Vertexes(e)[0].corners[0].x, -8.0f, 1e-4);
    const float further[2] = {150.0f, 20.0f};
    rt.SetEmitterPositionMode(e, true);
    // With the mode on, live particles move by the change since the last position, not by the
    // whole new position. The change is (50, 20), so the corner goes to -8 + 50 = 42 and -7 + 20 =
    // 13.
    rt.SetEmitterPosition(e, further);
    v = Vertexes(e);
    EXPECT_NEAR(v[0].corners[0].x, 42.0f, 1e-4);
    EXPECT_NEAR(v[0].corners[0].y, 13.0f, 1e-4);
    float pos[2];
    rt.GetEmitterPosition(e, pos);
    EXPECT_EQ(pos[0], 150.0f);
    EXPECT_EQ(pos[1], 20.0f);
}

TEST_F(Sim, LiveParticlesAreCapped)
{
    const FileHandle f = rt.OpenFileInMemory("<effects><emitter name=\"flood\" loop=\"2\"><particles rate=\"1000000\" "
                                             "life=\"100000\"/></emitter></effects>");
    ASSERT_GE(f, 1);
    rt.SetCurrentFolder(f, "");
    const EmitterHandle e = rt.LoadEmitter(f, "flood");
    rt.EmitterToInterval1(e, 1.0f, nullptr);
    // One 60 s step at a million particles per second asks for up to 60 million of them, and their
    // life of 100 s lets none die. The ordinary step after it must not push the count past the
    // cap.
    rt.Update(e, 60000.0);
    rt.Update(e, 16.0);
    EXPECT_EQ(rt.LiveParticles(e), Emitter::kMaxLiveParticles);
}

TEST(ParticleRuntime, InstalledRuntimeReplacesOurs)
{
    EffectsRuntime other;
    EXPECT_EQ(&GetRuntime(), &EffectsRuntime::Instance());
    SetRuntime(&other);
    EXPECT_EQ(&GetRuntime(), &other);
    // Passing null brings the built-in runtime back. It has to happen before this local object is
    // destroyed, or later calls to GetRuntime would return a dangling reference.
    SetRuntime(nullptr);
    EXPECT_EQ(&GetRuntime(), &EffectsRuntime::Instance());
}

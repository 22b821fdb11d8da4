/*
 * Checks how particle emitters and their system drive a particle runtime and what they hand to the
 * renderer. Most tests install a scripted runtime that answers from tables and logs its calls,
 * load a small effects file through the system, and compare the log, in order, with the calls
 * expected. Drawing tests read back the vertices, indices and draw calls a recording renderer
 * kept. The last test uses the real runtime instead and compares emitters moved in pieces with
 * emitters moved one by one. The runtime is registered globally, so it must be set before the
 * system is used and outlive the emitters.
 */
#include "LogCapture.h"
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "Resource/ResourceTexture.h"
#include "TempDir.h"
#include "base/WorkTeam.h"
#include "math/BBox.h"
#include "math/Transform2D.h"
#include "particles/EffectsRuntime.h"
#include "particles/Runtime.h"
#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"
#include "render/VertexColor.h"

using namespace render;
using testing_draw::DrawRender;
using testing_draw::Lines;

namespace {

// A particle runtime that answers from a script and writes every call it
// receives into a log, handle first ("h2 Stop").
class ScriptedRuntime : public particles::Runtime
{
public:
    struct FolderEntry
    {
        std::string name;
        bool emitter;
    };
    // One batch of particles as the runtime hands it out: all share an atlas, given by index, and
    // a blend, where intense asks for the additive one.
    struct List
    {
        std::uint32_t atlas;
        bool intense;
        std::vector<particles::ParticleVertexes> particles;
    };
    // What the runtime answers for one handle. The defaults describe an emitter that runs
    // normally: inside its interval, not interrupted and not at its end.
    struct Emitter
    {
        bool interpolation = true;
        bool interrupt = false;
        bool inInterval = true;
        bool interval1 = false;
        bool updateResult = true;
        double updateTime = 33.3;
        std::vector<List> lists;
    };

    // --- the script
    int fileHandle = 5;
    std::map<std::string, std::vector<FolderEntry>> folders; // by folder path, "" the root
    // A name not listed here loads as handle 0, which is how the runtime says it failed.
    std::map<std::string, particles::EmitterHandle> loadable;
    const char* fileName = "effects.png";
    bool hasTextures = true;
    std::vector<std::string> atlases;
    std::map<particles::EmitterHandle, Emitter> emitters;
    std::string openedData;
    Lines log;

    // An unknown handle gets a default entry instead of an error. The reference stays valid when
    // more emitters are added, since std::map does not move its elements; tests keep one across
    // later calls.
    Emitter& Of(particles::EmitterHandle h) { return emitters[h]; }

    // Reads the data as text up to its terminating zero, so the caller must pass a terminated
    // string.
    particles::FileHandle OpenFileInMemory(const void* data) override
    {
        openedData = static_cast<const char*>(data);
        Log(0, "OpenFileInMemory");
        return fileHandle;
    }
    // Keeps a current path in the way of a directory change: "" goes to the root, ".." drops the
    // last part and any other name is appended. From "a/b" the step up gives "a", from "sub" it
    // gives "", and at the root it stays there. The name is logged as given, so going to the root
    // leaves a line that ends in a space.
    int SetCurrentFolder(particles::FileHandle, const char* folder) override
    {
        const std::string name = folder;
        if (name.empty())
            mPath.clear();
        else if (name == "..")
            mPath = mPath.substr(0, mPath.empty() ? 0 : mPath.rfind('/') == std::string::npos ? 0 : mPath.rfind('/'));
        else
            mPath = mPath.empty() ? name : mPath + "/" + name;
        Log(0, "SetCurrentFolder " + name);
        return 0;
    }
    const char* FindFirst(particles::FileHandle, particles::FindRecord* record, int mode) override
    {
        Log(0, "FindFirst " + std::to_string(mode));
        record->cursor = 0;
        // The record remembers the folder it started in, by index. A walk can therefore enter a
        // subfolder, run a second search there and come back, and FindNext on the outer record
        // still continues in the outer folder.
        record->folder = static_cast<std::uint32_t>(mPaths.size());
        mPaths.push_back(mPath);
        return Entry(record);
    }
    // Leaves no log line, so the expected call lists show only where a search starts.
    const char* FindNext(particles::FileHandle, particles::FindRecord* record) override
    {
        ++record->cursor;
        return Entry(record);
    }
    particles::EmitterHandle LoadEmitter(particles::FileHandle, const char* name) override
    {
        Log(0, std::string("LoadEmitter ") + name);
        const auto it = loadable.find(name);
        return it != loadable.end() ? it->second : 0;
    }
    const char* GetFileName(particles::FileHandle) override { return fileName; }
    bool HasTextures(particles::FileHandle) override { return hasTextures; }
    int GetStaticAtlasCount(particles::FileHandle) override { return static_cast<int>(atlases.size()); }
    int GetStaticAtlas(particles::FileHandle, int index, particles::StaticAtlas* atlas) override
    {
        // Points into the script's own string, valid until the atlas list is changed. The index is
        // not checked; callers stay below GetStaticAtlasCount.
        atlas->file = atlases[static_cast<size_t>(index)].c_str();
        return 0;
    }

    void SetInterpolationMode(particles::EmitterHandle h, bool on) override
    {
        Log(h, std::string("SetInterpolationMode ") + (on ? "1" : "0"));
    }
    bool IsInterpolationMode(particles::EmitterHandle h) override
    {
        Log(h, "IsInterpolationMode");
        return Of(h).interpolation;
    }
    void SetLoopMode(particles::EmitterHandle h, int mode) override { Log(h, "SetLoopMode " + std::to_string(mode)); }
    void SetRandomMode(particles::EmitterHandle h, bool on) override
    {
        Log(h, std::string("SetRandomMode ") + (on ? "1" : "0"));
    }
    particles::EmitterHandle DuplicateEmitter(particles::EmitterHandle h) override
    {
        // The first copy gets handle 101, which is why the expected lines say "h101", well apart
        // from the small handles the tests give to loaded emitters.
        const particles::EmitterHandle copy = ++mLastHandle;
        // The copy starts with the script of its source and is independent afterwards, so a test
        // must script the handle of the emitter it holds, not that of the prototype.
        emitters[copy] = Of(h);
        Log(h, "DuplicateEmitter -> h" + std::to_string(copy));
        return copy;
    }
    void UnloadEmitter(particles::EmitterHandle h) override { Log(h, "UnloadEmitter"); }
    bool IsInterval1(particles::EmitterHandle h) override
    {
        Log(h, "IsInterval1");
        return Of(h).interval1;
    }
    bool InInterval(particles::EmitterHandle h) override
    {
        Log(h, "InInterval");
        return Of(h).inInterval;
    }
    bool IsInterrupt(particles::EmitterHandle h) override
    {
        Log(h, "IsInterrupt");
        return Of(h).interrupt;
    }
    void EmitterToInterval1(particles::EmitterHandle h, float speed, const char* reserved) override
    {
        std::ostringstream line;
        // Logs whether the last argument was null, so the tests also pin down that it is passed as
        // null.
        line << "EmitterToInterval1 " << speed << (reserved ? " reserved" : " null");
        Log(h, line.str());
    }
    void Restart(particles::EmitterHandle h) override { Log(h, "Restart"); }
    void SetInterrupt(particles::EmitterHandle h, bool on) override
    {
        // Changes the script too, so a later IsInterrupt answers what was set last.
        Of(h).interrupt = on;
        Log(h, std::string("SetInterrupt ") + (on ? "1" : "0"));
    }
    void Stop(particles::EmitterHandle h) override { Log(h, "Stop"); }
    double GetUpdateTime(particles::EmitterHandle h) override
    {
        Log(h, "GetUpdateTime");
        return Of(h).updateTime;
    }
    bool Update(particles::EmitterHandle h, double milliseconds) override
    {
        std::ostringstream line;
        line << "Update " << milliseconds;
        Log(h, line.str());
        // False means that the effect has come to its end with this step.
        return Of(h).updateResult;
    }
    void GetEmitterPosition(particles::EmitterHandle h, float* xy) override
    {
        Log(h, "GetEmitterPosition");
        // A fixed answer, unrelated to any position set before; a GetPosition that returned a
        // remembered value instead of asking the runtime would show.
        xy[0] = 12;
        xy[1] = 34;
    }
    void SetEmitterPosition(particles::EmitterHandle h, const float* xy) override
    {
        std::ostringstream line;
        line << "SetEmitterPosition " << xy[0] << "," << xy[1];
        Log(h, line.str());
    }
    void SetEmitterPositionMode(particles::EmitterHandle h, bool move) override
    {
        Log(h, std::string("SetEmitterPositionMode ") + (move ? "1" : "0"));
    }
    void SetEmitterDirection(particles::EmitterHandle h, const float* degrees) override
    {
        std::ostringstream line;
        line << "SetEmitterDirection " << *degrees;
        Log(h, line.str());
    }
    // The position among the lists is kept in the caller's record, and starting again sets it back
    // to the first list.
    void CreateFirstRenderedParticlesList(particles::EmitterHandle h, particles::RenderedList* list) override
    {
        list->emitter = h;
        list->next = 0;
        Fill(list);
    }
    void CreateNextRenderedParticlesList(particles::RenderedList* list) override { Fill(list); }
    // Reads from the list filled last, through a cursor held by the runtime and not by the
    // caller's record. All particles of a list must thus be fetched before the next list is asked
    // for, and no more than its count.
    void GetNextParticleVertexes(particles::ParticleVertexes* vertexes) override
    {
        *vertexes = mList->particles[mParticle++];
    }

private:
    void Log(particles::EmitterHandle h, const std::string& call)
    {
        // Handle 0 stands for calls that concern the file, which are logged without a prefix.
        log.push_back(h ? "h" + std::to_string(h) + " " + call : call);
    }
    // Gives the name at the record's cursor and notes whether it is an emitter or a folder. Null
    // ends the search; a path that was never scripted counts as an empty folder.
    const char* Entry(particles::FindRecord* record)
    {
        const std::vector<FolderEntry>& entries = folders[mPaths[record->folder]];
        if (record->cursor >= entries.size())
            return nullptr;
        const FolderEntry& entry = entries[record->cursor];
        record->isEmitter = entry.emitter ? 1 : 0;
        return entry.name.c_str();
    }
    void Fill(particles::RenderedList* list)
    {
        const std::vector<List>& lists = Of(list->emitter).lists;
        // Past the last list the count is 0, and that is the end mark readers look for.
        if (list->next >= lists.size()) {
            list->count = 0;
            return;
        }
        mList = &lists[list->next++];
        mParticle = 0;
        list->count = static_cast<std::uint32_t>(mList->particles.size());
        list->atlas = mList->atlas;
        list->intense = mList->intense;
    }

    std::string mPath;
    std::vector<std::string> mPaths;
    particles::EmitterHandle mLastHandle = 100;
    const List* mList = nullptr;
    unsigned mParticle = 0;
};

// A 4 x 4 square with (x, y) as its smallest corner, going round by way of (x + 4, y), and texture
// coordinates from 0 to 1. Expected boxes and vertices below follow from this: Particle(50, 60)
// reaches to (54, 64).
particles::ParticleVertexes Particle(float x, float y, std::uint32_t argb)
{
    particles::ParticleVertexes p;
    p.corners[0] = {x, y, 0.0f, 0.0f};
    p.corners[1] = {x + 4, y, 1.0f, 0.0f};
    p.corners[2] = {x + 4, y + 4, 1.0f, 1.0f};
    p.corners[3] = {x, y + 4, 0.0f, 1.0f};
    p.color = argb;
    return p;
}

class ParticleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        particles::SetRuntime(&runtime);
        ASSERT_EQ(r.Init(), 0);
    }
    // The system goes first, while the runtime is still registered, because deleting emitters
    // calls UnloadEmitter on it. Only then is the runtime withdrawn, before the fixture's members
    // are destroyed. The instance pointer is read directly, as a test may have made no system.
    void TearDown() override
    {
        ParticleSystem* system = ParticleSystem::sm_pInstance;
        if (system) {
            system->Unload();
            delete system;
        }
        particles::SetRuntime(nullptr);
    }

    ParticleSystem& System() { return *ParticleSystem::Instance(); }

    // One prototype "spark" over runtime handle 1, in a system with one atlas.
    ParticleEmitter* Spark()
    {
        // The script has to be complete before the file is loaded, since loading walks the folders
        // and opens the atlases at once.
        runtime.folders[""] = {{"spark", true}};
        runtime.loadable["spark"] = 1;
        runtime.atlases = {"atlas0.png"};
        // Sixteen white pixels for the 4 x 4 atlas, which must exist on disk for the system to
        // make its texture.
        const std::vector<testing_images::Rgba> pixels(16, testing_images::Rgba{255, 255, 255, 255});
        testing_support::WriteFile("fx/atlas0.png", testing_images::WritePng(4, 4, pixels));
        System().mPathPrefix = "fx/";
        System().LoadPTCFileFromMemory("data", &r);
        ParticleEmitter* emitter = System().CreateEmitter("spark");
        // Drops the calls made by loading and duplicating, so a test sees only what its own
        // actions cause. The caller owns the emitter and must delete it before the fixture is torn
        // down.
        runtime.log.clear();
        return emitter;
    }

    ScriptedRuntime runtime;
    DrawRender r;
};

} // namespace

// The walk enters a folder at the moment it meets it and returns to the entries after it: "sub" is
// finished before "smoke" is loaded. The file holds five emitter entries, of which one does not
// load and two share a name, so three remain.
TEST_F(ParticleTest, LoadingWalksTheFoldersDepthFirst)
{
    runtime.folders[""] = {{"fire", true}, {"sub", false}, {"smoke", true}};
    runtime.folders["sub"] = {{"spark", true}, {"broken", true}, {"fire", true}};
    runtime.loadable = {{"fire", 1}, {"spark", 2}, {"smoke", 3}};
    runtime.atlases = {"atlas0.png", "missing.png"};
    testing_support::WriteFile(
        "fx/atlas0.png", testing_images::WritePng(4, 4, std::vector<testing_images::Rgba>(16, {255, 255, 255, 255})));
    System().mPathPrefix = "fx/";
    System().mLoopMode = 2;
    System().LoadPTCFileFromMemory("effects", &r);

    // Emitters that load get their interpolation and loop mode at once. "broken" answers 0 and
    // gets neither call. Both "fire" entries give handle 1 because the script knows one handle a
    // name, so the unload and the settings after it carry the same number. The walk ends each
    // folder with a step up, the root included.
    const Lines expected = {
        "OpenFileInMemory",          "SetCurrentFolder ",         "FindFirst 3",          "LoadEmitter fire",
        "h1 SetInterpolationMode 1", "h1 SetLoopMode 2",          "SetCurrentFolder sub", "FindFirst 3",
        "LoadEmitter spark",         "h2 SetInterpolationMode 1", "h2 SetLoopMode 2",     "LoadEmitter broken",
        "LoadEmitter fire",
        "h1 UnloadEmitter", // the later "fire" replaces the earlier
        "h1 SetInterpolationMode 1", "h1 SetLoopMode 2",          "SetCurrentFolder ..",  "LoadEmitter smoke",
        "h3 SetInterpolationMode 1", "h3 SetLoopMode 2",          "SetCurrentFolder .."};
    EXPECT_EQ(runtime.log, expected);
    EXPECT_EQ(System().mEmitters.size(), 3u);
    EXPECT_EQ(System().mEmitters.count("broken"), 0u);
    const ParticleEmitter* fire = System().mEmitters.at("fire");
    EXPECT_EQ(fire->mTextureFileName, "effects.png");
    EXPECT_TRUE(fire->mUsesStaticAtlas);
    EXPECT_EQ(fire->GetState(), ParticleEmitter::STATE_STOPPED);

    // One entry per atlas; one that cannot be made stays null.
    ASSERT_EQ(System().mAtlases.size(), 2u);
    ASSERT_NE(System().GetAtlas(0), nullptr);
    // The path prefix becomes part of the resource name. The second atlas has no file and an index
    // past the end has no entry, and both give null, so callers need just one check.
    EXPECT_EQ(System().GetAtlas(0)->mResource->GetName(), L"fx/atlas0.png");
    EXPECT_EQ(System().GetAtlas(1), nullptr);
    EXPECT_EQ(System().GetAtlas(2), nullptr);
}

// Setting 0 leaves the runtime's interpolation alone and makes no call, while 2 switches it off.
// The loading test above, which does not touch the setting, sees it switched on.
TEST_F(ParticleTest, InterpolationSettingAndTextureName)
{
    runtime.folders[""] = {{"a", true}};
    runtime.loadable = {{"a", 1}};
    runtime.hasTextures = false;
    for (int setting : {0, 2}) {
        SCOPED_TRACE(setting);
        runtime.log.clear();
        System().mInterpolation = setting;
        // Starts from an open file handle, so no OpenFileInMemory appears in the log.
        System().PreparePTC(5, &r);
        const Lines expected0 = {"SetCurrentFolder ", "FindFirst 3", "LoadEmitter a", "h1 SetLoopMode 0",
                                 "SetCurrentFolder .."};
        const Lines expected2 = {"SetCurrentFolder ",         "FindFirst 3",      "LoadEmitter a",
                                 "h1 SetInterpolationMode 0", "h1 SetLoopMode 0", "SetCurrentFolder .."};
        // Each load replaces the prototype "a" of the one before, if there was one, and that logs
        // an unload. Those lines are left out so that both rounds compare against the same kind of
        // list.
        Lines log;
        for (const std::string& line : runtime.log)
            if (line != "h1 UnloadEmitter")
                log.push_back(line);
        EXPECT_EQ(log, setting == 0 ? expected0 : expected2);
        // The runtime still has a file name to offer, but without textures the emitter must not
        // take it.
        EXPECT_EQ(System().mEmitters.at("a")->mTextureFileName, "");
        EXPECT_FALSE(System().mEmitters.at("a")->mUsesStaticAtlas);
    }
    // A file the runtime refuses loads nothing.
    runtime.log.clear();
    System().PreparePTC(0, &r);
    EXPECT_TRUE(runtime.log.empty());
}

TEST_F(ParticleTest, EffectsFileFoundWithOrWithoutItsExtension)
{
    testing_support::WriteFile("fx/effects.ptc", "<effects/>");
    System().mPathPrefix = "fx/";
    System().LoadPTCFile("effects", &r);
    EXPECT_EQ(runtime.openedData, "<effects/>");
    // Emptied so that the second load has to deliver the text itself and cannot pass on what the
    // first one left.
    runtime.openedData.clear();
    System().LoadPTCFile("effects.ptc", &r);
    EXPECT_EQ(runtime.openedData, "<effects/>");

    runtime.log.clear();
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    // The captured lines are shared, so earlier messages are removed before counting.
    log.clear();
    System().LoadPTCFile("missing", &r);
    EXPECT_TRUE(runtime.log.empty());
    // Named once, not only effect by effect where they are asked for.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], L"effects file fx/missing is missing; no effect is shown");
    EXPECT_EQ(System().CreateEmitter("anything"), nullptr);
}

// CreateEmitter gives a copy with a handle of its own and leaves the prototype in the system. A
// name that is not found, even by a difference in case, gives null without a call to the runtime,
// so the final log holds nothing but the copy's unload.
TEST_F(ParticleTest, EmittersAreStoppedDuplicates)
{
    ParticleEmitter* spark = Spark();
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetState(), ParticleEmitter::STATE_STOPPED);
    EXPECT_NE(spark->mHandle, System().mEmitters.at("spark")->mHandle);
    EXPECT_EQ(spark->mHandle, 101u);
    EXPECT_EQ(spark->mTextureFileName, "effects.png");
    EXPECT_EQ(System().CreateEmitter("Spark"), nullptr) << "names are exact";
    EXPECT_EQ(System().CreateEmitter("nothing"), nullptr);
    delete spark;
    EXPECT_EQ(runtime.log, Lines{"h101 UnloadEmitter"});
}

TEST_F(ParticleTest, StateMachineCallsTable)
{
    using S = ParticleEmitter;
    // The two flags are what the runtime will answer; calls lists what SetState must do, in order
    // and without the handle prefix.
    struct Case
    {
        const char* name;
        ParticleEmitter::TEmitterState from, to;
        bool interrupt, inInterval;
        Lines calls;
    };
    // Going to playing first asks for the interrupt flag and clears it if set. From stopped the
    // emitter is then moved to its first interval; from interrupted only if InInterval says no, so
    // an effect resumed in time does not jump. Going to interrupted follows the same interval rule
    // and sets the flag last. An interrupted emitter is stopped without any call, while a playing
    // one gets Stop.
    const Case cases[] = {
        {"same state", S::STATE_PLAYING, S::STATE_PLAYING, false, true, {}},
        {"playing to stopped", S::STATE_PLAYING, S::STATE_STOPPED, false, true, {"Stop"}},
        {"interrupted to stopped", S::STATE_INTERRUPTED, S::STATE_STOPPED, true, true, {}},
        {"stopped to playing",
         S::STATE_STOPPED,
         S::STATE_PLAYING,
         false,
         false,
         {"IsInterrupt", "EmitterToInterval1 1 null"}},
        {"stopped to playing, interrupt set",
         S::STATE_STOPPED,
         S::STATE_PLAYING,
         true,
         true,
         {"IsInterrupt", "SetInterrupt 0", "EmitterToInterval1 1 null"}},
        {"interrupted to playing inside the interval",
         S::STATE_INTERRUPTED,
         S::STATE_PLAYING,
         true,
         true,
         {"IsInterrupt", "SetInterrupt 0", "InInterval"}},
        {"interrupted to playing past the interval",
         S::STATE_INTERRUPTED,
         S::STATE_PLAYING,
         true,
         false,
         {"IsInterrupt", "SetInterrupt 0", "InInterval", "EmitterToInterval1 1 null"}},
        {"stopped to interrupted",
         S::STATE_STOPPED,
         S::STATE_INTERRUPTED,
         false,
         true,
         {"EmitterToInterval1 1 null", "SetInterrupt 1"}},
        {"playing to interrupted inside the interval",
         S::STATE_PLAYING,
         S::STATE_INTERRUPTED,
         false,
         true,
         {"InInterval", "SetInterrupt 1"}},
        {"playing to interrupted past the interval",
         S::STATE_PLAYING,
         S::STATE_INTERRUPTED,
         false,
         false,
         {"InInterval", "EmitterToInterval1 1 null", "SetInterrupt 1"}},
    };
    ParticleEmitter* spark = Spark();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the field: reaching the state through SetState would log calls and
        // change the scripted flag.
        spark->mState = c.from;
        runtime.Of(spark->mHandle).interrupt = c.interrupt;
        runtime.Of(spark->mHandle).inInterval = c.inInterval;
        runtime.log.clear();
        spark->SetState(c.to);
        Lines expected;
        for (const std::string& call : c.calls)
            expected.push_back("h101 " + call);
        EXPECT_EQ(runtime.log, expected);
        EXPECT_EQ(spark->GetState(), c.to);
    }
    delete spark;
}

// Time comes in as seconds and goes to the runtime in milliseconds, so 0.016 becomes 16. Without
// interpolation the passed time is ignored and the runtime's own step is used: even 5 seconds give
// 33.3.
TEST_F(ParticleTest, TimeStepAndTheEnd)
{
    ParticleEmitter* spark = Spark();
    ScriptedRuntime::Emitter& script = runtime.Of(spark->mHandle);

    spark->Update(0.016);
    EXPECT_TRUE(runtime.log.empty()) << "a stopped emitter is not updated";

    spark->mState = ParticleEmitter::STATE_PLAYING;
    spark->Update(0.016);
    EXPECT_EQ(runtime.log, (Lines{"h101 IsInterpolationMode", "h101 Update 16"}));

    runtime.log.clear();
    script.interpolation = false;
    spark->Update(5.0);
    EXPECT_EQ(runtime.log, (Lines{"h101 IsInterpolationMode", "h101 GetUpdateTime", "h101 Update 33.3"}));

    // The end of a playing emitter stops it; an interrupted one just ends.
    runtime.log.clear();
    // From here on the script reports the end of the effect at each update.
    script.updateResult = false;
    spark->Update(0.016);
    EXPECT_EQ(runtime.log.back(), "h101 Stop");
    EXPECT_EQ(spark->GetState(), ParticleEmitter::STATE_STOPPED);

    runtime.log.clear();
    spark->mState = ParticleEmitter::STATE_INTERRUPTED;
    spark->Update(0.016);
    // Update is the last call here, so no Stop follows, yet the state still becomes stopped.
    EXPECT_EQ(runtime.log.back(), "h101 Update 33.3");
    EXPECT_EQ(spark->GetState(), ParticleEmitter::STATE_STOPPED);
    delete spark;
}

TEST_F(ParticleTest, RestartPositionLoopAndRandomMode)
{
    ParticleEmitter* spark = Spark();
    // With interval1 set, Restart moves the emitter there itself and then goes to playing. As the
    // emitter was stopped, that change asks for the interrupt and moves it once more, hence the
    // same call twice.
    runtime.Of(spark->mHandle).interval1 = true;
    spark->Restart();
    EXPECT_EQ(runtime.log, (Lines{"h101 IsInterval1", "h101 EmitterToInterval1 1 null", "h101 IsInterrupt",
                                  "h101 EmitterToInterval1 1 null"}));
    EXPECT_EQ(spark->GetState(), ParticleEmitter::STATE_PLAYING);

    runtime.log.clear();
    runtime.Of(spark->mHandle).interval1 = false;
    // The emitter is already playing, so the change of state adds no calls, and only the runtime's
    // Restart is left.
    spark->Restart();
    EXPECT_EQ(runtime.log, (Lines{"h101 IsInterval1", "h101 Restart"}));

    runtime.log.clear();
    // A value outside the enum is passed on as mode 0 rather than as 5.
    spark->SetLoop(static_cast<ParticleEmitter::TLoopMode>(5));
    spark->SetLoop(ParticleEmitter::LOOP_FOREVER);
    // The mode must be set before the position, because it tells the runtime how to take the
    // position that follows.
    spark->SetPosition(math::Point2<float>(3, 4), true);
    spark->SetRotate(90);
    spark->SetRandomMode(false);
    const math::Point2<float> at = spark->GetPosition();
    EXPECT_EQ(at, math::Point2<float>(12, 34));
    EXPECT_EQ(runtime.log, (Lines{"h101 SetLoopMode 0", "h101 SetLoopMode 2", "h101 SetEmitterPositionMode 1",
                                  "h101 SetEmitterPosition 3,4", "h101 SetEmitterDirection 90", "h101 SetRandomMode 0",
                                  "h101 GetEmitterPosition"}));
    delete spark;
}

TEST_F(ParticleTest, DrawingListsWithTheirBlendAndColour)
{
    ParticleEmitter* spark = Spark();
    ScriptedRuntime::Emitter& script = runtime.Of(spark->mHandle);
    // Atlas 0 is the only one loaded. The middle list names atlas 7, and its particle at (0, 0)
    // would pull the smallest corner of the box to zero if skipped lists were still measured.
    script.lists = {{0, false, {Particle(10, 20, 0x80FF0000u), Particle(30, 20, 0xFF00FF00u)}},
                    {7, false, {Particle(0, 0, 0xFFFFFFFFu)}}, // no such atlas: skipped
                    {0, true, {Particle(50, 60, 0xFFFFFFFFu)}}};
    spark->mState = ParticleEmitter::STATE_PLAYING;

    unsigned count = 0;
    math::BBox before;
    math::BBox after;
    ASSERT_TRUE(r.CheckDevice());
    ASSERT_EQ(r.BeginScene(), 0);
    {
        Graphics g(&r);
        g.SetBlend(BLEND_NONE);
        g.SetColor(1.0f, 1.0f, 1.0f, 0.5f);
        math::Transform2D moved;
        // The shift shows in the transformed box and in the vertices, but not in the box taken
        // before the transform.
        moved.Translate(100, 0);
        {
            // The draw is put off until d goes at the end of this block. The out pointers can
            // therefore still be set here, and the results and the restored blend are checked only
            // after it.
            auto d = g.DrawParticles(spark).Transform(moved);
            d->mCountOut = &count;
            d->mBoxOut = &before;
            d->mTransformedBoxOut = &after;
        }
        EXPECT_EQ(g.mState.mBlend, BLEND_NONE) << "the context's blend comes back";
    }
    r.EndScene();
    // Two particles of the first list and one of the third; the skipped list adds nothing.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(before.min, math::Point3(10, 20, 0));
    EXPECT_EQ(before.max, math::Point3(54, 64, 0));
    EXPECT_EQ(after.min, math::Point3(110, 20, 0));
    EXPECT_EQ(after.max, math::Point3(154, 64, 0));

    const SVertex2D* v = r.Vertices2D();
    // Alpha 128 red 255 times the context's alpha 0.5: bytes 255, 0, 0, 64.
    EXPECT_EQ(v[0].diff, 0x400000FFu);
    EXPECT_EQ(v[4].diff, PackVertexColor(0.0f, 1.0f, 0.0f, 0.5f));
    EXPECT_EQ(v[0].spec, 0xFFFFFFFFu);
    // Positions are the moved corners less half a pixel: 10 + 100 - 0.5 = 109.5 across, and 20 + 4
    // - 0.5 = 23.5 for the third corner's y.
    EXPECT_EQ(v[0].pos.x, 109.5f);
    EXPECT_EQ(v[2].pos.y, 23.5f);
    EXPECT_EQ(v[2].tutv.x, 1.0f);
    // Each square becomes two triangles that share the diagonal from corner 0 to corner 2; the
    // second square repeats the pattern with 4 added.
    const unsigned short indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (unsigned k = 0; k < 12; ++k)
        EXPECT_EQ(r.Indices16()[k], indices[k]);

    const Lines draws = r.Recorded("Blend");
    // The last four numbers are first index, triangles, first vertex and vertices. Two squares
    // take 12 indices and 8 vertices, so the second draw starts at 12 and 8. The lists cannot be
    // merged because their blends differ.
    EXPECT_EQ(r.Recorded("DrawIndexed"), (Lines{"DrawIndexed 3 2 0 4 0 8", "DrawIndexed 3 2 12 2 8 4"}));
    EXPECT_EQ(draws, (Lines{"Blend 1", "Blend 2"}));
    delete spark;
}

TEST_F(ParticleTest, UnderWhiteEveryColourByteComesOutAsTheFloatPathPacksIt)
{
    // The byte k in red, k + 1 in green, k + 2 in blue and k + 3 in alpha,
    // so every value meets every channel.
    ParticleEmitter* spark = Spark();
    ScriptedRuntime::Emitter& script = runtime.Of(spark->mHandle);
    ScriptedRuntime::List list{0, false, {}};
    for (std::uint32_t k = 0; k < 256; ++k) {
        // Each channel is masked to a byte before it is shifted, so the offsets wrap. For k = 255
        // alpha is 258 & 255 = 2, red 255, green 0 and blue 1, which gives 0x02FF0001.
        const std::uint32_t argb = ((k + 3) & 0xFF) << 24 | k << 16 | ((k + 1) & 0xFF) << 8 | ((k + 2) & 0xFF);
        list.particles.push_back(Particle(0, 0, argb));
    }
    script.lists = {list};
    spark->mState = ParticleEmitter::STATE_PLAYING;
    ASSERT_TRUE(r.CheckDevice());
    ASSERT_EQ(r.BeginScene(), 0);
    {
        Graphics g(&r);
        g.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        // The returned handle is a temporary, so the draw happens at the end of this statement,
        // still inside the scene.
        g.DrawParticles(spark);
    }
    r.EndScene();
    const SVertex2D* v = r.Vertices2D();
    // Wraps in the same way as the packing above, so unit(k + 3) matches the alpha put into
    // particle k.
    auto unit = [](std::uint32_t byte) { return static_cast<float>(byte & 0xFF) / 255.0f; };
    for (std::uint32_t k = 0; k < 256; ++k) {
        SCOPED_TRACE(k);
        // Each particle has four vertices, so particle k starts at 4 * k. The comparison is exact:
        // a rounding that differs by one step in any channel fails.
        EXPECT_EQ(v[4 * k].diff, PackVertexColor(unit(k), unit(k + 1), unit(k + 2), unit(k + 3)));
    }
    delete spark;
}

TEST_F(ParticleTest, NothingDrawnOutsideTheInterval)
{
    ParticleEmitter* spark = Spark();
    ScriptedRuntime::Emitter& script = runtime.Of(spark->mHandle);
    script.lists = {{0, false, {Particle(10, 20, 0xFFFFFFFFu)}}};
    struct Case
    {
        const char* name;
        ParticleEmitter::TEmitterState state;
        bool inInterval;
    };
    const Case cases[] = {{"stopped", ParticleEmitter::STATE_STOPPED, true},
                          {"past the interval", ParticleEmitter::STATE_PLAYING, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spark->mState = c.state;
        script.inInterval = c.inInterval;
        // The count and the box start with values no empty draw would produce, so the test sees
        // that both are written even when nothing is drawn.
        unsigned count = 99;
        math::BBox box(math::Point3(1, 1, 1), math::Point3(2, 2, 2));
        r.ExecuteCommandsBuffer();
        ASSERT_TRUE(r.CheckDevice());
        ASSERT_EQ(r.BeginScene(), 0);
        {
            Graphics g(&r);
            auto d = g.DrawParticles(spark);
            d->mCountOut = &count;
            d->mBoxOut = &box;
        }
        r.EndScene();
        EXPECT_EQ(count, 0u);
        // The empty box is turned inside out, with the largest point as its minimum, so that the
        // first point added to it would become both corners.
        EXPECT_EQ(box.min, math::BBox::MaxPoint);
        EXPECT_EQ(box.max, math::BBox::MinPoint);
        EXPECT_EQ(r.Recorded("DrawIndexed"), Lines{});
    }
    delete spark;
}

// A list too long for one small piece must still arrive whole, and the context's blend must come
// back both after success and after a failed draw. The list is additive while the context stays on
// alpha, so a blend left behind would show.
TEST_F(ParticleTest, BigListsInPiecesAndErrorsKeepTheBlend)
{
    ParticleEmitter* spark = Spark();
    ScriptedRuntime::Emitter& script = runtime.Of(spark->mHandle);
    std::vector<particles::ParticleVertexes> many(300, Particle(1, 1, 0xFFFFFFFFu));
    script.lists = {{0, true, many}};
    spark->mState = ParticleEmitter::STATE_PLAYING;
    unsigned count = 0;
    ASSERT_TRUE(r.CheckDevice());
    ASSERT_EQ(r.BeginScene(), 0);
    {
        Graphics g(&r);
        g.DrawParticles(spark)->mCountOut = &count;
        EXPECT_EQ(g.mState.mBlend, BLEND_ALPHA);

        // No room left anywhere: the draw fails and the blend is still restored.
        SVertex2D* v = nullptr;
        BufferDrawInfo<VertexBuffer<SVertex2D>> info;
        // The 300 particles took 1200 vertices, so reserving the rest fills the cache to its end.
        // With no further vertex buffer allowed, the next draw cannot find room.
        ASSERT_EQ(r.GetVertexCache<SVertex2D>()->GetNextPointerOnePiece(VERTEX2D_CACHE_SIZE - 1200, v, info), 0);
        r.mVertexBuffersLeft = 0;
        ParticlesOutputInfo output;
        // Called directly, because the deferred form gives no result to check. It has an output of
        // its own, so the count of the successful draw stays at 300.
        EXPECT_NE(spark->DrawParticles(&g, nullptr, &output), 0);
        EXPECT_EQ(g.mState.mBlend, BLEND_ALPHA);
    }
    r.EndScene();
    EXPECT_EQ(count, 300u);
    // One overflow-sized piece after another, merged into one draw.
    EXPECT_EQ(r.Recorded("DrawIndexed"), Lines{"DrawIndexed 3 2 0 600 0 1200"});
    delete spark;
}

// A runtime that does not say its emitters may move side by side keeps
// every piece on the caller's thread: the scripted one here, a fake, a
// runtime of its own.
TEST_F(ParticleTest, ARuntimeNotSayingSoGetsOnePieceOnTheCallersThread)
{
    // Helpers are offered on purpose: the single piece must come from the runtime's answer and not
    // from a lack of threads.
    SetEmitterHelpers(3);
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    std::set<std::thread::id> where;
    ForEachEmitterPiece(5000, [&](std::size_t begin, std::size_t end) {
        pieces.emplace_back(begin, end);
        where.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(pieces, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 5000}}));
    EXPECT_EQ(where, std::set<std::thread::id>{std::this_thread::get_id()});
    // The number of helpers is shared by the whole process, so it is put back for the tests that
    // follow.
    SetEmitterHelpers(base::WorkTeam::DefaultHelpers());
}

namespace {

// Collects the particles of all lists in drawing order. The inner loop takes exactly count
// particles before the next list is asked for, as the runtime's reading cursor demands.
std::vector<particles::ParticleVertexes> VertexesOf(particles::Runtime& rt, std::uint32_t handle)
{
    std::vector<particles::ParticleVertexes> out;
    particles::RenderedList list;
    for (rt.CreateFirstRenderedParticlesList(handle, &list); list.count; rt.CreateNextRenderedParticlesList(&list))
        for (std::uint32_t i = 0; i < list.count; ++i) {
            particles::ParticleVertexes v;
            rt.GetNextParticleVertexes(&v);
            out.push_back(v);
        }
    return out;
}

// Compares the raw bytes, so positions, texture coordinates and colours must agree to the last
// bit; no tolerance hides a small drift between the two ways of moving.
bool SameVertexes(const std::vector<particles::ParticleVertexes>& a, const std::vector<particles::ParticleVertexes>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof a[i]) != 0)
            return false;
    return true;
}

} // namespace

// Our runtime's emitters move side by side on the helpers when there are
// many: each must end exactly where moving them one by one leaves it, with
// the finished ones stopped.
TEST(EmitterPieces, ManyEmittersMovedSideBySideEndWhereOneByOneLeavesThem)
{
    // Lives outside the block below, so the emitters are deleted while their runtime still exists
    // and is still registered.
    particles::EffectsRuntime rt;
    particles::SetRuntime(&rt);
    SetEmitterHelpers(3);
    {
        const std::string text =
            testing_support::ReadFile(testing_support::SourceDir() + "/Core/particles/fixtures/sim.ptc");
        const particles::FileHandle file = rt.OpenFileInMemory(text.c_str());
        ASSERT_GE(file, 1);
        ASSERT_EQ(rt.SetCurrentFolder(file, ""), 0);
        std::vector<std::unique_ptr<ParticleEmitter>> protos;
        for (const char* name : {"sparks", "mixed", "burst", "steady", "looping"}) {
            // Wraps the loaded handle as a prototype; the emitters that are moved are copies of
            // it. A name the file does not hold would give handle 0 and end the test here.
            protos.push_back(std::make_unique<ParticleEmitter>(rt.LoadEmitter(file, name)));
            ASSERT_NE(protos.back()->mHandle, 0u) << name;
        }
        // Two sets alike: emitter i of each is the same effect, placed,
        // turned and stepped alike, and unlike its neighbours.
        const std::size_t n = 3 * kEmittersSideBySideFrom;
        std::vector<std::unique_ptr<ParticleEmitter>> sets[2];
        for (std::size_t i = 0; i < n; ++i)
            for (auto& set : sets) {
                auto e = std::make_unique<ParticleEmitter>(protos[i % protos.size()].get());
                // Lays the emitters out in rows of 37, ten units apart: emitter 40 stands at (30,
                // 10). Even ones pass true for the move flag and odd ones false, so both position
                // modes are covered.
                e->SetPosition(math::Point2<float>(float(i % 37) * 10.0f, float(i / 37) * 10.0f), i % 2 == 0);
                e->SetRotate(float(i % 360));
                // Every third emitter runs without interpolation and so takes the runtime's fixed
                // step instead of the time passed in, which puts both branches of Update under
                // test.
                rt.SetInterpolationMode(e->mHandle, i % 3 != 0);
                e->SetState(ParticleEmitter::STATE_PLAYING);
                set.push_back(std::move(e));
            }
        for (int step = 0; step < 60; ++step) {
            // Depends only on the emitter and the step, so both sets get the same times in
            // whatever order they are moved. The values run from 0.004 to 0.028: emitter 3 at step
            // 5 gets 0.004 * (1 + 8 % 7) = 0.008.
            const auto seconds = [step](std::size_t i) { return 0.004 * double(1 + (i + std::size_t(step)) % 7); };
            for (std::size_t i = 0; i < n; ++i)
                sets[0][i]->Update(seconds(i));
            // Each piece is a half-open range and touches only the emitters in it. The lambdas
            // refer to locals of this loop, so all pieces must be finished when the call returns;
            // the next step relies on that as well.
            ForEachEmitterPiece(n, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    sets[1][i]->Update(seconds(i));
            });
        }
        std::size_t stopped = 0, live = 0;
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(sets[0][i]->GetState(), sets[1][i]->GetState()) << "emitter " << i;
            // The states were just found equal, so counting in the first set speaks for both.
            stopped += sets[0][i]->GetState() == ParticleEmitter::STATE_STOPPED;
            live += rt.LiveParticles(sets[0][i]->mHandle);
            ASSERT_TRUE(SameVertexes(VertexesOf(rt, sets[0][i]->mHandle), VertexesOf(rt, sets[1][i]->mHandle)))
                << "emitter " << i;
        }
        // The case has both: emitters that finished on the way and live ones.
        EXPECT_GT(stopped, 0u);
        EXPECT_GT(live, 0u);
    }
    // Reached after the emitters are gone, so taking the runtime away leaves none of them without
    // the one they call when deleted.
    SetEmitterHelpers(base::WorkTeam::DefaultHelpers());
    particles::SetRuntime(nullptr);
}

#pragma once
// The process's particle effects: the one effects file, one prototype
// emitter per emitter name, and the runtime's static atlas textures as
// images. Playing emitters are copies of the prototypes (CreateEmitter).
//
// One effects file per process: the runtime's atlas numbers index the atlas
// list from its start.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Singletone.h"
#include "render/ParticleEmitter.h"

namespace render {

class Image;
class Render;

class ParticleSystem : public base::Singletone<ParticleSystem>
{
public:
    ParticleSystem() = default;
    // Deletes the prototypes. The atlas images are left to Unload, which
    // the application runs while the renderer still lives.
    ~ParticleSystem() override;

    // Loads prefix + name, tried as it stands and then with ".ptc"; a file
    // that cannot be found or read loads nothing.
    void LoadPTCFile(const std::string& name, Render* render);
    // An effects file already in memory, followed by a zero byte.
    void LoadPTCFileFromMemory(const void* data, Render* render);
    // The prototypes and atlases of an opened runtime file.
    void PreparePTC(int file, Render* render);
    // Depth first, in the runtime's order.
    void LoadFolder(int file, const char* folder);
    // The new prototype (replacing one of the same name), or null.
    ParticleEmitter* LoadEmitter(int file, const char* name);

    // A new stopped emitter owned by the caller, or null when no prototype
    // has exactly that name.
    ParticleEmitter* CreateEmitter(const std::string& name);
    // The same emitter made in the caller's place (left empty, with null
    // returned, when there is none): an owner that keeps it inline spares
    // its updates a load from elsewhere.
    ParticleEmitter* CreateEmitterIn(std::optional<ParticleEmitter>& place, const std::string& name);
    // Deletes the atlas images.
    void Unload();

    // The atlas image with the runtime's atlas number, or null.
    Image* GetAtlas(unsigned index) const;

    // Before every effects and atlas file name; set by the game.
    std::string mPathPrefix;
    std::map<std::string, ParticleEmitter*> mEmitters; // owned prototypes
    std::vector<Image*> mAtlases;                      // by atlas number; entries may be null
    // 0: as the runtime loaded it; 1: on; other values: off.
    int mInterpolation = 1;
    int mLoopMode = 0; // given to every loaded emitter

private:
    // The prototype of that name, or null (a miss recorded for a name).
    ParticleEmitter* FindPrototype(const std::string& name) const;
    static void RecordEffectMiss(const std::string& name);
};

} // namespace render

/*
 * Loads effects files into the particle runtime, keeps one prototype emitter per effect name and
 * hands out copies of them. Both load functions end in PreparePTC, which walks the file's folders
 * into mEmitters and then loads the atlas images into mAtlases. CreateEmitter and CreateEmitterIn
 * look a prototype up and duplicate it; drawing later finds its images through GetAtlas. Names
 * asked for but not available are recorded as misses.
 */
#include "render/ParticleSystem.h"

#include "base/Log.h"

#include <vector>

#include "base/MissRecorder.h"
#include "base/Owned.h"
#include "base/Stream.h"
#include "base/StringConvert.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"
#include "particles/Runtime.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/Render.h"

namespace render {

namespace {

const wchar_t* const EFFECTS_EXTENSIONS[] = {L"", L".ptc"};
constexpr unsigned EFFECTS_EXTENSION_COUNT = 2;
constexpr const char* ROOT_FOLDER = "";
constexpr const char* PARENT_FOLDER = "..";

} // namespace

ParticleSystem::~ParticleSystem()
{
    base::DeleteAllValues(mEmitters);
}

void ParticleSystem::LoadPTCFile(const std::string& name, Render* render)
{
    const std::wstring path = base::StringToWString(mPathPrefix + name, base::SE_UTF8);
    const wchar_t* extensions[EFFECTS_EXTENSION_COUNT] = {EFFECTS_EXTENSIONS[0], EFFECTS_EXTENSIONS[1]};
    file::FileInfo* info =
        file::FileManager::Instance()->CreateFileInfo(path, extensions, EFFECTS_EXTENSION_COUNT, nullptr);
    // Without the file every effect of the game is missing: it is named
    // once here, not only effect by effect where they are asked for.
    if (!info) {
        LOG_LINE(L"effects file %s is missing; no effect is shown") % path;
        return;
    }
    base::Stream* stream = info->CreateStream();
    bool read = false;
    if (stream) {
        const unsigned size = stream->GetSize();
        // The runtime reads up to a terminating zero byte.
        std::vector<char> data(static_cast<size_t>(size) + 1, '\0');
        read = stream->Read(data.data(), size) == size;
        const particles::FileHandle file = read ? particles::GetRuntime().OpenFileInMemory(data.data()) : 0;
        if (read && file < 1)
            LOG_LINE(L"effects file %s refused, no effect is shown: it does not parse, is no \"effects\" file or "
                     L"has another version") %
                info->mFilePath;
        // Called after a failed read as well: file is then 0, and PreparePTC ignores handles below
        // 1.
        PreparePTC(file, render);
        delete stream;
    }
    if (!read)
        LOG_LINE(L"effects file %s cannot be read whole; no effect is shown") % info->mFilePath;
    delete info;
}

void ParticleSystem::LoadPTCFileFromMemory(const void* data, Render* render)
{
    const particles::FileHandle file = particles::GetRuntime().OpenFileInMemory(data);
    PreparePTC(file, render);
}

void ParticleSystem::PreparePTC(int file, Render* render)
{
    if (file < 1)
        return;
    LoadFolder(file, ROOT_FOLDER);
    particles::Runtime& runtime = particles::GetRuntime();
    const int count = runtime.GetStaticAtlasCount(file);
    for (int i = 0; i < count; ++i) {
        particles::StaticAtlas atlas;
        Image* image = nullptr;
        if (render && runtime.GetStaticAtlas(file, i, &atlas) == 0 && atlas.file) {
            const std::wstring path = base::StringToWString(mPathPrefix + atlas.file, base::SE_FAST);
            if (render->CreateImage(path, nullptr, image, nullptr) != 0)
                image = nullptr;
        }
        // A failed image still takes a slot, as null, so later atlases keep their places: if atlas
        // 0 of the first file fails, atlas 1 is still found at index 1.
        mAtlases.push_back(image);
    }
}

// Walks the folders depth first. The current folder is state inside the runtime, so each call
// steps back to the parent before it returns; otherwise the caller would look up its next names in
// the wrong folder. Each level has its own find record, which lets the searches nest.
void ParticleSystem::LoadFolder(int file, const char* folder)
{
    particles::Runtime& runtime = particles::GetRuntime();
    runtime.SetCurrentFolder(file, folder);
    particles::FindRecord record;
    for (const char* name = runtime.FindFirst(file, &record, particles::kFindFoldersAndEmitters); name;
         name = runtime.FindNext(file, &record)) {
        if (record.isEmitter != 0)
            LoadEmitter(file, name);
        else
            LoadFolder(file, name);
    }
    runtime.SetCurrentFolder(file, PARENT_FOLDER);
}

ParticleEmitter* ParticleSystem::LoadEmitter(int file, const char* name)
{
    particles::Runtime& runtime = particles::GetRuntime();
    const particles::EmitterHandle handle = runtime.LoadEmitter(file, name);
    if (handle == 0)
        return nullptr;
    ParticleEmitter* prototype = new ParticleEmitter(handle);
    const char* textureName = runtime.GetFileName(file);
    if (textureName && runtime.HasTextures(file))
        prototype->mTextureFileName = textureName;
    // The key is the name as the search gave it, with no folder added, so of two emitters with the
    // same name the one loaded later wins. A new name gives a null slot, and deleting null does
    // nothing.
    ParticleEmitter*& slot = mEmitters[name];
    delete slot;
    slot = prototype;

    // 0 leaves the mode the runtime gave the emitter; 1 turns interpolation on and other values
    // turn it off.
    if (mInterpolation == 1)
        runtime.SetInterpolationMode(handle, true);
    else if (mInterpolation != 0)
        runtime.SetInterpolationMode(handle, false);
    runtime.SetLoopMode(handle, mLoopMode);
    prototype->mUsesStaticAtlas = runtime.GetStaticAtlasCount(file) > 0;
    return prototype;
}

ParticleEmitter* ParticleSystem::FindPrototype(const std::string& name) const
{
    const auto it = mEmitters.find(name);
    if (it != mEmitters.end())
        return it->second;
    // An empty name asks for no effect.
    if (!name.empty())
        RecordEffectMiss(name);
    return nullptr;
}

void ParticleSystem::RecordEffectMiss(const std::string& name)
{
    base::RecordMiss(base::MissKind::Effect, base::StringToWString(name, base::SE_UTF8));
}

// The caller owns the result. A duplicate with handle 0 is recorded as a miss like an unknown
// name, and null is returned for both.
ParticleEmitter* ParticleSystem::CreateEmitter(const std::string& name)
{
    ParticleEmitter* prototype = FindPrototype(name);
    if (prototype == nullptr)
        return nullptr;
    ParticleEmitter* emitter = new ParticleEmitter(prototype);
    if (emitter->mHandle == 0) {
        RecordEffectMiss(name);
        delete emitter;
        return nullptr;
    }
    return emitter;
}

// Emptied first, so every failure leaves place without an emitter. The returned pointer aims into
// place and lasts only until that is reset, refilled or destroyed.
ParticleEmitter* ParticleSystem::CreateEmitterIn(std::optional<ParticleEmitter>& place, const std::string& name)
{
    place.reset();
    ParticleEmitter* prototype = FindPrototype(name);
    if (prototype == nullptr)
        return nullptr;
    place.emplace(prototype);
    if (place->mHandle == 0) {
        RecordEffectMiss(name);
        place.reset();
        return nullptr;
    }
    return &*place;
}

void ParticleSystem::Unload()
{
    base::DeleteAll(mAtlases);
}

// Null means either an index past the end or an image that did not load; DrawParticles skips the
// list in both cases.
Image* ParticleSystem::GetAtlas(unsigned index) const
{
    return index < mAtlases.size() ? mAtlases[index] : nullptr;
}

} // namespace render

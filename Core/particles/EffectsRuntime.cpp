/*
 * Turns handles into parsed effects files and running emitters, and passes calls on to the emitter
 * found. A file is opened, its folders are walked with the find calls, and an emitter made by name
 * from the current folder gets a slot in the emitter table. Per frame a caller updates the
 * emitter, creates its first rendered list, fetches that list's vertexes, then creates the next
 * list until the count is 0. The place in the current list is kept once for the whole runtime, so
 * creating another list, for whichever emitter, ends the previous one. Unknown handles do nothing
 * or give 0, false or null.
 */
#include "particles/EffectsRuntime.h"

#include "particles/EffectsFileReader.h"

#include "base/Prefetch.h"

#include <cstring>
#include <string>

namespace particles {

EffectsRuntime& EffectsRuntime::Instance()
{
    // Never destroyed: the particle singleton unloads its emitters late in
    // the exit sequence, after function statics made later are gone.
    static EffectsRuntime* runtime = new EffectsRuntime;
    return *runtime;
}

// No length is passed, so the data must be text that marks its own end. Handles are positions plus
// one, the first file getting 1, which leaves 0 free to mean failure.
FileHandle EffectsRuntime::OpenFileInMemory(const void* data)
{
    std::unique_ptr<EffectsFile> file = ReadEffectsFile(static_cast<const char*>(data));
    if (!file)
        return 0;
    OpenFile open;
    open.file = std::move(file);
    mFiles.push_back(std::move(open));
    return static_cast<FileHandle>(mFiles.size());
}

// The pointer goes into mFiles and is good only until the next OpenFileInMemory, which may move
// the entries. The EffectsFile behind it stays in place, so names handed out from it outlive such
// a move.
EffectsRuntime::OpenFile* EffectsRuntime::FindFile(FileHandle file)
{
    if (file < 1 || static_cast<std::size_t>(file) > mFiles.size())
        return nullptr;
    return &mFiles[static_cast<std::size_t>(file) - 1];
}

// Returns 0 on success and 1 on failure, in which case the current folder stays as it was. An
// empty name goes to folder 0 and ".." to the parent; other names are matched against direct
// subfolders only, not as paths.
int EffectsRuntime::SetCurrentFolder(FileHandle file, const char* folder)
{
    OpenFile* f = FindFile(file);
    if (!f || !folder)
        return 1;
    const auto& folders = f->file->folders;
    if (*folder == '\0') {
        f->current = 0;
        return 0;
    }
    if (std::strcmp(folder, "..") == 0) {
        f->current = folders[f->current].parent;
        return 0;
    }
    for (const FolderDefinition::Entry& e : folders[f->current].entries) {
        if (!e.isEmitter && folders[e.index].name == folder) {
            f->current = e.index;
            return 0;
        }
    }
    return 1;
}

// Steps the record's cursor past the entry it returns. At the end the cursor stays put, so further
// calls keep giving null.
const char* EffectsRuntime::Entry(const OpenFile& file, FindRecord* record)
{
    const auto& folders = file.file->folders;
    if (record->folder >= folders.size())
        return nullptr;
    const FolderDefinition& folder = folders[record->folder];
    if (record->cursor >= folder.entries.size())
        return nullptr;
    const FolderDefinition::Entry& e = folder.entries[record->cursor++];
    record->isEmitter = e.isEmitter ? 1 : 0;
    // An entry's index has two meanings: for an emitter it counts within this folder's emitters,
    // for a folder within the folders of the whole file.
    return e.isEmitter ? folder.emitters[e.index]->name.c_str() : folders[e.index].name.c_str();
}

const char* EffectsRuntime::FindFirst(FileHandle file, FindRecord* record, int mode)
{
    OpenFile* f = FindFile(file);
    if (!f || !record)
        return nullptr;
    // The record keeps its own folder, so a caller can change the current folder during the walk,
    // for example to descend, without disturbing FindNext.
    record->folder = f->current;
    record->cursor = 0;
    // Folders and emitters only come together; no other mode is asked for.
    if (mode != kFindFoldersAndEmitters)
        return nullptr;
    return Entry(*f, record);
}

const char* EffectsRuntime::FindNext(FileHandle file, FindRecord* record)
{
    OpenFile* f = FindFile(file);
    if (!f || !record)
        return nullptr;
    return Entry(*f, record);
}

// Looks in the current folder only, and the first emitter of that name wins. Each successful call
// makes a new, independently running emitter. 0 also comes back when the slot table is full.
EmitterHandle EffectsRuntime::LoadEmitter(FileHandle file, const char* name)
{
    OpenFile* f = FindFile(file);
    if (!f || !name)
        return 0;
    for (const auto& def : f->file->folders[f->current].emitters)
        if (def->name == name)
            return Add(Emitter(def));
    return 0;
}

const char* EffectsRuntime::GetFileName(FileHandle file)
{
    OpenFile* f = FindFile(file);
    return f && f->file->hasName ? f->file->name.c_str() : nullptr;
}

bool EffectsRuntime::HasTextures(FileHandle file)
{
    OpenFile* f = FindFile(file);
    return f && !f->file->atlases.empty();
}

int EffectsRuntime::GetStaticAtlasCount(FileHandle file)
{
    OpenFile* f = FindFile(file);
    return f ? static_cast<int>(f->file->atlases.size()) : 0;
}

// Returns 0 on success; on 1 the atlas is left untouched. The file name is not copied but points
// into the open file's definition.
int EffectsRuntime::GetStaticAtlas(FileHandle file, int index, StaticAtlas* atlas)
{
    OpenFile* f = FindFile(file);
    if (!f || !atlas || index < 0 || static_cast<std::size_t>(index) >= f->file->atlases.size())
        return 1;
    const AtlasDefinition& a = f->file->atlases[static_cast<std::size_t>(index)];
    atlas->file = a.file.c_str();
    atlas->width = a.width;
    atlas->height = a.height;
    return 0;
}

// May grow the table, which moves the emitters, so a pointer from FindEmitter must not be used
// after this call. Returns 0 when no slot is free and the table is at its limit.
EmitterHandle EffectsRuntime::Add(Emitter&& emitter)
{
    std::uint32_t slot = 0;
    if (!mFreeSlots.empty()) {
        slot = mFreeSlots.front();
        mFreeSlots.pop_front();
    } else if (mSlots.size() < kSlotMask) {
        slot = static_cast<std::uint32_t>(mSlots.size());
        mSlots.emplace_back();
    } else {
        return 0;
    }
    Slot& s = mSlots[slot];
    // Uses count 1 .. kMaxUses, so that no handle is 0.
    s.uses = s.uses % kMaxUses + 1;
    // Slot 5 on its first use gives (1 << 18) | 5 = 262149, and on its second use 524293, so the
    // first handle no longer matches.
    s.handle = (s.uses << kSlotBits) | slot;
    s.emitter.emplace(std::move(emitter));
    return s.handle;
}

const Emitter* EffectsRuntime::FindEmitter(EmitterHandle emitter) const
{
    const std::size_t slot = emitter & kSlotMask;
    // The test for 0 is needed because a free slot's handle is 0 too: without it, handle 0 would
    // match a free slot 0 and reach an empty optional. Comparing the whole handle, not just the
    // slot, turns away handles from earlier uses.
    if (emitter == 0 || slot >= mSlots.size() || mSlots[slot].handle != emitter)
        return nullptr;
    return &*mSlots[slot].emitter;
}

Emitter* EffectsRuntime::FindEmitter(EmitterHandle emitter)
{
    return const_cast<Emitter*>(static_cast<const EffectsRuntime*>(this)->FindEmitter(emitter));
}

void EffectsRuntime::SetInterpolationMode(EmitterHandle emitter, bool on)
{
    if (Emitter* e = FindEmitter(emitter))
        e->SetInterpolation(on);
}

bool EffectsRuntime::IsInterpolationMode(EmitterHandle emitter)
{
    const Emitter* e = FindEmitter(emitter);
    return e && e->IsInterpolation();
}

void EffectsRuntime::SetLoopMode(EmitterHandle emitter, int mode)
{
    if (Emitter* e = FindEmitter(emitter))
        e->SetLoop(mode);
}

void EffectsRuntime::SetRandomMode(EmitterHandle emitter, bool on)
{
    if (Emitter* e = FindEmitter(emitter))
        e->SetRandom(on);
}

EmitterHandle EffectsRuntime::DuplicateEmitter(EmitterHandle emitter)
{
    const Emitter* e = FindEmitter(emitter);
    if (e == nullptr)
        return 0;
    // Copied before Add, which may move the table.
    Emitter copy(*e);
    return Add(std::move(copy));
}

// The slot's use count is kept, since Add derives the next handle from it. Unloading twice must
// stop at the first check: a slot queued twice as free would be given to two emitters.
void EffectsRuntime::UnloadEmitter(EmitterHandle emitter)
{
    if (FindEmitter(emitter) == nullptr)
        return;
    const std::uint32_t slot = emitter & kSlotMask;
    mSlots[slot].emitter.reset();
    mSlots[slot].handle = 0;
    mFreeSlots.push_back(slot);
    if (mListEmitter == emitter)
        mListEmitter = 0;
}

bool EffectsRuntime::IsInterval1(EmitterHandle emitter)
{
    const Emitter* e = FindEmitter(emitter);
    return e && e->HasInterval1();
}

bool EffectsRuntime::InInterval(EmitterHandle emitter)
{
    const Emitter* e = FindEmitter(emitter);
    return e && e->InInterval();
}

bool EffectsRuntime::IsInterrupt(EmitterHandle emitter)
{
    const Emitter* e = FindEmitter(emitter);
    return e && e->IsInterrupt();
}

// The speed and the last argument are ignored: the jump is immediate. The emitter restarts with
// its clock at the end of the delay, so even an update of 0 ms reaches the first burst.
void EffectsRuntime::EmitterToInterval1(EmitterHandle emitter, float, const char*)
{
    if (Emitter* e = FindEmitter(emitter))
        e->ToInterval1();
}

// An interrupt set earlier stays in force, as do the loop mode and the position.
void EffectsRuntime::Restart(EmitterHandle emitter)
{
    if (Emitter* e = FindEmitter(emitter))
        e->Restart();
}

void EffectsRuntime::SetInterrupt(EmitterHandle emitter, bool on)
{
    if (Emitter* e = FindEmitter(emitter))
        e->SetInterrupt(on);
}

// Drops the live particles at once, whereas an interrupted emitter lets them live out. Updates
// then return false until a restart.
void EffectsRuntime::Stop(EmitterHandle emitter)
{
    if (Emitter* e = FindEmitter(emitter))
        e->Stop();
}

double EffectsRuntime::GetUpdateTime(EmitterHandle emitter)
{
    const Emitter* e = FindEmitter(emitter);
    return e ? e->Definition().step : 0.0;
}

bool EffectsRuntime::Update(EmitterHandle emitter, double milliseconds)
{
    Emitter* e = FindEmitter(emitter);
    return e && e->Update(milliseconds);
}

// With interpolation the effect follows real time: 0.016 seconds advance it by 16 ms. Without it
// each call advances one fixed step of the definition, whatever the seconds, so the effect's speed
// follows the call rate.
bool EffectsRuntime::UpdateByFrame(EmitterHandle emitter, double seconds)
{
    // One look-up instead of three.
    Emitter* e = FindEmitter(emitter);
    return e && e->Update(e->IsInterpolation() ? seconds * 1000.0 : e->Definition().step);
}

void EffectsRuntime::GetEmitterPosition(EmitterHandle emitter, float* xy)
{
    if (!xy)
        return;
    if (const Emitter* e = FindEmitter(emitter))
        e->GetPosition(xy);
    else
        xy[0] = xy[1] = 0.0f;
}

// Live particles are shifted along only for types that follow the emitter; those of other types
// stay where they are.
void EffectsRuntime::SetEmitterPosition(EmitterHandle emitter, const float* xy)
{
    Emitter* e = FindEmitter(emitter);
    if (e && xy)
        e->SetPosition(xy);
}

void EffectsRuntime::SetEmitterPositionMode(EmitterHandle emitter, bool moveParticles)
{
    if (Emitter* e = FindEmitter(emitter))
        e->SetPositionMode(moveParticles);
}

void EffectsRuntime::SetEmitterDirection(EmitterHandle emitter, const float* degrees)
{
    Emitter* e = FindEmitter(emitter);
    if (e && degrees)
        e->SetDirection(*degrees);
}

void EffectsRuntime::CreateFirstRenderedParticlesList(EmitterHandle emitter, RenderedList* list)
{
    if (!list)
        return;
    list->emitter = emitter;
    list->next = 0;
    CreateNextRenderedParticlesList(list);
}

// With particle counts 0, 5, 0, 3 in four groups, the first call gives 5 and sets next to 2, the
// second gives 3 and sets next to 4, and the third gives 0.
void EffectsRuntime::CreateNextRenderedParticlesList(RenderedList* list)
{
    if (!list)
        return;
    // Cleared before the look-up, so that an unknown emitter or the end of the walk leaves an
    // empty list and no list for the vertex calls.
    list->count = 0;
    list->atlas = 0;
    list->intense = false;
    mListEmitter = 0;
    const Emitter* e = FindEmitter(list->emitter);
    if (!e)
        return;
    const EmitterDefinition& def = e->Definition();
    // Lists without particles are passed over: a count of 0 ends the walk.
    for (std::uint32_t g = list->next; g < def.groupCount; ++g) {
        const std::uint32_t n = e->CountInGroup(g);
        if (n == 0)
            continue;
        // A group with particles has at least one type, so front() exists. Its first type supplies
        // the atlas and blending flag for the whole list.
        const ParticleTypeDefinition& first = def.types[def.groupTypes[g].front()];
        list->atlas = first.atlas;
        list->intense = first.intense;
        list->count = n;
        list->next = g + 1;
        mListEmitter = list->emitter;
        mListGroup = g;
        mListPlace = 0;
        mListIndex = 0;
        return;
    }
    list->next = def.groupCount;
}

void EffectsRuntime::GetNextParticleVertexes(ParticleVertexes* vertexes)
{
    if (!vertexes)
        return;
    const Emitter* e = FindEmitter(mListEmitter);
    if (e && e->NextInGroup(mListGroup, mListPlace, mListIndex, vertexes))
        return;
    *vertexes = ParticleVertexes{};
}

// Continues from the same place as GetNextParticleVertexes and moves it on. Asking for 8 with 5
// particles left fills 5 and sets the other 3 to default values, so the array needs room for the
// full count.
void EffectsRuntime::FillNextParticleVertexes(ParticleVertexes* vertexes, std::uint32_t count)
{
    if (!vertexes)
        return;
    // The emitter looked up once for the whole run.
    std::uint32_t filled = 0;
    if (const Emitter* e = FindEmitter(mListEmitter))
        filled = e->FillFromGroup(mListGroup, mListPlace, mListIndex, vertexes, count);
    for (; filled < count; ++filled)
        vertexes[filled] = ParticleVertexes{};
}

void EffectsRuntime::Prefetch(EmitterHandle emitter, bool contents)
{
    // First the slot, whose emitter lies in it: asked for without reading
    // it. Then, once it is at hand, the emitter's lists.
    if (!contents) {
        const std::size_t slot = emitter & kSlotMask;
        // Only the range is checked, as comparing the handle would read the slot and wait for the
        // very load this is meant to start early.
        if (slot < mSlots.size())
            base::PrefetchRange(&mSlots[slot], sizeof(Slot));
        return;
    }
    if (const Emitter* e = FindEmitter(emitter))
        e->Prefetch();
}

std::uint32_t EffectsRuntime::LiveParticles(EmitterHandle emitter) const
{
    const Emitter* e = FindEmitter(emitter);
    return e ? e->LiveCount() : 0;
}

} // namespace particles

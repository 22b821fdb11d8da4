#pragma once
// Our particle runtime: effects files in our XML format
// (docs/particle-effects.md), emitters simulated by particles::Emitter.
#include "particles/EffectDefinition.h"
#include "particles/Emitter.h"
#include "particles/Runtime.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace particles {

class EffectsRuntime : public Runtime
{
public:
    // The process-wide runtime behind particles::GetRuntime().
    static EffectsRuntime& Instance();

    EffectsRuntime() = default;
    EffectsRuntime(const EffectsRuntime&) = delete;
    EffectsRuntime& operator=(const EffectsRuntime&) = delete;

    FileHandle OpenFileInMemory(const void* data) override;
    int SetCurrentFolder(FileHandle file, const char* folder) override;
    const char* FindFirst(FileHandle file, FindRecord* record, int mode) override;
    const char* FindNext(FileHandle file, FindRecord* record) override;
    EmitterHandle LoadEmitter(FileHandle file, const char* name) override;
    const char* GetFileName(FileHandle file) override;
    bool HasTextures(FileHandle file) override;
    int GetStaticAtlasCount(FileHandle file) override;
    int GetStaticAtlas(FileHandle file, int index, StaticAtlas* atlas) override;

    void SetInterpolationMode(EmitterHandle emitter, bool on) override;
    bool IsInterpolationMode(EmitterHandle emitter) override;
    void SetLoopMode(EmitterHandle emitter, int mode) override;
    void SetRandomMode(EmitterHandle emitter, bool on) override;
    EmitterHandle DuplicateEmitter(EmitterHandle emitter) override;
    void UnloadEmitter(EmitterHandle emitter) override;
    bool IsInterval1(EmitterHandle emitter) override;
    bool InInterval(EmitterHandle emitter) override;
    bool IsInterrupt(EmitterHandle emitter) override;
    void EmitterToInterval1(EmitterHandle emitter, float speed, const char* reserved) override;
    void Restart(EmitterHandle emitter) override;
    void SetInterrupt(EmitterHandle emitter, bool on) override;
    void Stop(EmitterHandle emitter) override;
    double GetUpdateTime(EmitterHandle emitter) override;
    bool Update(EmitterHandle emitter, double milliseconds) override;
    bool UpdateByFrame(EmitterHandle emitter, double seconds) override;
    // An emitter's calls touch that emitter alone; the handle table is only
    // read by them.
    bool EmittersSideBySide() const override { return true; }
    void GetEmitterPosition(EmitterHandle emitter, float* xy) override;
    void SetEmitterPosition(EmitterHandle emitter, const float* xy) override;
    void SetEmitterPositionMode(EmitterHandle emitter, bool moveParticles) override;
    void SetEmitterDirection(EmitterHandle emitter, const float* degrees) override;
    void CreateFirstRenderedParticlesList(EmitterHandle emitter, RenderedList* list) override;
    void CreateNextRenderedParticlesList(RenderedList* list) override;
    void GetNextParticleVertexes(ParticleVertexes* vertexes) override;
    void FillNextParticleVertexes(ParticleVertexes* vertexes, std::uint32_t count) override;
    void Prefetch(EmitterHandle emitter, bool contents) override;

    // Live particles of an emitter (0 for an unknown handle).
    std::uint32_t LiveParticles(EmitterHandle emitter) const;

private:
    struct OpenFile
    {
        std::unique_ptr<EffectsFile> file;
        std::uint32_t current = 0; // folder the find calls enumerate
    };

    OpenFile* FindFile(FileHandle file);
    // Null for 0, an unloaded or an unknown handle. Valid until the next Add.
    Emitter* FindEmitter(EmitterHandle emitter);
    const Emitter* FindEmitter(EmitterHandle emitter) const;
    EmitterHandle Add(Emitter&& emitter);
    const char* Entry(const OpenFile& file, FindRecord* record);

    std::vector<OpenFile> mFiles; // handle = index + 1
    // Emitters are looked up by handle several times per update, thousands
    // of them a frame: a handle's low bits are its slot in a table, its high
    // bits count the slot's uses, so that an unloaded handle reaches no later
    // emitter of its slot until the slot has been used kMaxUses times more.
    // Freed slots are used again oldest first, which spreads the uses over
    // all slots. The emitters live in the table itself: an update that
    // starts from a handle then waits on one load less (the effects of a
    // busy level are thousands of such updates a frame, mostly out of the
    // cache).
    static constexpr unsigned kSlotBits = 18;
    static constexpr EmitterHandle kSlotMask = (EmitterHandle(1) << kSlotBits) - 1;
    static constexpr EmitterHandle kMaxUses = ~EmitterHandle(0) >> kSlotBits;
    struct Slot
    {
        EmitterHandle handle = 0; // 0 while free
        EmitterHandle uses = 0;
        std::optional<Emitter> emitter;
    };
    std::vector<Slot> mSlots;
    std::deque<std::uint32_t> mFreeSlots;
    // The list that GetNextParticleVertexes walks.
    EmitterHandle mListEmitter = 0;
    std::uint32_t mListGroup = 0;
    std::uint32_t mListPlace = 0;
    std::uint32_t mListIndex = 0;
};

} // namespace particles

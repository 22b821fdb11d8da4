#pragma once
// Handles, constants and callback types of our audio back end (AudioDevice).
// The numeric values are the ones the sound system passes.
#include <cstdint>

namespace sound {

// Samples, channels, streams and syncs; 0 is never valid, and a handle is
// never reused while the process runs.
using Handle = std::uint32_t;

// Init's device: the default output device, or no device at all (the mixer
// then runs only when AudioDevice::Mix is called, as tests do).
constexpr int kDefaultDevice = -1;
constexpr int kNoOutputDevice = 0;

// Channel attributes.
constexpr unsigned kAttribVolume = 2; // 0..1
constexpr unsigned kAttribPan = 3;    // -1 left .. 1 right

// Sync types; the mix-time flag is accepted, every sync is delivered by Poll.
constexpr unsigned kSyncEnd = 2;
constexpr unsigned kSyncSlide = 5;
constexpr unsigned kSyncMixTime = 0x40000000;

// ChannelIsActive.
constexpr unsigned kActiveStopped = 0;
constexpr unsigned kActivePlaying = 1;
constexpr unsigned kActiveStalled = 2; // a stream waiting for data
constexpr unsigned kActivePaused = 3;

// What a decode that still gave frames found wrong with its data: the caller
// that knows the file names it.
enum class SampleDamage
{
    None,
    CutShort, // the data ends before its stream does; decoded as far as it goes
    Damaged,  // pages in it were passed over; the rest decoded
};

// How the log says it, after the file's name; null for None.
inline const wchar_t* DamageSaid(SampleDamage damage)
{
    switch (damage) {
    case SampleDamage::CutShort: return L"is cut short: it plays as far as it decodes";
    case SampleDamage::Damaged: return L"is damaged: the parts that do not decode are passed over";
    default: return nullptr;
    }
}

// StreamCreateFileUser's file systems.
constexpr unsigned kStreamFileNoBuffer = 0;
constexpr unsigned kStreamFileBuffer = 1;

// Called on the main thread, from AudioDevice::Poll. data: 0 for an end, the
// attribute for a slide.
using SyncProc = void (*)(Handle sync, Handle channel, std::uint32_t data, void* user);

// The only way a stream reaches its bytes. Every procedure runs on the main
// thread, inside an AudioDevice call.
struct FileProcs
{
    void (*close)(void* user);
    std::uint64_t (*length)(void* user);
    std::uint32_t (*read)(void* buffer, std::uint32_t length, void* user);
    bool (*seek)(std::uint64_t offset, void* user); // from the start; true on success
};

} // namespace sound

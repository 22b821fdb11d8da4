/*
 * Plays samples and decoded music through one mixer. The main thread creates samples, channels and
 * streams and changes them under mLock; the audio thread enters through SdlCallback into Mix,
 * which adds up the playing channels under the same lock. Samples are decoded whole when loaded,
 * while a stream's decoder fills a ring that Mix drains, so Poll has to keep running for music to
 * go on. Ends and finished slides are only queued while the lock is held, and Poll calls their
 * procedures later without it. mLock is not recursive, so code that reaches user procedures or
 * other locking methods must release it first.
 */
#include "sound/AudioDevice.h"

#include "sound/AudioDecoder.h"
#include "sound/SampleDecodeAhead.h"

#include "base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sound {

namespace {

// A caller's maximum of 0 is raised to this, so a loaded sample can be given at least one channel.
constexpr std::uint32_t kMinChannelsPerSample = 1;

// Interleaved stereo whose two sides are the same frame for frame (the
// decoders give a mono file so) becomes one value a frame, in place and
// without spare capacity; 1, or 2 when the sides differ somewhere.
unsigned FoldToMono(std::vector<float>& stereo)
{
    // The comparison finishes before anything is written, so a buffer that turns out to be real
    // stereo is returned with its frames untouched.
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i)
        if (stereo[2 * i] != stereo[2 * i + 1]) {
            stereo.shrink_to_fit();
            return 2;
        }
    // Going forwards in place works because the write index never passes the read index: frame 3
    // is read from 6 and written to 3.
    for (std::size_t i = 0; i < frames; ++i)
        stereo[i] = stereo[2 * i];
    stereo.resize(frames);
    stereo.shrink_to_fit();
    return 1;
}

void LogNoDevice(const char* reason)
{
    // Once per process: a machine without sound stays silent, not noisy.
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    const std::string text = reason && *reason ? reason : "unknown error";
    LOG_LINE(L"Audio: no output device (%s); sound is off.\n") % std::wstring(text.begin(), text.end());
}

// NaN needs its own branch because std::clamp would hand it through. The result is 0 for both
// ranges used here: lo itself for a volume (0..1), and the centre for a pan (-1..1).
float Clamp(float v, float lo, float hi)
{
    if (!(v == v))
        return lo < 0.0f ? 0.0f : lo; // NaN: silence, centre
    return std::clamp(v, lo, hi);
}

void SdlCallback(void* device, Uint8* stream, int length)
{
    // SDL gives the length in bytes; a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    const auto frames = static_cast<std::uint32_t>(length / static_cast<int>(kOutputChannels * sizeof(float)));
    static_cast<AudioDevice*>(device)->Mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace

AudioDevice& AudioDevice::Instance()
{
    // Never destroyed: the sound singleton still calls in while the exit
    // sequence deletes it. The output closes at exit, before that, and every
    // later call is a quiet no-op.
    static AudioDevice* device = [] {
        auto* created = new AudioDevice;
        std::atexit([] { Instance().Free(); });
        return created;
    }();
    return *device;
}

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice()
{
    Free();
}

bool AudioDevice::Init(int device, unsigned frequency, unsigned)
{
    // A device that is already open is not opened again: call Free first to change the frequency.
    if (mOpen || frequency == 0)
        return false;
    // Opens the mixer without touching SDL. mDevice stays 0, so Free has no SDL device to close,
    // and time passes only when someone calls Mix.
    if (device == kNoOutputDevice) {
        std::lock_guard<std::mutex> lock(mLock);
        mOpen = true;
        mPaused = false;
        mFrequency = frequency;
        return true;
    }
    if (device != kDefaultDevice)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogNoDevice(SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(frequency);
    want.format = AUDIO_F32SYS;
    want.channels = kOutputChannels;
    want.samples = kDeviceBufferFrames;
    want.callback = SdlCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the hardware takes; the mixer keeps its format.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        LogNoDevice(SDL_GetError());
        // Balances the SDL_InitSubSystem above; SDL counts these calls, and Free gives back the
        // one of a successful open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mLock);
        mOpen = true;
        mPaused = false;
        mFrequency = frequency;
        mDevice = id;
    }
    // SDL opens a device paused, so the callback first runs after the state above is set.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

// The SDL device goes first and with mLock not held: closing waits for a running callback, which
// may itself be waiting for that lock. The decoders are detached from the user's procedures before
// they are destroyed. mLastHandle is kept, so handles from before Free do not match anything made
// after a new Init.
void AudioDevice::Free()
{
    if (mDevice) {
        // Waits for the audio thread to leave Mix.
        SDL_CloseAudioDevice(mDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mDevice = 0;
    }
    for (auto& entry : mDecoders)
        entry.second.decoder->DropUser();
    mDecoders.clear();
    std::lock_guard<std::mutex> lock(mLock);
    mSamples.clear();
    mChannels.clear();
    mPending.clear();
    mOpen = false;
    mPaused = false;
    mFrequency = 0;
}

bool AudioDevice::SetConfig(unsigned, unsigned)
{
    return mOpen;
}

// The global pause is separate from the channels' states: they stay playing while Mix leaves them
// where they are, and go on from there.
bool AudioDevice::Start()
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mOpen)
        return false;
    mPaused = false;
    return true;
}

bool AudioDevice::Pause()
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mOpen)
        return false;
    mPaused = true;
    return true;
}

// Call with mLock held. One counter serves samples, channels, streams and syncs, and 0 is skipped
// on wrapping because it means failure.
Handle AudioDevice::NewHandle()
{
    if (++mLastHandle == 0)
        ++mLastHandle;
    return mLastHandle;
}

// Call with mLock held, and use the pointer only while it stays held. Other insertions into the
// map do not move a channel, but erasing it leaves the pointer dangling.
AudioDevice::Channel* AudioDevice::FindChannel(Handle channel)
{
    auto it = mChannels.find(channel);
    return it == mChannels.end() ? nullptr : &it->second;
}

Handle AudioDevice::SampleLoad(bool memory, const void* data, std::uint64_t offset, std::uint32_t length,
                               std::uint32_t maxChannels, std::uint32_t, SampleDamage* damage)
{
    if (damage)
        *damage = SampleDamage::None;
    if (!mOpen || !memory || !data || length == 0)
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data) + offset;
    // Decoding happens before the lock is taken, so a long file does not hold up the mixer. Frames
    // are requested at mFrequency because MixChannel steps one pcm frame for each output frame.
    std::vector<float> stereo;
    // A result decoded ahead is used when Take delivers one; only otherwise is the file decoded
    // here.
    if (!SampleDecodeAhead::Take(bytes, length, mFrequency, stereo, damage) &&
        !DecodeSample(bytes, length, mFrequency, stereo, damage))
        return 0;
    const unsigned channels = FoldToMono(stereo);
    auto pcm = std::make_shared<const std::vector<float>>(std::move(stereo));
    std::lock_guard<std::mutex> lock(mLock);
    const Handle h = NewHandle();
    Sample& s = mSamples[h];
    s.pcm = std::move(pcm);
    s.pcmChannels = channels;
    s.maxChannels = std::max(maxChannels, kMinChannelsPerSample);
    return h;
}

bool AudioDevice::SampleFree(Handle sample)
{
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mSamples.find(sample);
    if (it == mSamples.end())
        return false;
    // The channels go with their syncs. Notifications already queued for them stay in mPending,
    // and Poll drops them when it no longer finds the channel.
    for (Handle c : it->second.channels)
        mChannels.erase(c);
    mSamples.erase(it);
    return true;
}

Handle AudioDevice::SampleGetChannel(Handle sample, bool)
{
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mSamples.find(sample);
    // Stopped channels count too: a place is freed by ChannelFree, not by the end of the sound.
    if (it == mSamples.end() || it->second.channels.size() >= it->second.maxChannels)
        return 0;
    const Handle h = NewHandle();
    Channel& c = mChannels[h];
    c.sample = sample;
    // The channel shares the sample's frames instead of copying them, with its own position,
    // volume and pan.
    c.pcm = it->second.pcm;
    c.pcmChannels = it->second.pcmChannels;
    it->second.channels.push_back(h);
    return h;
}

bool AudioDevice::ChannelFree(Handle channel)
{
    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(channel);
    // A stream is refused because its decoder in mDecoders has to go as well, which StreamFree
    // takes care of.
    if (!c || c->stream)
        return false;
    auto it = mSamples.find(c->sample);
    if (it != mSamples.end()) {
        auto& list = it->second.channels;
        list.erase(std::remove(list.begin(), list.end(), channel), list.end());
    }
    mChannels.erase(channel);
    return true;
}

// The lock is dropped between the two lookups because RestartStream takes it itself and can reach
// the user's file procedures. The channel is therefore looked up afresh before its state changes.
bool AudioDevice::ChannelPlay(Handle channel, bool restart)
{
    bool stream = false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        Channel* c = FindChannel(channel);
        if (!c)
            return false;
        stream = c->stream;
    }
    if (stream && restart && !RestartStream(channel))
        return false;
    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(channel);
    if (!c)
        return false;
    // A paused sample keeps its position unless restart is set; a stopped one begins at 0. A
    // stream's place is its ring, which only RestartStream rewinds.
    if (!c->stream && (restart || c->state == kActiveStopped))
        c->position = 0;
    c->state = kActivePlaying;
    return true;
}

bool AudioDevice::ChannelStop(Handle channel)
{
    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(channel);
    if (!c)
        return false;
    // A slide cut off by stopping still jumps to its target and queues its slide syncs. No end
    // sync is queued, as the channel did not reach its end.
    if (c->slide.active)
        EndSlide(channel, *c);
    c->state = kActiveStopped;
    c->position = 0;
    return true;
}

bool AudioDevice::ChannelPause(Handle channel)
{
    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(channel);
    if (!c || c->state != kActivePlaying)
        return false;
    c->state = kActivePaused;
    return true;
}

unsigned AudioDevice::ChannelIsActive(Handle channel)
{
    std::lock_guard<std::mutex> lock(mLock);
    const Channel* c = FindChannel(channel);
    if (!c)
        return kActiveStopped;
    // Stalled is worked out here and never stored: the state stays playing, so the mixer picks the
    // stream up once frames arrive.
    if (c->state == kActivePlaying && c->stream && c->ringCount == 0 && !c->decodeEnded)
        return kActiveStalled;
    return c->state;
}

bool AudioDevice::ChannelSetAttribute(Handle channel, unsigned attribute, float value)
{
    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(channel);
    if (!c)
        return false;
    if (attribute == kAttribVolume) {
        c->volume = Clamp(value, 0.0f, 1.0f);
        c->slide.active = false;
        return true;
    }
    if (attribute == kAttribPan) {
        c->pan = Clamp(value, -1.0f, 1.0f);
        return true;
    }
    return false;
}

bool AudioDevice::ChannelPlayAtVolume(Handle channel, float volume)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        Channel* c = FindChannel(channel);
        if (!c)
            return false;
        c->volume = Clamp(volume, 0.0f, 1.0f);
        c->slide.active = false;
        if (!c->stream) {
            c->position = 0;
            c->state = kActivePlaying;
            return true;
        }
    }
    // A stream restarts outside the lock.
    return ChannelPlay(channel, true);
}

bool AudioDevice::ChannelGetAttribute(Handle channel, unsigned attribute, float* value)
{
    std::lock_guard<std::mutex> lock(mLock);
    const Channel* c = FindChannel(channel);
    if (!c || !value)
        return false;
    if (attribute == kAttribVolume) {
        *value = c->volume;
        return true;
    }
    if (attribute == kAttribPan) {
        *value = c->pan;
        return true;
    }
    return false;
}

bool AudioDevice::ChannelSlideAttribute(Handle channel, unsigned attribute, float value, std::uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(channel);
    if (!c || attribute != kAttribVolume)
        return false;
    Slide& s = c->slide;
    s.active = true;
    // The new slide starts from the current volume, so replacing one under way makes no jump; the
    // replaced slide queues no sync.
    s.from = c->volume;
    s.to = Clamp(value, 0.0f, 1.0f);
    // Widened before multiplying, as 100000 ms at 48000 Hz passes 32 bits. 500 ms at 44100 Hz
    // gives 22050 frames.
    s.total = static_cast<std::uint64_t>(milliseconds) * mFrequency / 1000;
    s.done = 0;
    // A slide shorter than one frame ends here, which also keeps MixChannel from dividing by a
    // zero total.
    if (s.total == 0)
        EndSlide(channel, *c);
    return true;
}

Handle AudioDevice::ChannelSetSync(Handle channel, unsigned type, std::uint64_t, SyncProc proc, void* user)
{
    // The mix-time flag is taken off so that QueueSyncs can compare plain types: 0x40000002 is
    // stored as 2.
    const unsigned kind = type & ~kSyncMixTime;
    if (!proc || (kind != kSyncEnd && kind != kSyncSlide))
        return 0;
    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(channel);
    if (!c)
        return 0;
    const Handle h = NewHandle();
    c->syncs.push_back({h, kind, proc, user});
    return h;
}

bool AudioDevice::ChannelRemoveSync(Handle channel, Handle sync)
{
    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(channel);
    if (!c)
        return false;
    auto it = std::find_if(c->syncs.begin(), c->syncs.end(), [sync](const Sync& s) { return s.handle == sync; });
    if (it == c->syncs.end())
        return false;
    // A notification already queued for this sync needs no removal: Poll looks for the handle and
    // skips it.
    c->syncs.erase(it);
    return true;
}

Handle AudioDevice::StreamCreateFileUser(unsigned system, unsigned, const FileProcs* procs, void* user)
{
    if (!mOpen || !procs || (system != kStreamFileNoBuffer && system != kStreamFileBuffer))
        return 0;
    std::unique_ptr<VorbisStream> decoder = VorbisStream::Open(*procs, user, mFrequency);
    if (!decoder)
        return 0;
    Handle h = 0;
    {
        std::lock_guard<std::mutex> lock(mLock);
        h = NewHandle();
        Channel& c = mChannels[h];
        c.stream = true;
        // Two floats a frame: 2 seconds at 44100 Hz make 176400 floats, or 88200 frames.
        c.ring.assign(2 * static_cast<std::size_t>(kStreamBufferSeconds) * mFrequency, 0.0f);
    }
    mDecoders[h].decoder = std::move(decoder);
    // Filled once before returning, so that a stream can sound without waiting for the first Poll.
    FillStream(h);
    return h;
}

bool AudioDevice::StreamFree(Handle stream)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        Channel* c = FindChannel(stream);
        if (!c || !c->stream)
            return false;
        // The channel goes first, under the lock, so the mixer is finished with it before the
        // decoder is destroyed.
        mChannels.erase(stream);
    }
    // Outside the lock: closing calls the user's close procedure.
    mDecoders.erase(stream);
    return true;
}

SampleDamage AudioDevice::StreamDamage(Handle stream) const
{
    const auto it = mDecoders.find(stream);
    return it != mDecoders.end() ? it->second.decoder->Damage() : SampleDamage::None;
}

// Tops the ring up in two locked steps with the decoding between them. Meanwhile the mixer can
// only take frames out, so the space measured first is still there afterwards. With 8200 frames
// free and 200 carried over, 8000 more are requested.
void AudioDevice::FillStream(Handle stream)
{
    auto it = mDecoders.find(stream);
    if (it == mDecoders.end())
        return;
    StreamSource& source = it->second;
    std::size_t space = 0;
    {
        std::lock_guard<std::mutex> lock(mLock);
        const Channel* c = FindChannel(stream);
        if (!c)
            return;
        space = c->ring.size() / 2 - c->ringCount;
    }
    // Decoding runs outside the lock, so the mixer never waits for the file.
    const std::size_t carried = source.carry.size() / 2;
    if (!source.done && carried < space)
        source.done = !source.decoder->Decode(space - carried, source.carry);

    std::lock_guard<std::mutex> lock(mLock);
    Channel* c = FindChannel(stream);
    if (!c)
        return;
    const std::size_t capacity = c->ring.size() / 2;
    const std::size_t n = std::min(source.carry.size() / 2, capacity - c->ringCount);
    for (std::size_t i = 0; i < n; ++i) {
        // Writing starts behind the last waiting frame and wraps: with a capacity of 88200,
        // ringRead 88000 and ringCount 500, the first new frame goes to 300.
        const std::size_t at = (c->ringRead + c->ringCount + i) % capacity;
        c->ring[2 * at] = source.carry[2 * i];
        c->ring[2 * at + 1] = source.carry[2 * i + 1];
    }
    c->ringCount += n;
    source.carry.erase(source.carry.begin(), source.carry.begin() + static_cast<std::ptrdiff_t>(2 * n));
    // The end is passed on only once the carry is empty too; otherwise the mixer could end the
    // channel with the last frames still unheard.
    c->decodeEnded = source.done && source.carry.empty();
}

bool AudioDevice::RestartStream(Handle stream)
{
    auto it = mDecoders.find(stream);
    if (it == mDecoders.end())
        return false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        Channel* c = FindChannel(stream);
        if (!c)
            return false;
        // Still at its first frame: nothing to decode again.
        if (c->played == 0)
            return true;
        // Stopped so that the mixer leaves the old ring alone during the rewind; ChannelPlay sets
        // it playing again after success.
        c->state = kActiveStopped;
    }
    StreamSource& source = it->second;
    if (!source.decoder->Rewind())
        return false;
    // Frames carried over from the old place would otherwise be heard before the beginning.
    source.carry.clear();
    source.done = false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        Channel* c = FindChannel(stream);
        if (!c)
            return false;
        c->ringRead = 0;
        c->ringCount = 0;
        c->decodeEnded = false;
        c->played = 0;
    }
    FillStream(stream);
    return true;
}

// Call with mLock held. Handles are queued, not procedures, so a sync can still be removed before
// Poll delivers it.
void AudioDevice::QueueSyncs(Handle handle, Channel& channel, unsigned type, std::uint32_t data)
{
    for (const Sync& s : channel.syncs)
        if (s.type == type)
            mPending.push_back({s.handle, handle, data});
}

void AudioDevice::EndSlide(Handle handle, Channel& channel)
{
    channel.volume = channel.slide.to;
    channel.slide.active = false;
    QueueSyncs(handle, channel, kSyncSlide, kAttribVolume);
}

// The slide is ended before the end syncs are queued, so Poll delivers slide syncs first.
void AudioDevice::EndChannel(Handle handle, Channel& channel)
{
    channel.state = kActiveStopped;
    channel.position = 0;
    if (channel.slide.active)
        EndSlide(handle, channel);
    QueueSyncs(handle, channel, kSyncEnd, 0);
}

void AudioDevice::MixChannel(Handle handle, Channel& c, float* out, std::uint32_t frames)
{
    // Pan only lowers the far side: 0.5 gives left 0.5 and right 1, and the centre leaves both at
    // full level.
    const float panLeft = c.pan > 0.0f ? 1.0f - c.pan : 1.0f;
    const float panRight = c.pan < 0.0f ? 1.0f + c.pan : 1.0f;
    const std::size_t capacity = c.ring.size() / 2;
    for (std::uint32_t f = 0; f < frames; ++f) {
        float left = 0.0f;
        float right = 0.0f;
        if (!c.stream) {
            // The end is noticed on the frame after the last, so a sound that exactly fills the
            // buffer ends in the next Mix.
            if (!c.pcm || c.position >= c.pcm->size() / c.pcmChannels) {
                EndChannel(handle, c);
                return;
            }
            if (c.pcmChannels == 1) {
                left = right = (*c.pcm)[c.position];
            } else {
                left = (*c.pcm)[2 * c.position];
                right = (*c.pcm)[2 * c.position + 1];
            }
            ++c.position;
        } else if (c.ringCount > 0) {
            left = c.ring[2 * c.ringRead];
            right = c.ring[2 * c.ringRead + 1];
            c.ringRead = (c.ringRead + 1) % capacity;
            --c.ringCount;
            ++c.played;
        } else if (c.decodeEnded) {
            EndChannel(handle, c);
            return;
        } // else stalled: silence until Poll decodes more; time still passes
        if (c.slide.active) {
            Slide& s = c.slide;
            ++s.done;
            // Computed from the start each time, so rounding does not build up: 1 to 0 over 4
            // frames gives 0.75, 0.5, 0.25, 0.
            c.volume = s.from + (s.to - s.from) * static_cast<float>(static_cast<double>(s.done) / s.total);
            if (s.done >= s.total)
                EndSlide(handle, c);
        }
        out[2 * f] += left * c.volume * panLeft;
        out[2 * f + 1] += right * c.volume * panRight;
    }
}

void AudioDevice::Mix(float* out, std::uint32_t frames)
{
    // Cleared before the early return, since a closed or paused device must still hand over
    // silence and channels add to what is there.
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    std::lock_guard<std::mutex> lock(mLock);
    if (!mOpen || mPaused)
        return;
    for (auto& entry : mChannels)
        if (entry.second.state == kActivePlaying)
            MixChannel(entry.first, entry.second, out, frames);
    // Limited after adding up: two channels at 0.8 and 0.7 make 1.5, which goes out as 1.
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(frames); ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioDevice::Poll()
{
    // The handles are copied because decoding calls user procedures, which could change mDecoders
    // during the loop.
    std::vector<Handle> streams;
    streams.reserve(mDecoders.size());
    for (const auto& entry : mDecoders)
        streams.push_back(entry.first);
    for (Handle h : streams)
        FillStream(h);

    if (mDispatching)
        return;
    mDispatching = true;
    std::vector<Pending> due;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Taking the whole queue leaves events raised by these procedures for a later Poll.
        due.swap(mPending);
    }
    for (const Pending& p : due) {
        SyncProc proc = nullptr;
        void* user = nullptr;
        {
            std::lock_guard<std::mutex> lock(mLock);
            if (const Channel* c = FindChannel(p.channel))
                for (const Sync& s : c->syncs)
                    if (s.handle == p.sync) {
                        proc = s.proc;
                        user = s.user;
                    }
        }
        // Outside the lock: the procedure may call back into the device.
        if (proc)
            proc(p.sync, p.channel, p.data, user);
    }
    mDispatching = false;
}

} // namespace sound

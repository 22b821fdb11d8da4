/*
 * Turns Ogg Vorbis and WAV data into stereo floats at a requested rate. DecodeSample picks a
 * decoder by the leading bytes and converts everything at once; VorbisStream does the Vorbis work
 * in steps, reading through user procedures. Both reduce the channels to a left and right pair,
 * push them through an AudioResampler and call its Finish after the last Push. OggEnding walks the
 * raw pages separately to judge whether the data is complete. A stream's callbacks share State,
 * and its page walk moves the same file the decoder reads, so Open has to restore the position.
 */
#include "sound/AudioDecoder.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

namespace sound {

namespace {

constexpr int kVorbisReadFrames = 1024; // frames asked of one ov_read_float
constexpr int kWavRightOfMany = 1;      // WAV order: front left, front right, ...

// Vorbis puts the centre second for 3, 5 and more channels.
int VorbisRightChannel(int channels)
{
    // Mono uses channel 0 for both sides.
    if (channels <= 1)
        return 0;
    // Four channels are front left, front right, rear left, rear right, so the right one is at 1
    // there as in plain stereo.
    return (channels == 2 || channels == 4) ? 1 : 2;
}

// A read cursor over bytes it does not own. Reading and seeking keep pos <= size, so size - pos
// cannot wrap.
struct MemoryFile
{
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

// Follows fread: whole items are copied and counted. With 10 bytes left and a size of 4, it
// returns 2 and moves pos by 8.
std::size_t MemoryRead(void* ptr, std::size_t size, std::size_t nmemb, void* source)
{
    auto* m = static_cast<MemoryFile*>(source);
    if (size == 0)
        return 0;
    const std::size_t n = std::min(nmemb, (m->size - m->pos) / size);
    std::memcpy(ptr, m->data + m->pos, n * size);
    m->pos += n * size;
    return n;
}

// SEEK_SET keeps base 0. The position just past the last byte is allowed, as vorbisfile seeks
// there to learn the length; a refused seek leaves pos unchanged.
int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(m->pos);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(m->size);
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(m->size))
        return -1;
    m->pos = static_cast<std::size_t>(target);
    return 0;
}

long MemoryTell(void* source)
{
    return static_cast<long>(static_cast<MemoryFile*>(source)->pos);
}

// Appends `frames` frames of `channels` planar channels as stereo.
void PlanarToStereo(float** pcm, int channels, int right, long frames, std::vector<float>& out)
{
    // Channels other than the chosen two are dropped, not mixed in.
    for (long i = 0; i < frames; ++i) {
        out.push_back(pcm[0][i]);
        out.push_back(pcm[right][i]);
    }
    (void)channels;
}

bool RateAccepted(long rate)
{
    // The limits are cast to long so that a negative rate compares as negative and is refused.
    return rate >= long(kMinSourceRate) && rate <= long(kMaxSourceRate);
}

// RIFF: "RIFF", size, "WAVE", then chunks of a 4-byte id, a 32-bit
// little-endian length and the data, padded to an even length.
constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;

// SDL allocates a chunk's stated length before it reads the chunk, so a cut
// or damaged file could claim gigabytes. Returns the file with its last
// chunk's length cut to the bytes there are (SDL then takes the part that
// is there, as for any cut file), or empty when nothing needs cutting.
std::vector<unsigned char> WavCutToItsBytes(const unsigned char* data, std::size_t size)
{
    // Needs size >= 12, which DecodeSample has checked; a smaller size would wrap in the
    // subtraction below.
    std::size_t at = kRiffHeaderBytes;
    while (size - at >= kChunkHeaderBytes) {
        const unsigned char* length = data + at + 4;
        // The upper bytes are widened before shifting, as a byte of 0x80 or more shifted by 24
        // would overflow an int.
        const std::size_t stated =
            length[0] | (std::size_t(length[1]) << 8) | (std::size_t(length[2]) << 16) | (std::size_t(length[3]) << 24);
        const std::size_t left = size - at - kChunkHeaderBytes;
        if (stated > left) {
            // Copied because the caller's data is const. A chunk stating 1000 bytes with 200 left
            // gets the length 200; the total size stays the same.
            std::vector<unsigned char> cut(data, data + size);
            for (int i = 0; i < 4; ++i)
                cut[at + 4 + i] = static_cast<unsigned char>(left >> (8 * i));
            return cut;
        }
        // An odd length has a pad byte: 5 bytes of data move on by 8 + 5 + 1 = 14.
        at += kChunkHeaderBytes + stated + (stated & 1);
        // The last pad byte may be absent, putting at one past size; size - at would then wrap.
        if (at > size)
            break;
    }
    return {};
}

// An Ogg page: "OggS", version, flags, granule position (8 bytes), serial
// number, page number, checksum (4 bytes each), the segment count and the
// segment table; its body is the sum of the segments.
constexpr std::size_t kOggPageHeaderBytes = 27;
constexpr std::size_t kOggFlagsAt = 5;
// The last byte of the fixed header: 4 + 1 + 1 + 8 + 4 + 4 + 4 = 26 bytes come before it.
constexpr std::size_t kOggSegmentsAt = 26;
constexpr unsigned char kOggEndOfStream = 0x04;

// Reads up to `n` bytes at `at` into `out`; how many it read.
using ReadAt = std::function<std::size_t(std::uint64_t at, unsigned char* out, std::size_t n)>;

// How Ogg data of `size` bytes ends, by walking its pages: whole when they
// tile the data and the last one ends its stream; cut short when the data
// stops inside a page or after a page that is not the stream's last;
// damaged when bytes that are no page stand between them.
SampleDamage OggEnding(std::uint64_t size, const ReadAt& read)
{
    // Room for the largest header, as the one-byte segment count allows at most 255 table entries.
    unsigned char header[kOggPageHeaderBytes + 255];
    std::uint64_t at = 0;
    bool ended = false;
    while (at < size) {
        const std::uint64_t left = size - at;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof header, left));
        if (read(at, header, want) != want)
            return SampleDamage::CutShort; // the data said to be there is not
        if (left < 4 || std::memcmp(header, "OggS", 4) != 0)
            return SampleDamage::Damaged;
        if (left < kOggPageHeaderBytes)
            return SampleDamage::CutShort;
        const std::size_t segments = header[kOggSegmentsAt];
        if (left - kOggPageHeaderBytes < segments)
            return SampleDamage::CutShort;
        // Header, table and body together: segments of 255, 255 and 10 bytes give 27 + 3 + 520 =
        // 550.
        std::uint64_t page = kOggPageHeaderBytes + segments;
        for (std::size_t i = 0; i < segments; ++i)
            page += header[kOggPageHeaderBytes + i];
        if (left < page)
            return SampleDamage::CutShort;
        // Overwritten on each page, so an end mark followed by further pages does not count.
        ended = (header[kOggFlagsAt] & kOggEndOfStream) != 0;
        at += page;
    }
    // Empty data has no last page and counts as cut short.
    return ended ? SampleDamage::None : SampleDamage::CutShort;
}

SampleDamage OggEnding(const unsigned char* data, std::size_t size)
{
    return OggEnding(size, [&](std::uint64_t at, unsigned char* out, std::size_t n) {
        // Needs no bounds check, since the walk asks for no more than the bytes left.
        std::memcpy(out, data + at, n);
        return n;
    });
}

// Fails only before anything is written to out. A decoding error later on just ends the loop, and
// what was decoded is kept.
bool DecodeVorbis(const void* data, std::size_t size, unsigned rate, std::vector<float>& out, SampleDamage& damage)
{
    MemoryFile file{static_cast<const unsigned char*>(data), size, 0};
    // No close callback, as the memory belongs to the caller.
    const ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0)
        return false;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || !RateAccepted(info->rate) || info->channels <= 0) {
        ov_clear(&vf);
        return false;
    }
    AudioResampler resampler(static_cast<unsigned>(info->rate), rate);
    // Counted in floats, two per frame: 600 s at 48000 Hz is 57,600,000.
    const std::size_t cap = static_cast<std::size_t>(kMaxSampleSeconds) * rate * 2;
    std::vector<float> stereo;
    bool holes = false;
    while (out.size() < cap) {
        float** pcm = nullptr;
        int link = 0;
        const long n = ov_read_float(&vf, &pcm, kVorbisReadFrames, &link);
        // A gap in the data, after which decoding can go on. OV_HOLE is negative, so it must be
        // handled before the test that ends the loop.
        if (n == OV_HOLE) {
            holes = true;
            continue;
        }
        if (n <= 0)
            break;
        // A chained file may change its channel count from one link to the next, and the count
        // decides which pcm index is valid.
        const vorbis_info* li = ov_info(&vf, link);
        const int channels = li ? li->channels : info->channels;
        stereo.clear();
        PlanarToStereo(pcm, channels, VorbisRightChannel(channels), n, stereo);
        resampler.Push(stereo.data(), static_cast<std::size_t>(n), out);
    }
    resampler.Finish(out);
    ov_clear(&vf);
    // Checked after the loop because the last block may have run past the cap.
    if (out.size() > cap)
        out.resize(cap);
    damage = OggEnding(static_cast<const unsigned char*>(data), size);
    // Holes count only when the page walk found nothing; its verdict is the one kept.
    if (damage == SampleDamage::None && holes)
        damage = SampleDamage::Damaged;
    return true;
}

bool DecodeWav(const void* data, std::size_t size, unsigned rate, std::vector<float>& out, SampleDamage& damage)
{
    // SDL takes the size as an int.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // Must live until loading is done, as SDL reads from this memory without copying it.
    const std::vector<unsigned char> cut = WavCutToItsBytes(static_cast<const unsigned char*>(data), size);
    if (!cut.empty()) {
        data = cut.data();
        damage = SampleDamage::CutShort;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw)
        return false;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        return false;
    bool ok = spec.channels > 0 && RateAccepted(spec.freq);
    SDL_AudioCVT cvt;
    std::vector<Uint8> converted;
    // Changes the sample format alone: channels and rate are the same on both sides, since picking
    // channels and resampling follow below.
    if (ok &&
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) >= 0) {
        cvt.len = static_cast<int>(length);
        // SDL converts in place, so the buffer needs room for the grown data: 1000 bytes of 16-bit
        // samples become 2000 bytes of floats.
        converted.resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        if (length > 0)
            std::memcpy(converted.data(), buffer, length);
        cvt.buf = converted.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
            ok = false;
        // len_cvt is set by the conversion; without one, the data keeps its original length.
        converted.resize(cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length);
    } else {
        ok = false;
    }
    SDL_FreeWAV(buffer);
    if (!ok)
        return false;

    // Not zero, as ok required it, so it can divide below. That division drops an incomplete last
    // frame.
    const std::size_t channels = spec.channels;
    // Frames past the longest sample are never resampled.
    const std::size_t frames = std::min(converted.size() / (sizeof(float) * channels),
                                        static_cast<std::size_t>(kMaxSampleSeconds) * std::size_t(spec.freq));
    const std::size_t right = channels > 1 ? kWavRightOfMany : 0;
    const float* in = reinterpret_cast<const float*>(converted.data());
    std::vector<float> stereo;
    stereo.reserve(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        stereo.push_back(in[i * channels]);
        stereo.push_back(in[i * channels + right]);
    }
    AudioResampler resampler(static_cast<unsigned>(spec.freq), rate);
    resampler.Push(stereo.data(), frames, out);
    resampler.Finish(out);
    const std::size_t cap = static_cast<std::size_t>(kMaxSampleSeconds) * rate * 2;
    if (out.size() > cap)
        out.resize(cap);
    return true;
}

} // namespace

// Clears out first and leaves it empty on failure, when the reported damage is None.
bool DecodeSample(const void* data, std::size_t size, unsigned rate, std::vector<float>& out, SampleDamage* damage)
{
    out.clear();
    SampleDamage found = SampleDamage::None;
    bool decoded = false;
    const char* bytes = static_cast<const char*>(data);
    if (!data || size < 4 || rate == 0)
        decoded = false;
    else if (std::memcmp(bytes, "OggS", 4) == 0)
        decoded = DecodeVorbis(data, size, rate, out, found);
    else if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        decoded = DecodeWav(data, size, rate, out, found);
    if (damage)
        *damage = decoded ? found : SampleDamage::None;
    return decoded;
}

// Lives on the heap because vorbisfile keeps its address as the data source for the callbacks.
struct VorbisStream::State
{
    FileProcs procs{};
    void* user = nullptr;
    // Points at the stream's mUserGone, so DropUser takes effect in the callbacks at once.
    bool* userGone = nullptr;
    std::uint64_t pos = 0;
    OggVorbis_File vf{};
    bool open = false;
    // Keeps Decode from finishing the resampler twice; Rewind clears it.
    bool ended = false;
    int channels = 0;
    std::unique_ptr<AudioResampler> resampler;
    std::vector<float> stereo;
    SampleDamage damage = SampleDamage::None;
};

namespace {

std::size_t StreamRead(void* ptr, std::size_t size, std::size_t nmemb, void* source)
{
    auto* s = static_cast<VorbisStream::State*>(source);
    // Looks like the end of the file to vorbisfile, so decoding stops without touching the user's
    // object.
    if (*s->userGone || size == 0)
        return 0;
    const std::size_t want = std::min<std::size_t>(size * nmemb, std::numeric_limits<std::uint32_t>::max());
    std::uint32_t got = s->procs.read(ptr, static_cast<std::uint32_t>(want), s->user);
    // Limits a count larger than the request, which would push pos beyond what was read.
    got = static_cast<std::uint32_t>(std::min<std::size_t>(got, want));
    s->pos += got;
    return got / size;
}

int StreamSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* s = static_cast<VorbisStream::State*>(source);
    if (*s->userGone)
        return -1;
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(s->pos);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(s->procs.length(s->user));
    const ogg_int64_t target = base + offset;
    // The upper bound is left to the user's procedure; pos changes only once it has succeeded.
    if (target < 0 || !s->procs.seek(static_cast<std::uint64_t>(target), s->user))
        return -1;
    s->pos = static_cast<std::uint64_t>(target);
    return 0;
}

long StreamTell(void* source)
{
    return static_cast<long>(static_cast<VorbisStream::State*>(source)->pos);
}

// Reached through ov_clear. The close procedure is optional, unlike the other three, which Open
// demands.
int StreamClose(void* source)
{
    auto* s = static_cast<VorbisStream::State*>(source);
    if (!*s->userGone && s->procs.close)
        s->procs.close(s->user);
    return 0;
}

} // namespace

VorbisStream::VorbisStream() : mState(std::make_unique<State>())
{
    mState->userGone = &mUserGone;
}

std::unique_ptr<VorbisStream> VorbisStream::Open(const FileProcs& procs, void* user, unsigned rate)
{
    if (!procs.read || !procs.length || !procs.seek || rate == 0)
        return nullptr;
    std::unique_ptr<VorbisStream> stream(new VorbisStream);
    State& s = *stream->mState;
    s.procs = procs;
    s.user = user;
    const ov_callbacks callbacks{StreamRead, StreamSeek, StreamClose, StreamTell};
    // vorbisfile does not call the close callback when opening fails, and open stays false, so the
    // user's file is not closed here.
    if (ov_open_callbacks(&s, &s.vf, nullptr, 0, callbacks) != 0)
        return nullptr;
    s.open = true;
    const vorbis_info* info = ov_info(&s.vf, -1);
    // From here on a null return destroys the stream, and its destructor closes the file.
    if (!info || !RateAccepted(info->rate) || info->channels <= 0)
        return nullptr;
    s.channels = info->channels;
    s.resampler = std::make_unique<AudioResampler>(static_cast<unsigned>(info->rate), rate);
    // The pages' walk reads through the same procedures, then puts the file
    // back where the decoder left it.
    const std::uint64_t resume = s.pos;
    // Bypasses StreamRead and StreamSeek, so s.pos keeps the decoder's position during the walk.
    s.damage = OggEnding(procs.length(user), [&](std::uint64_t at, unsigned char* out, std::size_t n) {
        if (!procs.seek(at, user))
            return std::size_t(0);
        std::size_t got = 0;
        // A user read may deliver less than asked, so it is repeated; a total that stays short
        // makes the walk report CutShort.
        while (got < n) {
            const std::uint32_t read = procs.read(out + got, static_cast<std::uint32_t>(n - got), user);
            if (read == 0 || read > n - got)
                break;
            got += read;
        }
        return got;
    });
    // Without this the decoder's next read would continue from where the walk stopped.
    if (!procs.seek(resume, user))
        return nullptr;
    return stream;
}

VorbisStream::~VorbisStream()
{
    // Calls StreamClose, which still needs State and mUserGone; both exist until this body ends.
    if (mState->open)
        ov_clear(&mState->vf);
}

bool VorbisStream::Decode(std::size_t frames, std::vector<float>& out)
{
    State& s = *mState;
    if (s.ended)
        return false;
    // In floats: 256 frames on an empty vector give 512. Whole blocks are pushed, so the result
    // may exceed it.
    const std::size_t goal = out.size() + 2 * frames;
    while (out.size() < goal) {
        float** pcm = nullptr;
        int link = 0;
        const long n = ov_read_float(&s.vf, &pcm, kVorbisReadFrames, &link);
        if (n == OV_HOLE) {
            // An earlier verdict, such as a cut end, is kept.
            if (s.damage == SampleDamage::None)
                s.damage = SampleDamage::Damaged;
            continue;
        }
        if (n <= 0) {
            // The final call can append data and still return false, so the caller must use out in
            // that case too.
            s.resampler->Finish(out);
            s.ended = true;
            return false;
        }
        const vorbis_info* li = ov_info(&s.vf, link);
        const int channels = li ? li->channels : s.channels;
        s.stereo.clear();
        PlanarToStereo(pcm, channels, VorbisRightChannel(channels), n, s.stereo);
        s.resampler->Push(s.stereo.data(), static_cast<std::size_t>(n), out);
    }
    return true;
}

SampleDamage VorbisStream::Damage() const
{
    return mState->damage;
}

// A failed seek leaves the resampler and the ended flag as they were. Damage found so far is kept
// either way.
bool VorbisStream::Rewind()
{
    State& s = *mState;
    if (ov_pcm_seek(&s.vf, 0) != 0)
        return false;
    s.resampler->Reset();
    s.ended = false;
    return true;
}

} // namespace sound

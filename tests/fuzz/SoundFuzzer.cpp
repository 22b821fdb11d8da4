// Sound files: every input is decoded as a whole sample (WAV or Ogg Vorbis,
// resampled to the mixer's rate) and opened as a streamed Ogg Vorbis file
// through file procedures over the bytes, decoded a little, rewound and
// decoded again.
#include "FuzzSupport.h"

#include "sound/AudioDecoder.h"

#include <cstring>
#include <vector>

namespace {

const unsigned kMixerRate = 44100;
// Frames a stream decodes per input, in pieces of kStreamPieceFrames.
const std::size_t kStreamPieceFrames = 4096;
const int kStreamPieces = 8;

struct Bytes
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

void Close(void*) {}

std::uint64_t Length(void* user)
{
    return static_cast<Bytes*>(user)->size;
}

std::uint32_t Read(void* buffer, std::uint32_t length, void* user)
{
    Bytes& b = *static_cast<Bytes*>(user);
    const size_t left = b.size - b.position;
    const size_t n = length < left ? length : left;
    if (n > 0)
        std::memcpy(buffer, b.data + b.position, n);
    b.position += n;
    return std::uint32_t(n);
}

bool Seek(std::uint64_t offset, void* user)
{
    Bytes& b = *static_cast<Bytes*>(user);
    if (offset > b.size)
        return false;
    b.position = size_t(offset);
    return true;
}

const sound::FileProcs kProcs = {&Close, &Length, &Read, &Seek};

unsigned Sum(const std::vector<float>& samples)
{
    return fuzz_support::Checksum(samples.data(), samples.size() * sizeof(float));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<float> sample;
    if (sound::DecodeSample(data, size, kMixerRate, sample))
        fuzz_support::Keep(Sum(sample));

    Bytes bytes = {data, size, 0};
    std::unique_ptr<sound::VorbisStream> stream = sound::VorbisStream::Open(kProcs, &bytes, kMixerRate);
    if (!stream)
        return 0;
    std::vector<float> out;
    for (int i = 0; i < kStreamPieces && stream->Decode(kStreamPieceFrames, out); ++i) {
    }
    if (stream->Rewind()) {
        out.clear();
        stream->Decode(kStreamPieceFrames, out);
    }
    fuzz_support::Keep(Sum(out));
    return 0;
}

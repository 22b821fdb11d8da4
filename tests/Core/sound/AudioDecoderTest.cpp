// Decoding our sound fixtures and streaming music through file procedures.
#include "sound/AudioDecoder.h"
#include "sound/AudioDevice.h"

#include "SoundTestUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace sound;
using namespace sound_test;

namespace {

// These tests decode WAV and Ogg Vorbis bytes and check how many frames come out, how loud they
// are, and how damaged input is reported. The Decoders fixture opens an AudioDevice without
// output: a test loads a sample or opens a stream, starts a channel, and pulls the mixed frames
// itself. Streams read from a MemoryMusic through its file procedures, so the test can count and
// time the calls. The DecodeSample tests need no device and pass bytes straight to the decoder.
// Streams are refilled and syncs delivered in Poll, so the order of Mix and Poll matters
// throughout.
std::string Fixture(const std::string& name)
{
    return testing_support::ReadFile(testing_support::SourceDir() + "/Core/sound/fixtures/" + name);
}

// A file in memory reached only through the four procedures, which count
// their calls and note the threads they run on.
struct MemoryMusic
{
    std::string bytes;
    // Never beyond bytes.size(): Seek clamps it and Read advances it only by what it copied. The
    // subtraction in Read relies on this, being unsigned.
    std::uint64_t pos = 0;
    int reads = 0, lengths = 0, seeks = 0, closes = 0;
    std::uint64_t bytesRead = 0;
    // One entry for each call of any of the four procedures, so its size is also the total number
    // of calls.
    std::vector<std::thread::id> threads;

    static void Close(void* user)
    {
        auto* m = static_cast<MemoryMusic*>(user);
        ++m->closes;
        m->threads.push_back(std::this_thread::get_id());
    }
    static std::uint64_t Length(void* user)
    {
        auto* m = static_cast<MemoryMusic*>(user);
        ++m->lengths;
        m->threads.push_back(std::this_thread::get_id());
        return m->bytes.size();
    }
    static std::uint32_t Read(void* buffer, std::uint32_t length, void* user)
    {
        auto* m = static_cast<MemoryMusic*>(user);
        ++m->reads;
        m->threads.push_back(std::this_thread::get_id());
        // Near the end this gives a short read: with 100 bytes, pos at 90 and a length of 32, n is
        // 10. At the end n is 0, and 0 is returned.
        const std::uint64_t n = std::min<std::uint64_t>(length, m->bytes.size() - m->pos);
        std::memcpy(buffer, m->bytes.data() + m->pos, n);
        m->pos += n;
        m->bytesRead += n;
        return static_cast<std::uint32_t>(n);
    }
    static bool Seek(std::uint64_t offset, void* user)
    {
        auto* m = static_cast<MemoryMusic*>(user);
        ++m->seeks;
        m->threads.push_back(std::this_thread::get_id());
        // As the sound system's procedure: the low 32 bits, from the start.
        const std::uint64_t to = offset & 0xFFFFFFFFu;
        // Compared with the full offset below, a clamped or truncated seek reports false although
        // pos has moved. In 1000 bytes, offset 1500 leaves pos at 1000; offset 4294967306 leaves
        // it at 10.
        m->pos = std::min<std::uint64_t>(to, m->bytes.size());
        return m->pos == offset;
    }
    static constexpr FileProcs kProcs{Close, Length, Read, Seek};
};

struct Decoders : ::testing::Test
{
    // The fixture outlives the locals of a test body, so a stream left open is still in dev when
    // its MemoryMusic is already gone.
    AudioDevice dev;
    void SetUp() override { ASSERT_TRUE(dev.Init(kNoOutputDevice, kRate, 0)); }

    // Returns 0 when the bytes cannot be loaded; callers check the handle or the channel made from
    // it.
    Handle Load(const std::string& bytes)
    {
        return dev.SampleLoad(true, bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()), 65535, 0);
    }
};

} // namespace

TEST_F(Decoders, FixturesPlayForTheirTrueLengthAt44100)
{
    const struct
    {
        const char* file;
        // At 44100 Hz the rows last 0.75, 0.5 and 3 seconds: 33075 frames, for one, are what 24000
        // frames at 32000 Hz become.
        std::uint64_t frames; // source frames x 44100 / source rate
        float peak;
    } table[] = {
        {"tone_32k_mono.ogg", 33075, 0.5f},
        {"tone_22k_mono.wav", 22050, 0.5f},
        {"music_44k_stereo.ogg", 132300, 0.5f},
    };
    for (const auto& row : table) {
        // An ASSERT returns only from this lambda, called on the spot, so one bad fixture does not
        // keep the remaining rows from running.
        [&] {
            const std::string bytes = Fixture(row.file);
            ASSERT_FALSE(bytes.empty()) << row.file;
            const Handle s = Load(bytes);
            ASSERT_NE(s, 0u) << row.file;
            const Handle c = dev.SampleGetChannel(s, true);
            dev.ChannelPlay(c, true);
            std::vector<float> samples;
            EXPECT_EQ(PlayedFrames(dev, c, 10 * kRate, &samples), row.frames) << row.file;
            float left, right;
            Peaks(samples, left, right);
            EXPECT_NEAR(left, row.peak, 0.05f) << row.file;
            // The mono fixtures must reach the right side as loud as the left.
            EXPECT_NEAR(right, row.peak, 0.05f) << row.file;
        }();
    }
}

TEST_F(Decoders, WavFormatsAndRates)
{
    // Stereo at 48000 Hz: 4800 frames are 4410 at 44100; left and right stay apart.
    const std::string wav = MakeWav(48000, 2, 4800, [](std::uint32_t, unsigned ch) { return ch ? -0.5 : 0.25; });
    const Handle c = dev.SampleGetChannel(Load(wav), true);
    ASSERT_NE(c, 0u);
    dev.ChannelPlay(c, true);
    std::vector<float> samples;
    EXPECT_EQ(PlayedFrames(dev, c, kRate, &samples), 4410u);
    // Frames are interleaved, so indexes 1000 and 1001 are the left and right values of frame 500,
    // well inside the 4410.
    EXPECT_NEAR(samples[1000], 0.25f, 1e-3);
    EXPECT_NEAR(samples[1001], -0.5f, 1e-3);
}

TEST_F(Decoders, BadDataLoadsNothing)
{
    const std::string ogg = Fixture("tone_32k_mono.ogg");
    const std::string wav = Fixture("tone_22k_mono.wav");
    const std::string cases[] = {
        "",
        "OggS",
        std::string(1000, '\x55'),
        ogg.substr(0, 60),
        "RIFF\x10\0\0\0WAVEfmt ",
        wav.substr(0, 30),
        MakeWav(0, 1, 10, [](std::uint32_t, unsigned) { return 0.0; }),
    };
    // The size names the failing case, since the bytes themselves would not print well.
    for (const std::string& bytes : cases)
        EXPECT_EQ(dev.SampleLoad(true, bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()), 1, 0), 0u)
            << bytes.size();
    // These same bytes load with true as the first argument, so that flag alone makes the
    // difference.
    EXPECT_EQ(dev.SampleLoad(false, wav.data(), 0, static_cast<std::uint32_t>(wav.size()), 1, 0), 0u);
    // A sample in the middle of a buffer.
    const std::string padded = "xxxx" + wav;
    // The offset skips the four x bytes, and the length counts from there, hence wav.size() and
    // not padded.size().
    EXPECT_NE(dev.SampleLoad(true, padded.data(), 4, static_cast<std::uint32_t>(wav.size()), 1, 0), 0u);
}

TEST_F(Decoders, MusicReadsOnlyThroughTheFileProceduresAndRestarts)
{
    MemoryMusic music;
    music.bytes = Fixture("music_44k_stereo.ogg");
    ASSERT_FALSE(music.bytes.empty());
    const Handle m = dev.StreamCreateFileUser(kStreamFileBuffer, 0, &MemoryMusic::kProcs, &music);
    ASSERT_NE(m, 0u);
    // Creating the stream already reads from the file, before anything is played.
    EXPECT_GT(music.reads, 0);
    EXPECT_EQ(dev.ChannelIsActive(m), kActiveStopped);
    ASSERT_TRUE(dev.ChannelPlay(m, true));
    std::vector<float> samples;
    EXPECT_EQ(PlayedFrames(dev, m, 10 * kRate, &samples), 132300u);
    // More than the file's size is allowed, because a decoder may seek and read some parts twice.
    EXPECT_GE(music.bytesRead, music.bytes.size());
    float left, right;
    Peaks(samples, left, right);
    EXPECT_NEAR(left, 0.5f, 0.05f);

    // Played to its end, the stream restarts from its first frame.
    const int seeks = music.seeks;
    ASSERT_TRUE(dev.ChannelPlay(m, true));
    // The first pass left the stream at its end, so starting over has to show up as at least one
    // more seek.
    EXPECT_GT(music.seeks, seeks);
    EXPECT_EQ(PlayedFrames(dev, m, 10 * kRate), 132300u);
    // So it does when played at a volume.
    const int seeksAgain = music.seeks;
    ASSERT_TRUE(dev.ChannelPlayAtVolume(m, 0.5f));
    EXPECT_GT(music.seeks, seeksAgain);
    // Frames of the first pass, at a peak of 0.5, could otherwise stay in the vector and hide the
    // quieter ones.
    samples.clear();
    EXPECT_EQ(PlayedFrames(dev, m, 10 * kRate, &samples), 132300u);
    Peaks(samples, left, right);
    // The track peaks at 0.5, and volume 0.5 halves that.
    EXPECT_NEAR(left, 0.25f, 0.03f);

    // The procedures may use the caller's data without locks only as long as they run on the
    // thread that calls the device.
    for (std::thread::id t : music.threads)
        EXPECT_EQ(t, std::this_thread::get_id());
    // Reaching the end does not close the file; StreamFree does, and from then on the handle is
    // refused.
    EXPECT_EQ(music.closes, 0);
    ASSERT_TRUE(dev.StreamFree(m));
    EXPECT_EQ(music.closes, 1);
    EXPECT_FALSE(dev.StreamFree(m));
    EXPECT_FALSE(dev.ChannelPlay(m, true));
}

TEST_F(Decoders, StreamStallsWithoutPollAndEndsWithSync)
{
    MemoryMusic music;
    music.bytes = Fixture("music_44k_stereo.ogg");
    const Handle m = dev.StreamCreateFileUser(kStreamFileBuffer, 0, &MemoryMusic::kProcs, &music);
    ASSERT_NE(m, 0u);
    SyncRecorder rec;
    dev.ChannelSetSync(m, kSyncEnd, 0, SyncRecorder::Proc, &rec);
    dev.ChannelPlay(m, true);
    // Nothing decodes ahead without Poll: after the buffer, silence.
    std::vector<float> out(2 * kStreamBufferSeconds * kRate + 2 * 4410);
    // This asks for the whole buffer and 4410 frames more. The track, 132300 frames, has to be
    // longer than that buffer, or the channel would end here instead of stalling.
    dev.Mix(out.data(), static_cast<std::uint32_t>(out.size() / 2));
    EXPECT_EQ(dev.ChannelIsActive(m), kActiveStalled);
    float left, right;
    // The last 2000 values are 1000 frames, all within the 4410 that lie beyond the buffer.
    Peaks(std::vector<float>(out.end() - 2000, out.end()), left, right);
    EXPECT_EQ(left, 0.0f);
    // One Poll refills the buffer and takes the channel out of the stall; no new ChannelPlay is
    // needed.
    dev.Poll();
    EXPECT_EQ(dev.ChannelIsActive(m), kActivePlaying);
    out.assign(2 * 1000, 0.0f);
    dev.Mix(out.data(), 1000);
    Peaks(out, left, right);
    EXPECT_GT(left, 0.3f);
    // Poll comes before each Mix so the buffer never runs dry. 100 blocks of 4410 frames are 10
    // seconds, enough for a track of 3, and the limit stops the loop if the sync never comes.
    for (int i = 0; i < 100 && rec.calls.empty(); ++i) {
        dev.Poll();
        out.assign(2 * 4410, 0.0f);
        dev.Mix(out.data(), 4410);
    }
    // The sync has been delivered by now; one more Poll must not deliver it again.
    dev.Poll();
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].channel, m);
    EXPECT_EQ(dev.ChannelIsActive(m), kActiveStopped);
}

TEST_F(Decoders, NotOggVorbisMakesNoStream)
{
    MemoryMusic music;
    music.bytes = Fixture("tone_22k_mono.wav");
    // The same WAV loads as a sample, but a stream takes only Ogg Vorbis.
    EXPECT_EQ(dev.StreamCreateFileUser(kStreamFileBuffer, 0, &MemoryMusic::kProcs, &music), 0u);
    const FileProcs missing{nullptr, MemoryMusic::Length, nullptr, MemoryMusic::Seek};
    EXPECT_EQ(dev.StreamCreateFileUser(kStreamFileBuffer, 0, &missing, &music), 0u);
    EXPECT_EQ(dev.StreamCreateFileUser(7, 0, &MemoryMusic::kProcs, &music), 0u);
}

TEST_F(Decoders, FreeingTheDeviceCallsNoProcedure)
{
    MemoryMusic music;
    music.bytes = Fixture("music_44k_stereo.ogg");
    const Handle m = dev.StreamCreateFileUser(kStreamFileBuffer, 0, &MemoryMusic::kProcs, &music);
    ASSERT_NE(m, 0u);
    const std::size_t calls = music.threads.size();
    // Unlike StreamFree, this does not call even Close, so whoever owns the file must release it
    // without waiting for that call.
    dev.Free();
    EXPECT_EQ(music.threads.size(), calls);
}

// A sync that frees its own stream, as the sound system does when a track ends.
TEST_F(Decoders, SyncMayFreeItsStream)
{
    struct Ctx
    {
        AudioDevice* dev;
        int calls = 0;
        static void Proc(Handle, Handle channel, std::uint32_t, void* user)
        {
            auto* c = static_cast<Ctx*>(user);
            ++c->calls;
            c->dev->ChannelStop(channel);
            c->dev->StreamFree(channel);
            c->dev->Poll(); // does not dispatch again
        }
    } ctx{&dev};
    MemoryMusic music;
    music.bytes = Fixture("music_44k_stereo.ogg");
    const Handle m = dev.StreamCreateFileUser(kStreamFileBuffer, 0, &MemoryMusic::kProcs, &music);
    dev.ChannelSetSync(m, kSyncSlide, 0, Ctx::Proc, &ctx);
    dev.ChannelSetSync(m, kSyncEnd, 0, Ctx::Proc, &ctx);
    dev.ChannelPlay(m, true);
    // 10 ms are 441 frames, so the slide ends within the 1000 mixed below while the 3-second track
    // is far from its end.
    dev.ChannelSlideAttribute(m, kAttribVolume, 0.0f, 10);
    std::vector<float> out(2 * 1000);
    dev.Mix(out.data(), 1000);
    dev.Poll();
    // Only the slide's sync ran. It freed the stream, and the end sync set on the same stream went
    // with it.
    EXPECT_EQ(ctx.calls, 1);
    EXPECT_EQ(music.closes, 1);
    // Mixing after the free must no longer reach the stream or its MemoryMusic.
    dev.Mix(out.data(), 1000);
    dev.Poll();
    EXPECT_EQ(ctx.calls, 1);
}

TEST(DecodeSample, AWavWhoseDataClaimsMoreThanItHoldsDecodesTheFramesThere)
{
    const std::string wav = ToneWav(100, 0.5);
    std::vector<float> whole;
    ASSERT_TRUE(sound::DecodeSample(wav.data(), wav.size(), kRate, whole));
    ASSERT_EQ(whole.size(), 200u);

    // Found by fuzzing: SDL allocated the 3.5 GB that a damaged data chunk
    // claimed before reading it. (The sanitized run fails any single
    // allocation above 1 GB.)
    const std::size_t kDataLengthAt = 40;
    std::string claims = wav;
    // The length is little-endian, so the last byte weighs most: 209 times 16777216 is the 3.5 GB.
    const unsigned char huge[4] = {0x80, 0x01, 0x00, 0xD1};
    // Offset 40 follows the 12-byte RIFF header, the 24-byte fmt chunk and the 4-byte data tag.
    // Only the claim changes; the sound bytes stay as they were.
    std::memcpy(&claims[kDataLengthAt], huge, 4);
    std::vector<float> out;
    SampleDamage damage = SampleDamage::None;
    ASSERT_TRUE(sound::DecodeSample(claims.data(), claims.size(), kRate, out, &damage));
    EXPECT_EQ(out, whole);
    EXPECT_EQ(damage, SampleDamage::CutShort);

    // A file cut in its data keeps the frames before the cut, and says so.
    const std::string cut = wav.substr(0, 44 + 2 * 60);
    ASSERT_TRUE(sound::DecodeSample(cut.data(), cut.size(), kRate, out, &damage));
    // The cut leaves 60 frames of one 16-bit value each after the 44-byte header. Decoded to
    // stereo, they are 120 floats.
    EXPECT_EQ(out, std::vector<float>(whole.begin(), whole.begin() + 120));
    EXPECT_EQ(damage, SampleDamage::CutShort);
    // damage still holds CutShort from the call before, so None shows that an intact file
    // overwrites it.
    ASSERT_TRUE(sound::DecodeSample(wav.data(), wav.size(), kRate, out, &damage));
    EXPECT_EQ(damage, SampleDamage::None);
}

TEST(DecodeSample, AnOggCutShortOrDamagedDecodesWhatIsThereAndSaysSo)
{
    const std::string whole = Fixture("music_44k_stereo.ogg");
    const std::vector<std::size_t> pages = OggPageStarts(whole);
    // Two header pages and at least three of sound, tiling the file.
    ASSERT_GE(pages.size(), 6u);
    ASSERT_EQ(pages.back(), whole.size());
    // The last entry of pages is the end of the file, so the one before it is where the last page
    // starts.
    const std::size_t last = pages[pages.size() - 2];
    std::string flipped = whole;
    flipped[(pages[3] + pages[4]) / 2] ^= 0x5A; // the checksum of a middle page fails

    std::vector<float> all;
    // Starts at a wrong value, so the None below must come from the call.
    SampleDamage damage = SampleDamage::Damaged;
    ASSERT_TRUE(sound::DecodeSample(whole.data(), whole.size(), kRate, all, &damage));
    EXPECT_EQ(damage, SampleDamage::None);
    const struct
    {
        const char* what;
        std::string bytes;
        SampleDamage damage;
    } cases[] = {
        {"cut after a page", whole.substr(0, last), SampleDamage::CutShort},
        {"cut inside a page", whole.substr(0, last + 100), SampleDamage::CutShort},
        {"cut inside a page header", whole.substr(0, last + 10), SampleDamage::CutShort},
        {"a page that fails its checksum", flipped, SampleDamage::Damaged},
        {"bytes after the end", whole + std::string(40, 'x'), SampleDamage::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> out;
        damage = SampleDamage::None;
        // Damage does not make the call fail: it returns true with the frames it could decode, and
        // the reason goes into damage.
        ASSERT_TRUE(sound::DecodeSample(c.bytes.data(), c.bytes.size(), kRate, out, &damage));
        EXPECT_EQ(damage, c.damage);
        // What is there still plays.
        EXPECT_GT(out.size(), all.size() / 3);
        EXPECT_LE(out.size(), all.size());
    }
    // A file that does not decode at all is refused, not damaged.
    const std::string headers = whole.substr(0, pages[1] + 20);
    // The bytes end 20 into the second header page, before any sound.
    std::vector<float> out;
    damage = SampleDamage::CutShort;
    EXPECT_FALSE(sound::DecodeSample(headers.data(), headers.size(), kRate, out, &damage));
    EXPECT_EQ(damage, SampleDamage::None);
}

TEST(DecodeSample, RatesOutsideTheAcceptedRangeAreRefused)
{
    // Found by fuzzing alike: at 1 Hz a few bytes resample into gigabytes.
    const struct
    {
        unsigned rate;
        // Both limits belong to the accepted range; one step outside either is refused.
        bool decodes;
    } cases[] = {{1, false},
                 {kMinSourceRate - 1, false},
                 {kMinSourceRate, true},
                 {kMaxSourceRate, true},
                 {kMaxSourceRate + 1, false}};
    for (const auto& c : cases) {
        // Four frames of 2 bytes suffice, as only the rate decides. At 1 Hz they would last 4
        // seconds: 176400 frames, or 1411200 bytes of stereo floats.
        const std::string wav = MakeWav(c.rate, 1, 4, [](std::uint32_t, unsigned) { return 0.25; });
        std::vector<float> out;
        EXPECT_EQ(sound::DecodeSample(wav.data(), wav.size(), kRate, out), c.decodes) << c.rate;
    }
}

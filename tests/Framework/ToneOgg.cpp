/*
 * Encodes a generated sine wave into an Ogg Vorbis stream held in memory. The three header packets
 * go out first, then the samples are fed in chunks, and each analysed block passes through the
 * bitrate step into packets, the Ogg stream and finally pages appended to the result. The loop
 * runs until a page carries the end-of-stream mark, and the codec states are then cleared in the
 * reverse order of their setup.
 */
#include "ToneOgg.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

namespace shell_test {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kHz = 440.0;
constexpr long kChunkFrames = 1024;
constexpr float kQuality = 0.2f;
constexpr double kPi = 3.14159265358979323846;

// Copies the page's bytes at once, since header and body point into memory of the stream that
// later calls on it reuse.
void Append(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

} // namespace

std::string ToneOgg(double seconds, double amplitude)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, kChannels, kRate, kQuality) != 0) {
        vorbis_info_clear(&info);
        return std::string();
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces out pages that are not yet full, so the audio starts on a fresh page, as
    // Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page))
        Append(out, page);

    // For 0.5 seconds this is 22050 frames: 21 chunks of 1024, then one of 546.
    const long frames = std::lround(seconds * kRate);
    long done = 0;
    bool ended = false;
    while (!ended) {
        const long n = frames - done < kChunkFrames ? frames - done : kChunkFrames;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // The phase counts from the start of the tone through done + i, so the wave runs on
            // without a jump between chunks.
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < kChannels; ++c)
                    buffer[c][i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * kHz * (done + i) / kRate));
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        } else {
            // Zero frames tell the encoder that the input is over; without this no packet would
            // get the end mark that stops the outer loop.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!ended && ogg_stream_pageout(&stream, &page)) {
                    Append(out, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace shell_test

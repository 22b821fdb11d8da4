#pragma once
// Decodes picture files on worker threads before the loaders ask for them,
// so that a start that loads many pictures one after another waits for
// about the slowest of them rather than for their sum.
//
// Only PNG files of the plainest kind are decoded ahead: 8 bits a channel,
// RGB or RGBA, not interlaced, without a gamma chunk (the game's own
// pictures), whose pixels libpng gives exactly as DevIL does. The image
// decoder takes a result by the bytes it read itself for its file, so a
// result only ever stands for exactly the file it was made from; anything
// not decoded ahead (other files and kinds, a file that fails here) is
// decoded as it is without this, with the same pixels and refusals.
//
// Main thread: the newest object is the current one; the objects made
// before it still serve their own files, and any may end first.
#include "base/BitContainer.h"
#include "base/DecodeAhead.h"
#include "base/WorkerPool.h"

#include <cstddef>
#include <string>
#include <vector>

namespace render {

class ImageDecodeAhead
{
public:
    struct Rows
    {
        int width = 0;
        int height = 0;
        // Top first, tightly packed, bytes red, green, blue, alpha.
        std::vector<unsigned char> rgba;
        // Set where alpha is visibleAlpha or more, when asked for.
        base::BitContainer mask{0};
    };
    // Decoded rows not yet taken are held up to this many bytes; the
    // workers wait beyond it, so that running ahead never holds more than
    // a few pictures at once (each is uploaded and freed when taken).
    static constexpr std::size_t kHeldBytes = 24u << 20;

    // Reads the files (paths from the working folder; missing ones are
    // left out) and decodes them in this order on `threads` workers.
    explicit ImageDecodeAhead(const std::vector<std::string>& files,
                              unsigned threads = base::WorkerPool::DefaultThreads());
    // Waits for the decodes under way; what was not taken is dropped.
    ~ImageDecodeAhead();
    ImageDecodeAhead(const ImageDecodeAhead&) = delete;
    ImageDecodeAhead& operator=(const ImageDecodeAhead&) = delete;

    // The rows of the file with exactly these bytes of the current object,
    // or of one made before it and still there, moved out (a file is taken
    // once), waiting for its decode when under way. False without such an
    // object, for bytes none was given, and when the file was not decoded
    // ahead: the caller decodes it itself.
    static bool Take(const unsigned char* bytes, std::size_t size, Rows& out);

    // The decoder of the workers; false for any other kind of file and for
    // a file that does not decode whole.
    static bool DecodePlainPng(const unsigned char* bytes, std::size_t size, Rows& out);

    // The workers also set the hit mask of each picture at this alpha.
    static constexpr unsigned kVisibleAlpha = 50;

    // Files taken decoded so far.
    unsigned GetTaken() const;
    // Waits until no file is waiting for a worker or being decoded (for
    // tests: with more decoded than the workers may hold, it waits for the
    // loader to take some).
    void WaitUntilDecoded();

private:
    base::DecodeAhead<Rows> mQueue;
    ImageDecodeAhead* mPrevious = nullptr;
};

} // namespace render

#include "render/ImageDecodeAhead.h"

#include "render/ImageData.h"
#include "render/ImageDataDevil.h"
#include "base/WholeFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace render {

namespace {

ImageDecodeAhead* gCurrent = nullptr;
static_assert(ImageDecodeAhead::kVisibleAlpha == ImageDataDevil::kVisibleAlpha, "the masks DevIL's path sets");

constexpr std::size_t kSignatureBytes = 8;
// IHDR follows the signature: its length and type, then width and height.
constexpr std::size_t kWidthAt = 16;

std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Within the decoder's own limits (those DevIL's path checks first).
bool SizeFits(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= ImageDataDevil::kMaxDecodeSide &&
           height <= ImageDataDevil::kMaxDecodeSide && width * height <= ImageDataDevil::kMaxDecodePixels;
}

// Bytes of the rows a PNG header declares; 0 for anything else.
std::size_t DeclaredRowBytes(const std::vector<unsigned char>& file)
{
    if (file.size() < kWidthAt + 8 || png_sig_cmp(file.data(), 0, kSignatureBytes) != 0)
        return 0;
    const std::uint64_t width = BigEndian32(&file[kWidthAt]);
    const std::uint64_t height = BigEndian32(&file[kWidthAt + 4]);
    return SizeFits(width, height) ? std::size_t(width * height * 4) : 0;
}

struct Reader
{
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

void Read(png_structp png, png_bytep out, png_size_t count)
{
    Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (r->size - r->at < count)
        png_error(png, "cut short");
    std::memcpy(out, r->data + r->at, count);
    r->at += count;
}

[[noreturn]] void Fail(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}

void Ignore(png_structp, png_const_charp) {}

} // namespace

bool ImageDecodeAhead::DecodePlainPng(const unsigned char* bytes, std::size_t size, Rows& out)
{
    out = Rows();
    if (bytes == nullptr || size < kSignatureBytes || png_sig_cmp(bytes, 0, kSignatureBytes) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    Reader reader{bytes, size, 0};
    std::vector<png_bytep> rows;
    bool plain = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, Read);
        png_read_info(png, info);
        png_uint_32 width = 0, height = 0;
        int depth = 0, colour = 0, interlace = 0;
        png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
        plain = depth == 8 && interlace == PNG_INTERLACE_NONE && SizeFits(width, height) &&
                (colour == PNG_COLOR_TYPE_RGBA ||
                 (colour == PNG_COLOR_TYPE_RGB && !png_get_valid(png, info, PNG_INFO_tRNS))) &&
                !png_get_valid(png, info, PNG_INFO_gAMA);
        if (plain) {
            if (colour == PNG_COLOR_TYPE_RGB)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_read_update_info(png, info);
            out.width = int(width);
            out.height = int(height);
            out.rgba.resize(std::size_t(width) * height * 4);
            rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = &out.rgba[std::size_t(y) * width * 4];
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
    } else {
        plain = false;
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!plain)
        out = Rows();
    return plain;
}

ImageDecodeAhead::ImageDecodeAhead(const std::vector<std::string>& files, unsigned threads)
{
    for (const std::string& path : files) {
        auto job = std::make_unique<Job>();
        if (!base::ReadWholeFile(path, job->file))
            continue;
        job->bytes = DeclaredRowBytes(job->file);
        // Not a PNG to decode here: the loader will find nothing to take.
        if (job->bytes == 0)
            continue;
        mJobs.push_back(std::move(job));
    }
    mPrevious = gCurrent;
    gCurrent = this;
    if (mJobs.empty())
        return;
    mPool = std::make_unique<base::WorkerPool>(std::min<unsigned>(std::max(1u, threads), unsigned(mJobs.size())));
    for (const std::unique_ptr<Job>& job : mJobs) {
        Job* j = job.get();
        mPool->Submit([this, j] { Work(*j); });
    }
}

ImageDecodeAhead::~ImageDecodeAhead()
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        for (const std::unique_ptr<Job>& job : mJobs)
            if (job->state == Job::kQueued)
                job->state = Job::kTaken;
    }
    mChanged.notify_all();
    mPool.reset();
    gCurrent = mPrevious;
}

void ImageDecodeAhead::Work(Job& job)
{
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [&] { return job.state != Job::kQueued || mHeld == 0 || mHeld + job.bytes <= kHeldBytes; });
        if (job.state != Job::kQueued)
            return;
        job.state = Job::kDecoding;
        mHeld += job.bytes;
    }
    Rows rows;
    const bool decoded = DecodePlainPng(job.file.data(), job.file.size(), rows);
    if (decoded) {
        const std::size_t pixels = std::size_t(rows.width) * std::size_t(rows.height);
        rows.mask = base::BitContainer(unsigned(pixels), false);
        ImageData::MaskFromAlpha(rows.rgba.data(), pixels, kVisibleAlpha, rows.mask);
    }
    {
        std::lock_guard<std::mutex> lock(mLock);
        job.rows = std::move(rows);
        job.decoded = decoded;
        if (!decoded)
            mHeld -= job.bytes;
        job.state = Job::kDone;
    }
    mChanged.notify_all();
}

bool ImageDecodeAhead::Take(const unsigned char* bytes, std::size_t size, Rows& out)
{
    ImageDecodeAhead* self = gCurrent;
    if (self == nullptr || bytes == nullptr)
        return false;
    std::unique_lock<std::mutex> lock(self->mLock);
    for (const std::unique_ptr<Job>& job : self->mJobs) {
        if (job->state == Job::kTaken || job->file.size() != size || std::memcmp(job->file.data(), bytes, size) != 0)
            continue;
        if (job->state == Job::kQueued) {
            // Not started: decoding it here is no slower than waiting.
            job->state = Job::kTaken;
            lock.unlock();
            self->mChanged.notify_all();
            return false;
        }
        self->mChanged.wait(lock, [&] { return job->state == Job::kDone; });
        job->state = Job::kTaken;
        std::vector<unsigned char>().swap(job->file);
        if (!job->decoded)
            return false;
        self->mHeld -= job->bytes;
        out = std::move(job->rows);
        ++self->mTaken;
        lock.unlock();
        self->mChanged.notify_all();
        return true;
    }
    return false;
}

void ImageDecodeAhead::WaitUntilDecoded()
{
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait(lock, [this] {
        return std::none_of(mJobs.begin(), mJobs.end(), [](const std::unique_ptr<Job>& job) {
            return job->state == Job::kQueued || job->state == Job::kDecoding;
        });
    });
}

unsigned ImageDecodeAhead::GetTaken() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mTaken;
}

} // namespace render

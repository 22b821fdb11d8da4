#include "render/ImageDecodeAhead.h"

#include "render/ImageData.h"
#include "render/ImageDataDevil.h"
#include "render/PlainPng.h"
#include "base/WholeFile.h"

#include <png.h>

#include <algorithm>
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

// Bytes of the rows a PNG header declares; 0 for anything else.
std::size_t DeclaredRowBytes(const std::vector<unsigned char>& file)
{
    if (file.size() < kWidthAt + 8 || png_sig_cmp(file.data(), 0, kSignatureBytes) != 0)
        return 0;
    const std::uint64_t width = BigEndian32(&file[kWidthAt]);
    const std::uint64_t height = BigEndian32(&file[kWidthAt + 4]);
    return PlainPngRows::SizeFits(width, height) ? std::size_t(width * height * 4) : 0;
}

} // namespace

bool ImageDecodeAhead::DecodePlainPng(const unsigned char* bytes, std::size_t size, Rows& out)
{
    out = Rows();
    PlainPngRows png(bytes, size);
    if (!png.IsPlain())
        return false;
    out.width = png.GetWidth();
    out.height = png.GetHeight();
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    if (!png.Read(out.rgba.data(), out.height)) {
        out = Rows();
        return false;
    }
    return true;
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

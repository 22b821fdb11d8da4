/*
 * Creates and fills the GL textures behind pictures, render targets and dynamic images, and
 * answers hit tests from a one-bit-per-pixel mask. Each Init function drops the old GL objects,
 * records size and kind, and makes a new texture that stays bound for the upload that follows.
 * Pictures take one of three upload paths, depending on what the decoder offers, and fill the mask
 * on the way; the other two kinds leave it empty. The recorded kind later decides what
 * InitVolatileData makes again.
 */
#include "render/OpenGL/TextureOSX.h"

#include "render/ImageData.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"

#include <algorithm>
#include <vector>

namespace render {

namespace {

// The rows decoded at a time when a decoder streams them.
constexpr unsigned kStreamBandBytes = 256u << 10;

// Indexed by type minus kTypeDXT1, so the order has to follow the type numbers: type 3 reads entry
// 2.
const GLenum kCompressedFormats[] = {
    GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, // type 1
    GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, // type 2
    GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, // type 3
};

} // namespace

TextureOSX::TextureOSX(RenderOSX* render) : Texture(render), mRenderOSX(render) {}

TextureOSX::~TextureOSX()
{
    ReleaseGL();
}

// Can be called repeatedly, since both names are zeroed once deleted. Size, kind and mask are left
// as they are.
void TextureOSX::ReleaseGL()
{
    if (mFramebuffer != 0) {
        glDeleteFramebuffers(1, &mFramebuffer);
        mFramebuffer = 0;
    }
    if (mTexture != 0) {
        glDeleteTextures(1, &mTexture);
        mTexture = 0;
        // A texture outliving its renderer has been detached from it.
        if (mRender != nullptr && mRenderOSX != nullptr)
            mRenderOSX->LetGoOfDeletedTextures();
    }
}

// The product is taken in 64 bits so that it cannot wrap: 32768 x 32768 x 4 is 4294967296, one
// above the limit, and is refused, while 32768 x 32767 passes. This also keeps width * height
// within 32 bits for the mask.
bool TextureOSX::FitsDevice(unsigned width, unsigned height) const
{
    if (width == 0 || height == 0)
        return false;
    // The mask counts its bits in 32 bits.
    if (static_cast<unsigned long long>(width) * height * ImageData::kBytesPerPixel > 0xFFFFFFFFull)
        return false;
    // Without a renderer there is no limit to compare with.
    if (mRender == nullptr)
        return true;
    const unsigned maxW = mRender->GetMaxTextureWidth();
    const unsigned maxH = mRender->GetMaxTextureHeight();
    // A device maximum of 0 counts as no limit.
    return (maxW == 0 || width <= maxW) && (maxH == 0 || height <= maxH);
}

// Overwrites mTexture without deleting it, so ReleaseGL comes first. The texture is left bound
// because the callers' glTexImage2D calls act on the binding.
void TextureOSX::MakeTexture()
{
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL's default minifying filter expects mipmaps. Only level 0 is ever supplied, so with the
    // default the texture would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Returns 0 once the picture is uploaded. Input refused by the checks at the top leaves the
// present texture untouched; a stream that fails later does not, as the old one is gone by then.
ZUResultEnum TextureOSX::InitFromImageData(ImageData* data)
{
    if (data == nullptr || data->GetWidth() <= 0 || data->GetHeight() <= 0)
        return 1;
    const unsigned width = static_cast<unsigned>(data->GetWidth());
    const unsigned height = static_cast<unsigned>(data->GetHeight());
    const int type = data->GetType();
    if (!FitsDevice(width, height) || type < ImageData::kTypePixels32 || type > ImageData::kTypeDXT5)
        return 1;

    ReleaseGL();
    mWidth = width;
    mHeight = height;
    mIsRenderTarget = false;
    mIsDynamic = false;
    MakeTexture();

    // One bit per pixel, row after row, all invisible until the decoder sets them.
    mMask = base::BitContainer(width * height, false);
    // Decoded a band at a time into storage the driver has made: the whole
    // picture is held once, by the driver.
    if (type == ImageData::kTypePixels32 && data->StreamsRgbaRows()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // A row of 1024 pixels takes 4096 bytes, so a band holds 64 rows. A row wider than 256 KiB
        // would give 0, which max raises to 1 so that the loop advances.
        const unsigned bandRows = std::max(1u, kStreamBandBytes / (width * ImageData::kBytesPerPixel));
        std::vector<unsigned char> band(std::size_t(bandRows) * width * ImageData::kBytesPerPixel);
        for (unsigned y = 0; y < height; y += bandRows) {
            // The last band may be shorter: with 100 rows and bands of 64, the second uploads 36.
            const unsigned rows = std::min(bandRows, height - y);
            if (data->StreamRgbaRows(band.data(), static_cast<int>(rows), mMask) != 0) {
                // A half-filled picture is not kept: the texture goes, and the emptied mask makes
                // IsPixelVisible answer false everywhere.
                ReleaseGL();
                mMask.Resize(0, false);
                data->ReleaseRgbaRows();
                return 1;
            }
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(y), static_cast<GLsizei>(width),
                            static_cast<GLsizei>(rows), GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        }
        data->ReleaseRgbaRows();
        return 0;
    }
    // The decoder's own rows when GL takes them as they are: no converted
    // copy, and they go right after the upload.
    if (type == ImageData::kTypePixels32) {
        if (const unsigned char* rows = data->GetRgbaRows()) {
            data->LoadRgbaMask(mMask);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, rows);
            // Only after the upload: glTexImage2D has copied the rows by the time it returns.
            data->ReleaseRgbaRows();
            return 0;
        }
    }
    // Zeroed, so pixels a short raw stream never delivered are transparent.
    std::vector<unsigned char> pixels(data->GetMinBufferSize());
    unsigned size = 0;
    data->LoadData(static_cast<int>(width * ImageData::kBytesPerPixel), 0, pixels.data(), mMask, &size);

    if (type == ImageData::kTypePixels32) {
        // The buffer from LoadData is read blue first, whereas the two paths above upload red
        // first; swapping the formats would exchange red and blue.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        // The size LoadData reports is capped at the buffer's, so GL never reads past its end.
        const GLsizei bytes = static_cast<GLsizei>(size <= pixels.size() ? size : pixels.size());
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, kCompressedFormats[type - ImageData::kTypeDXT1],
                               static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, bytes, pixels.data());
    }
    return 0;
}

// Releases the old objects before the size is checked, so a failure leaves no earlier target to
// fall back on. The new framebuffer stays bound on return, and later drawing has to bind its own
// target.
ZUResultEnum TextureOSX::InitRenderTarget(unsigned width, unsigned height)
{
    ReleaseGL();
    mWidth = width;
    mHeight = height;
    mIsRenderTarget = true;
    mIsDynamic = false;
    mMask.Resize(0, false);

    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    MakeTexture();
    // A size the device cannot hold makes no storage, and so an incomplete
    // framebuffer, instead of a GL error.
    if (FitsDevice(width, height))
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? 0 : 1;
}

ZUResultEnum TextureOSX::InitDynamicTexture(unsigned width, unsigned height)
{
    if (!FitsDevice(width, height))
        return 1;
    // Reached only for a size that fits, so a refused one keeps the old texture.
    ReleaseGL();
    mWidth = width;
    mHeight = height;
    mIsRenderTarget = false;
    mIsDynamic = true;
    mMask.Resize(0, false);
    MakeTexture();
    // Null reserves storage without filling it; the contents are undefined until
    // SetDynamicTextureData is called.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    return 0;
}

bool TextureOSX::IsPixelVisible(int x, int y)
{
    // Negative values are rejected before the casts, which would turn them into huge numbers.
    if (x < 0 || y < 0 || static_cast<unsigned>(x) >= mWidth || static_cast<unsigned>(y) >= mHeight)
        return false;
    // In a picture 64 wide, pixel (3, 2) is bit 3 + 2 * 64 = 131.
    const unsigned index = static_cast<unsigned>(x) + static_cast<unsigned>(y) * mWidth;
    // Render targets and dynamic textures have no mask and so count as invisible throughout.
    if (mMask.GetCount() == 0 || index >= mMask.GetCount())
        return false;
    return mMask.Get(index);
}

// Remakes the storage of targets and dynamic textures at their recorded size, but not what was
// drawn or written into them. Pictures are not reloaded here.
ZUResultEnum TextureOSX::InitVolatileData()
{
    if (mIsRenderTarget)
        return InitRenderTarget(mWidth, mHeight);
    if (mIsDynamic)
        return InitDynamicTexture(mWidth, mHeight);
    return 0;
}

// Replaces the whole image, so pixels must hold mWidth * mHeight values without gaps between rows.
// On a little-endian machine the BGRA bytes make each value 0xAARRGGBB: 0xFFFF0000 is opaque red.
ZUResultEnum TextureOSX::SetDynamicTextureData(unsigned* pixels)
{
    if (!mIsDynamic || pixels == nullptr)
        return 1;
    // Selects unit 0 before binding, since another active unit would receive the texture instead.
    // The texture stays bound there afterwards.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight), GL_BGRA,
                    GL_UNSIGNED_BYTE, pixels);
    return 0;
}

} // namespace render

/*
 * Turns a named image into a GPU texture, or into a link to the atlas texture that holds it.
 * DoLoad looks in the container when one is set, otherwise through the file manager, and passes
 * the found file to Decode; a container image that lies in an atlas goes to LoadAtlas instead.
 * InitTexture, and SetImageContainer for container images, must run before loading. Results are 0
 * for success and non-zero for failure.
 */
#include "Resource/ResourceTexture.h"

#include "Resource/ResourceManager.h"
#include "base/Log.h"
#include "base/Stream.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "render/ImageData.h"
#include "render/ImageLoader.h"
#include "render/Render.h"
#include "render/Texture.h"

#include <memory>

namespace resource {

namespace {

// The lookups in DoLoad report which entry matched, and Decode indexes this table with that
// number. Entry 0 must stay empty, since Decode takes index 0 to mean that the name matched as it
// stands.
const wchar_t* kExtStrs[ResourceTexture::kExtCount] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

} // namespace

const wchar_t** ResourceTexture::GetExtStrs()
{
    return kExtStrs;
}

ZUResultEnum ResourceTexture::InitTexture(render::Render* render)
{
    mRender = render;
    return 0;
}

ZUResultEnum ResourceTexture::SetImageContainer(file::ImageContainer* container, const std::wstring& name)
{
    mContainer = container;
    mImageName = name;
    return 0;
}

ZUResultEnum ResourceTexture::RemoveFromManager()
{
    return ResourceManager::RemoveFromManagerOf<ResourceTexture>(this);
}

ZUResultEnum ResourceTexture::DoLoad()
{
    if (mLoading)
        return 1;
    // A flag left set would make later loads fail at the test above, so a destructor clears it on
    // each way out. If A links to B and B back to A, the inner load of A returns 1 and the chain
    // unwinds.
    struct Guard
    {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(mLoading);

    unsigned index = 0;
    if (mContainer != nullptr) {
        file::ImageFileInfo* found = mContainer->CreateImageFileInfo(mImageName, kExtStrs, kExtCount, &index);
        if (found == nullptr)
            return 1;
        // Copies only the ImageInfo part. It must come first, because mInAtlas below and
        // mAtlasPath in LoadAtlas are read from this copy.
        static_cast<base::ImageInfo&>(*this) = static_cast<const base::ImageInfo&>(*found);
        if (mInAtlas) {
            const ZUResultEnum result = LoadAtlas();
            // Decode would free the file info, but this path does not call it.
            delete found;
            return result;
        }
        return Decode(found, index, this);
    }

    file::FileManager* files = file::FileManager::Instance();
    file::FileInfo* found = files->CreateFileInfo(GetName(), kExtStrs, kExtCount, &index);
    if (found == nullptr)
        return 1;
    return Decode(found, index, nullptr);
}

ZUResultEnum ResourceTexture::LoadAtlas()
{
    // An image that names itself as its atlas would load itself for ever.
    if (mAtlasPath == GetName()) {
        mAtlas.Release();
        return 1;
    }
    mAtlas = ResourceManager::Instance()->Get<ResourceTexture>(mAtlasPath);
    if (!mAtlas)
        return 1;
    // Must precede Load, because Decode fails without a renderer.
    mAtlas->InitTexture(mRender);
    if (mAtlas->IsLoaded())
        return 0;
    const ZUResultEnum result = mAtlas->Load();
    // A failed atlas is not kept: the links of a cycle would keep each other.
    if (result != 0)
        mAtlas.Release();
    return result;
}

ZUResultEnum ResourceTexture::Decode(file::FileInfo* info, unsigned extIndex, base::ImageInfo* record)
{
    std::unique_ptr<file::FileInfo> found(info);
    // Locals die in reverse order, so the image data goes before the stream it may still read rows
    // from while the texture is filled.
    std::unique_ptr<base::Stream> stream(found->CreateStream());
    if (!stream)
        return 1;
    // A name found by adding ".png" has index 4 and decodes as ".png"; with index 0 the extension
    // comes from the name itself.
    const std::wstring ext = extIndex != 0 ? std::wstring(kExtStrs[extIndex]) : file::GetFileExt(GetName());
    std::wstring refusal;
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::Instance()->CreateImageData(stream.get(), ext.c_str(), record, &refusal));
    if (!data) {
        LogRefusedImage(refusal);
        return 1;
    }
    if (mRender == nullptr)
        return 1;
    if (mContainer == nullptr) {
        mPixelRect.width = static_cast<float>(data->GetWidth());
        mPixelRect.height = static_cast<float>(data->GetHeight());
    }
    // The old texture goes only once the new image has decoded. A device failure after this point
    // leaves mTexture null.
    if (mTexture != nullptr) {
        render::DeleteGpuObject(mTexture);
        mTexture = nullptr;
    }
    render::Texture* texture = nullptr;
    ZUResultEnum result = mRender->CreateTexture(texture);
    if (result == 0 && texture == nullptr)
        result = 1;
    if (result == 0)
        result = texture->InitFromImageData(data.get());
    if (result != 0) {
        // A texture that holds nothing is not kept for the next attempt.
        render::DeleteGpuObject(texture);
        // A decoder that streams its rows finds a damaged file only here.
        if (!data->GetRefusal().empty())
            LogRefusedImage(data->GetRefusal());
        else
            LogRefusedImage(L"the device cannot hold a texture of " + std::to_wstring(data->GetWidth()) + L" x " +
                            std::to_wstring(data->GetHeight()));
        return result;
    }
    mTexture = texture;
    return 0;
}

void ResourceTexture::LogRefusedImage(const std::wstring& reason) const
{
    // By the name the game asked for and where it was looked up.
    std::wstring where = GetName();
    if (mContainer != nullptr)
        where = mContainer->GetName() + L": " + mImageName;
    LOG_LINE(L"image %s not loaded: %s") % where % reason;
}

ZUResultEnum ResourceTexture::DoUnLoad()
{
    if (mTexture != nullptr) {
        render::DeleteGpuObject(mTexture);
        mTexture = nullptr;
    }
    return 0;
}

} // namespace resource

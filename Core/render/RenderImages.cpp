// The renderer's image side: images over texture resources, render-target
// and dynamic images, the render target setter and the textured shader's
// image setter, which need the image classes.
#include "render/Image.h"
#include "render/Render.h"
#include "render/Shader.h"
#include "render/Texture.h"

#include "Resource/ResourceManager.h"
#include "Resource/ResourceTexture.h"
#include "base/ImageInfo.h"
#include "base/MissRecorder.h"
#include "file/ImageContainer.h"

#include <memory>

namespace render {

ZUResultEnum Render::CreateImage(const std::wstring& path, file::ImageContainer* container, Image*& out,
                                 base::ImageInfo* info)
{
    // The two parts are joined with no separator added. The joined name is both the manager's key
    // and the name a miss is recorded under.
    const std::wstring name = container != nullptr ? container->GetAbsolutPath() + path : path;
    // Released on every path: after a failure nobody else holds the texture,
    // which then leaves the manager.
    resource::ResPtr<resource::ResourceTexture> texture =
        resource::ResourceManager::Instance()->Get<resource::ResourceTexture>(name);
    if (!texture) {
        base::RecordMiss(base::MissKind::Image, name);
        return 1;
    }
    // The renderer and container are handed over before the load test, so an already loaded
    // texture gets them too. The container is given the bare path, not the joined name.
    texture->InitTexture(this);
    if (container != nullptr)
        texture->SetImageContainer(container, path);
    if (!texture->IsLoaded()) {
        const ZUResultEnum result = texture->Load();
        if (result != 0) {
            base::RecordMiss(base::MissKind::Image, name);
            return result;
        }
    }
    // The unique_ptr deletes the image if SetTexture fails, and out is written only after success,
    // so a failed call leaves the caller's pointer as it was.
    std::unique_ptr<Image> image(new Image);
    const ZUResultEnum result = image->SetTexture(texture);
    if (result != 0)
        return result;
    out = image.release();
    // Only the ImageInfo part of the texture is copied, and only once the image exists; on failure
    // info stays untouched.
    if (info != nullptr)
        *info = static_cast<const base::ImageInfo&>(*texture.Get());
    return 0;
}

ZUResultEnum Render::CreateRenderTargetImage(unsigned width, unsigned height, RenderTargetImage*& out,
                                             bool ownProjection)
{
    Texture* texture = nullptr;
    ZUResultEnum result = CreateTexture(texture);
    // Success without a texture is turned into failure 1, so InitRenderTarget is never called
    // through null.
    if (result == 0 && texture == nullptr)
        result = 1;
    if (result == 0)
        result = texture->InitRenderTarget(width, height);
    if (result != 0) {
        // Reached both when creation gave no texture and when InitRenderTarget failed on one that
        // exists.
        DeleteGpuObject(texture);
        return result;
    }
    out = new RenderTargetImage(texture, ownProjection);
    return 0;
}

// Follows the same steps as CreateRenderTargetImage, with the texture set up for dynamic use; out
// is again written only on success.
ZUResultEnum Render::CreateDynamicImage(unsigned width, unsigned height, DynamicImage*& out)
{
    Texture* texture = nullptr;
    ZUResultEnum result = CreateTexture(texture);
    if (result == 0 && texture == nullptr)
        result = 1;
    if (result == 0)
        result = texture->InitDynamicTexture(width, height);
    if (result != 0) {
        DeleteGpuObject(texture);
        return result;
    }
    out = new DynamicImage(texture);
    return 0;
}

void Render::SetRenderTarget(RenderTargetImage* image)
{
    mExternalState = nullptr;
    // A null image passes the screen's info on unchanged. For an image all five fields are
    // replaced, so none of the screen's scale or offset reaches its scissor rectangles.
    RenderState::RenderTargetInfo info = GetScreenTargetInfo();
    if (image != nullptr) {
        info.mTarget = image->GetTexture();
        info.mScaleX = image->mTargetScaleX;
        info.mScaleY = image->mTargetScaleY;
        info.mOffsetX = image->mTargetOffsetX;
        info.mOffsetY = image->mTargetOffsetY;
    }
    SetRenderTargetInfo(info);
}

ZUResultEnum ShaderTextured::SetImage(Image* image)
{
    // SetTexture compares textures, not images, so switching between two members of one atlas
    // marks nothing as changed.
    return SetTexture(image != nullptr ? image->GetTexture() : nullptr);
}

} // namespace render

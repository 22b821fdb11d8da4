/*
 * Creates an image by name, optionally from a container, with the running application's renderer;
 * the result is null without a renderer or when creation fails.
 */
#include "td/GameImage.h"

#include "GameApplication.h"
#include "render/Render.h"

namespace td {

render::Image* GetImage(const std::wstring& name, file::ImageContainer* container)
{
    framework::GameApplication* app = framework::GameApplication::mInstance;
    if (app == nullptr || app->mRender == nullptr)
        return nullptr;
    render::Image* image = nullptr;
    if (app->mRender->CreateImage(name, container, image, nullptr) != 0)
        return nullptr;
    return image;
}

} // namespace td

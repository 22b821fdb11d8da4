#include "td/data/GameImage.h"

#include "GameApplication.h"

namespace td {

render::Image* GetImage(const std::wstring& name, file::ImageContainer* container)
{
    framework::GameApplication* app = framework::GameApplication::mInstance;
    return app != nullptr ? app->GetImage(name, container) : nullptr;
}

} // namespace td

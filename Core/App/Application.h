#pragma once
// The application singleton, as far as the engine's image containers and
// fonts need it. The game defines the factory; whoever finds no instance
// stores the factory's result in sm_pInstance itself.
#include "base/Singletone.h"

namespace app {

class Application : public base::Singletone<Application>
{
public:
    Application() = default;
    ~Application() override = default;

    // Defined by the game: a new application object, not yet stored as the instance.
    static Application* Create();

    // Scale of every image record read from a layer folder or a PSD file.
    float mImageScale = 1.0f;
    // Scale of bitmap font metrics.
    float mFontScale = 1.0f;
};

// The instance, made through the game's factory when there is none yet.
inline Application* GetApplication()
{
    if (!base::Singletone<Application>::sm_pInstance)
        base::Singletone<Application>::sm_pInstance = Application::Create();
    return base::Singletone<Application>::sm_pInstance;
}

} // namespace app

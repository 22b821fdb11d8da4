#include "Resource/ResourceManager.h"

namespace resource {

ResourceManager::~ResourceManager()
{
    for (Destroyer* destroyer : mDestroyers)
        delete destroyer;
    mDestroyers.clear();
}

} // namespace resource

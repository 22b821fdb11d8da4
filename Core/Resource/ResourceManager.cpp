/*
 * Ends the manager by deleting its destroyers, which free the tables.
 */
#include "Resource/ResourceManager.h"

#include "base/Owned.h"

namespace resource {

ResourceManager::~ResourceManager()
{
    base::DeleteAll(mDestroyers);
}

} // namespace resource

/*
 * Reads an animation file into a list of owned objects, then ties those that name a mesh to meshes
 * in shared libraries. DoLoad empties the old state, parses through LoadFromSteam and finishes
 * with BindMeshes, so a load succeeds only when each needed mesh was found. mRenderer must be set
 * first, as it is passed to libraries that are not loaded yet.
 */
#include "animation/AnimData.h"

#include "Resource/ResourceManager.h"
#include "animation/AnimObjectData.h"
#include "base/ByteReader.h"
#include "base/Owned.h"
#include "base/Stream.h"
#include "base/StringConvert.h"
#include "file/FileUtils.h"
#include "file/Path.h"
#include "lightwave/MeshLibrary.h"

#include <memory>

namespace animation {

AnimData::AnimData() = default;

AnimData::~AnimData()
{
    Clear();
}

void AnimData::Clear()
{
    // Objects go before the libraries, because their mMesh pointers refer to meshes the libraries
    // own.
    base::DeleteAll(mObjects);
    mMeshLibs.clear();
}

ZUResultEnum AnimData::RemoveFromManager()
{
    return resource::ResourceManager::RemoveFromManagerOf<AnimData>(this);
}

ZUResultEnum AnimData::LoadFromSteam(base::Stream& stream)
{
    base::ByteReader in(stream, base::ByteReader::kLittleEndian);
    std::uint32_t count = 0;
    // The smallest object record takes 12 + 16 + 120 = 148 bytes, so 1480 bytes left can hold at
    // most 10 objects. This bounds the reserve below.
    if (!in.String(mAnimName) || !in.F32(mStartTime) || !in.F32(mEndTime) ||
        !in.Count(count, AnimObjectData::kMinRecordSize))
        return 1;
    mObjects.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Held by a unique_ptr so that a record that fails halfway is freed and does not enter the
        // list.
        std::unique_ptr<AnimObjectData> object(new AnimObjectData(this));
        const ZUResultEnum result = object->LoadFromSteam(in);
        if (result != 0)
            return result;
        mObjects.push_back(object.release());
    }
    return 0;
}

ZUResultEnum AnimData::DoLoad()
{
    Clear();
    std::unique_ptr<base::Stream> stream = file::OpenDataStream(GetName());
    if (!stream)
        return 1;
    const ZUResultEnum result = LoadFromSteam(*stream);
    if (result != 0)
        return result;
    return BindMeshes();
}

ZUResultEnum AnimData::BindMeshes()
{
    const std::wstring folder = file::GetFileDir(GetName());
    for (AnimObjectData* object : mObjects) {
        if (!object->HasLibrary())
            continue;
        // The map creates an empty entry on first use. Later objects with the same library name
        // find it filled and skip the lookup and load.
        resource::ResPtr<lightwave::MeshLibrary>& library = mMeshLibs[object->mLibName];
        if (!library) {
            const std::wstring path = folder + base::StringToWString(object->mLibName, base::SE_FAST) + L".lib";
            library = resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(path);
            if (!library)
                return 1;
            // The manager may return a library that another animation has already loaded; it is
            // then used as it is.
            if (!library->IsLoaded()) {
                ZUResultEnum result = library->InitMeshLibrary(mRenderer);
                if (result == 0)
                    result = library->Load();
                if (result != 0)
                    return result;
            }
        }
        object->mMesh = library->GetMeshByName(object->mMeshName);
        if (object->mMesh == nullptr)
            return 1;
    }
    return 0;
}

ZUResultEnum AnimData::DoUnLoad()
{
    Clear();
    return 0;
}

AnimObjectData* AnimData::GetAnimObjectDataByName(const std::string& name)
{
    for (AnimObjectData* object : mObjects) {
        if (object->mName == name)
            return object;
    }
    return nullptr;
}

AnimObjectData* AnimData::GetAnimObjectDataByInd(unsigned i)
{
    return i < mObjects.size() ? mObjects[i] : nullptr;
}

} // namespace animation

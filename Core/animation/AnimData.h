#pragma once
// Keyframed animation data: a time range and a list of animated objects,
// found by its exact resource name. Objects bound to meshes keep the mesh
// libraries they use loaded (the library lives beside the data file: its
// folder + the library name + ".lib").
//
// File, little-endian; a string is a u32 length and its bytes:
//   string name, f32 start time, f32 end time, u32 object count M,
//   M object records (AnimObjectData).
// Every count and length is checked against the bytes left; a truncated or
// damaged file fails to load, keeping only the objects read whole.
#include "Resource/ResPtr.h"
#include "Resource/Resource.h"

#include <map>
#include <string>
#include <vector>

namespace base {
class Stream;
}

namespace lightwave {
class MeshLibrary;
}

namespace render {
class Render;
}

namespace animation {

class AnimObjectData;

class AnimData : public resource::Resource
{
public:
    AnimData();
    ~AnimData() override;

    ZUResultEnum RemoveFromManager() override;
    // 1 for a missing or damaged file, a mesh library that does not load or
    // a mesh name the library lacks.
    ZUResultEnum DoLoad() override;
    ZUResultEnum DoUnLoad() override;

    ZUResultEnum LoadFromSteam(base::Stream& stream);
    // The first object with exactly that name; null when none.
    AnimObjectData* GetAnimObjectDataByName(const std::string& name);
    // Null past the end.
    AnimObjectData* GetAnimObjectDataByInd(unsigned i);
    unsigned GetAnimObjectCount() const { return static_cast<unsigned>(mObjects.size()); }

    // Handed to the mesh libraries; set before loading.
    render::Render* mRenderer = nullptr;
    std::string mAnimName;
    float mStartTime = 0.0f; // seconds
    float mEndTime = 0.0f;
    std::vector<AnimObjectData*> mObjects;
    // By the library name as written in the file.
    std::map<std::string, resource::ResPtr<lightwave::MeshLibrary>> mMeshLibs;

private:
    ZUResultEnum BindMeshes();
    void Clear();
};

} // namespace animation

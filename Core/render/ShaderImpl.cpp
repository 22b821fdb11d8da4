#include "render/ShaderImpl.h"

#include "base/Owned.h"
#include "render/Render.h"

namespace render {

void ShaderVariable::SetChanged(bool changed)
{
    mChanged = changed;
    if (mImpl)
        mImpl->mChanged = true;
}

ShaderImpl::ShaderImpl(Render* render) : mRender(render)
{
    if (mRender)
        mRender->AddShader(this);
}

ShaderImpl::~ShaderImpl()
{
    if (mRender)
        mRender->RemoveShader(this);
    base::DeleteAll(mVariables);
}

ZUResultEnum ShaderImpl::WriteToStream(base::Stream* stream)
{
    unsigned char count = 0;
    for (const ShaderVariable* variable : mVariables) {
        if (variable->mChanged)
            ++count;
    }
    if (detail::WriteValue(stream, count) != 0)
        return 1;
    for (size_t index = 0; index < mVariables.size(); ++index) {
        ShaderVariable* variable = mVariables[index];
        if (!variable->mChanged)
            continue;
        const unsigned char byteIndex = static_cast<unsigned char>(index);
        if (detail::WriteValue(stream, byteIndex) != 0)
            return 1;
        const ZUResultEnum result = variable->WriteToStream(stream);
        if (result != 0)
            return result;
    }
    mChanged = false;
    return 0;
}

ZUResultEnum ShaderImpl::ReadFromStreamAndApply(base::Stream* stream)
{
    unsigned char count = 0;
    if (detail::ReadValue(stream, count) != 0)
        return 1;
    for (unsigned i = 0; i < count; ++i) {
        unsigned char index = 0;
        if (detail::ReadValue(stream, index) != 0)
            return 1;
        if (index >= mVariables.size())
            return 1;
        const ZUResultEnum result = mVariables[index]->ReadFromStreamAndApply(stream);
        if (result != 0)
            return result;
    }
    return 0;
}

void ShaderImpl::SetAllVariablesChanged()
{
    for (ShaderVariable* variable : mVariables)
        variable->SetChanged(true);
}

} // namespace render

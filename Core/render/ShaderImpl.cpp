/*
 * Keeps a program's marked variables serialized in one block and applies such blocks again at
 * replay. A new value is either patched into the block or picked up when TakeVariableBlock next
 * lays it out. Replay finds a variable by its position in the list, so that order must not change
 * between recording and replay.
 */
#include "render/ShaderImpl.h"

#include <cstring>

#include "base/MemoryStream.h"
#include "base/Owned.h"
#include "render/Render.h"

namespace render {

void ShaderVariable::SetChanged(bool changed)
{
    if (!mImpl) {
        mChanged = changed;
        return;
    }
    // Marking or unmarking a variable moves the block's values.
    if (changed != mChanged)
        mImpl->mBlockLaidOut = false;
    mChanged = changed;
    // Set even if the variable was already marked, because a new value must still reach the
    // stream.
    mImpl->mChanged = true;
}

void ShaderVariable::SetValueBytes(const void* bytes, size_t size)
{
    // The offset is meaningful only while the block is laid out and contains this variable.
    // Otherwise the next layout reads the value from the variable itself. The size must match what
    // WriteToStream wrote, or the following entry would be overwritten.
    if (mImpl && mImpl->mBlockLaidOut && mChanged)
        std::memcpy(mImpl->mBlock.data() + mBlockOffset, bytes, size);
    SetChanged(true);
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

ZUResultEnum ShaderImpl::LayOutBlock()
{
    base::MemoryStream stream;
    unsigned char count = 0;
    for (const ShaderVariable* variable : mVariables) {
        if (variable->mChanged)
            ++count;
    }
    if (detail::WriteValue(&stream, count) != 0)
        return 1;
    for (size_t index = 0; index < mVariables.size(); ++index) {
        ShaderVariable* variable = mVariables[index];
        if (!variable->mChanged)
            continue;
        const unsigned char byteIndex = static_cast<unsigned char>(index);
        if (detail::WriteValue(&stream, byteIndex) != 0)
            return 1;
        // Taken after the index byte. With 8-byte pointers the first value lies at 2, behind count
        // and index, and the second at 2 + 8 + 1 = 11.
        variable->mBlockOffset = stream.GetPosition();
        const ZUResultEnum result = variable->WriteToStream(&stream);
        if (result != 0)
            return result;
    }
    // Stored only once every variable is written, so after a failure the next call lays the block
    // out again.
    mBlock.assign(stream.GetData(), stream.GetData() + stream.GetPosition());
    mBlockLaidOut = true;
    return 0;
}

const std::vector<unsigned char>* ShaderImpl::TakeVariableBlock()
{
    if (!mBlockLaidOut && LayOutBlock() != 0)
        return nullptr;
    mChanged = false;
    // This is the program's own buffer, which later values overwrite in place; copy it before
    // setting another.
    return &mBlock;
}

ZUResultEnum ShaderImpl::WriteToStream(base::Stream* stream)
{
    const std::vector<unsigned char>* block = TakeVariableBlock();
    if (!block)
        return 1;
    const unsigned size = static_cast<unsigned>(block->size());
    return stream->Write(block->data(), size) == size ? 0 : 1;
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
        // The block holds no sizes, so each variable must read exactly the bytes it wrote, or the
        // next index is misread.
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

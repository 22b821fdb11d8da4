#pragma once
// A back-end program and its typed variables. Setting a variable marks it
// and its program changed; before the next draw the renderer writes the
// program's variable block into the command stream, and the replay applies
// each value to the device in recorded order.
//
// Variable block: u8 count n, then n times (u8 variable index, value). A
// variable's index is its position in the program's list, so a program holds
// at most 255. A variable's own flag is never cleared: once created it is
// written every time its program's block is.
//
// The program keeps its block laid out, and a new value goes into it in
// place: a texture change costs a copy of a pointer, not a new block.
#include <cstddef>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "base/ZUResultEnum.h"
#include "math/Matrix4.h"
#include "math/Point2.h"
#include "math/Point3.h"
#include "math/Point4.h"
#include "render/CommandBuffer.h"
#include "render/RenderTypes.h"

namespace render {

class Render;
class Texture;
class ShaderImpl;

constexpr unsigned MAX_SHADER_VARIABLES = 255;

// The back end's handle on one uniform of a program.
class ShaderScalarVariableImpl
{
public:
    virtual ~ShaderScalarVariableImpl() = default;
    virtual ZUResultEnum ApplyToShader(float value) = 0;
    virtual ZUResultEnum ApplyToShader(const math::Point2<float>& value) = 0;
    virtual ZUResultEnum ApplyToShader(const math::Point3& value) = 0;
    virtual ZUResultEnum ApplyToShader(const math::Point4& value) = 0;
    virtual ZUResultEnum ApplyToShader(const math::Matrix4& value) = 0;
};

class ShaderTextureVariableImpl
{
public:
    virtual ~ShaderTextureVariableImpl() = default;
    // A null texture must be accepted (nothing bound).
    virtual ZUResultEnum ApplyToShader(Texture* texture) = 0;
};

class ShaderVariable
{
public:
    explicit ShaderVariable(ShaderImpl* impl) : mImpl(impl) {}
    virtual ~ShaderVariable() = default;
    ShaderVariable(const ShaderVariable&) = delete;
    ShaderVariable& operator=(const ShaderVariable&) = delete;

    virtual ZUResultEnum WriteToStream(base::Stream* stream) = 0;
    virtual ZUResultEnum ReadFromStreamAndApply(base::Stream* stream) = 0;

    // Marks the program changed in every case.
    void SetChanged(bool changed);

    ShaderImpl* mImpl;
    bool mChanged = true; // set through SetChanged: the program's block follows it

protected:
    // After a new value: its bytes (what WriteToStream writes) go into the
    // program's block, and the variable is marked changed.
    void SetValueBytes(const void* bytes, size_t size);

private:
    friend class ShaderImpl;
    size_t mBlockOffset = 0; // of the value in the program's block, once laid out
};

// Streamed marks variables whose values travel through the command stream,
// the only kind this renderer has.
template <typename T, bool Streamed>
class ShaderScalarVariable : public ShaderVariable
{
    static_assert(Streamed, "values travel through the command stream");

public:
    ShaderScalarVariable(ShaderImpl* impl, ShaderScalarVariableImpl* varImpl) : ShaderVariable(impl), mVarImpl(varImpl)
    {
    }
    ~ShaderScalarVariable() override { delete mVarImpl; }

    void SetValue(const T& value)
    {
        mValue = value;
        SetValueBytes(&mValue, sizeof mValue);
    }
    const T& GetValue() const { return mValue; }

    // The value's raw bytes.
    ZUResultEnum WriteToStream(base::Stream* stream) override { return detail::WriteValue(stream, mValue); }
    ZUResultEnum ReadFromStreamAndApply(base::Stream* stream) override
    {
        T value{};
        if (detail::ReadValue(stream, value) != 0)
            return 1;
        return mVarImpl->ApplyToShader(value);
    }

    ShaderScalarVariableImpl* mVarImpl;
    T mValue{}; // set by the owner before the first draw
};

// Points at a value owned elsewhere, read at replay time; the pointed-to
// value must live until then.
template <typename T, bool Streamed>
class ShaderScalarPointer : public ShaderVariable
{
    static_assert(Streamed, "values travel through the command stream");

public:
    ShaderScalarPointer(ShaderImpl* impl, ShaderScalarVariableImpl* varImpl) : ShaderVariable(impl), mVarImpl(varImpl)
    {
    }
    ~ShaderScalarPointer() override { delete mVarImpl; }

    const T* GetPointer() const { return mValue; }
    // Marks the variable changed.
    void SetPointer(const T* value)
    {
        mValue = value;
        SetValueBytes(&mValue, sizeof mValue);
    }

    ZUResultEnum WriteToStream(base::Stream* stream) override { return detail::WriteValue(stream, mValue); }
    ZUResultEnum ReadFromStreamAndApply(base::Stream* stream) override
    {
        const T* value = nullptr;
        if (detail::ReadValue(stream, value) != 0)
            return 1;
        if (!value)
            return 0; // never pointed anywhere: nothing to apply
        return mVarImpl->ApplyToShader(*value);
    }

    ShaderScalarVariableImpl* mVarImpl;
    const T* mValue = nullptr;
};

template <bool Streamed>
class ShaderTextureVariable : public ShaderVariable
{
    static_assert(Streamed, "values travel through the command stream");

public:
    ShaderTextureVariable(ShaderImpl* impl, ShaderTextureVariableImpl* varImpl)
        : ShaderVariable(impl),
          mVarImpl(varImpl)
    {
    }
    ~ShaderTextureVariable() override { delete mVarImpl; }

    Texture* GetTexture() const { return mValue; }
    void SetTexture(Texture* texture)
    {
        mValue = texture;
        SetValueBytes(&mValue, sizeof mValue);
    }

    ZUResultEnum WriteToStream(base::Stream* stream) override { return detail::WriteValue(stream, mValue); }
    ZUResultEnum ReadFromStreamAndApply(base::Stream* stream) override
    {
        Texture* value = nullptr;
        if (detail::ReadValue(stream, value) != 0)
            return 1;
        return mVarImpl->ApplyToShader(value);
    }

    ShaderTextureVariableImpl* mVarImpl;
    Texture* mValue = nullptr;
};

// Abstract back-end program. It registers itself with its renderer while it
// lives and owns its variables.
class ShaderImpl
{
public:
    explicit ShaderImpl(Render* render);
    virtual ~ShaderImpl();
    ShaderImpl(const ShaderImpl&) = delete;
    ShaderImpl& operator=(const ShaderImpl&) = delete;

    virtual ZUResultEnum InitVolatileData() = 0;
    virtual ZUResultEnum FreeVolatileData() = 0;
    // Called while recording, when the program becomes or stops being the
    // renderer's current one.
    virtual ZUResultEnum OnSet() = 0;
    virtual ZUResultEnum OnUnset() = 0;
    // A new back-end variable owned by the caller, or null when the program
    // has no variable of that name.
    virtual ShaderScalarVariableImpl* CreateScalarVariableImplByName(const std::string& name, EShaderType stage) = 0;
    virtual ShaderTextureVariableImpl* CreateTextureVariableImplByName(const std::string& name) = 0;

    // 1, with out untouched, when the program has no such variable or is
    // full. A second call with the same name creates a second variable.
    template <typename T, bool Streamed>
    ZUResultEnum GetScalarVariableByName(const std::string& name, EShaderType stage,
                                         ShaderScalarVariable<T, Streamed>*& out);
    template <typename T, bool Streamed>
    ZUResultEnum GetScalarPointerByName(const std::string& name, EShaderType stage,
                                        ShaderScalarPointer<T, Streamed>*& out);
    template <bool Streamed>
    ZUResultEnum GetTextureVariableByName(const std::string& name, ShaderTextureVariable<Streamed>*& out);

    // The variable block of every marked variable; clears the program's
    // flag. Null only when the block cannot be laid out.
    const std::vector<unsigned char>* TakeVariableBlock();
    // Writes the block TakeVariableBlock gives.
    ZUResultEnum WriteToStream(base::Stream* stream);
    ZUResultEnum ReadFromStreamAndApply(base::Stream* stream);
    void SetAllVariablesChanged();

    std::vector<ShaderVariable*> mVariables; // owned; position = index in the stream
    Render* mRender;                         // null once the renderer has gone
    bool mChanged = true;

private:
    friend class ShaderVariable;

    ZUResultEnum LayOutBlock();

    std::vector<unsigned char> mBlock; // valid while mBlockLaidOut
    bool mBlockLaidOut = false;        // cleared when the marked variables change

    template <typename V, typename VarImpl>
    ZUResultEnum Adopt(VarImpl* varImpl, V*& out)
    {
        if (!varImpl)
            return 1;
        if (mVariables.size() >= MAX_SHADER_VARIABLES) {
            delete varImpl;
            return 1;
        }
        V* variable = new V(this, varImpl);
        mVariables.push_back(variable);
        mChanged = true;
        mBlockLaidOut = false;
        out = variable;
        return 0;
    }
};

template <typename T, bool Streamed>
ZUResultEnum ShaderImpl::GetScalarVariableByName(const std::string& name, EShaderType stage,
                                                 ShaderScalarVariable<T, Streamed>*& out)
{
    return Adopt(CreateScalarVariableImplByName(name, stage), out);
}

template <typename T, bool Streamed>
ZUResultEnum ShaderImpl::GetScalarPointerByName(const std::string& name, EShaderType stage,
                                                ShaderScalarPointer<T, Streamed>*& out)
{
    return Adopt(CreateScalarVariableImplByName(name, stage), out);
}

template <bool Streamed>
ZUResultEnum ShaderImpl::GetTextureVariableByName(const std::string& name, ShaderTextureVariable<Streamed>*& out)
{
    return Adopt(CreateTextureVariableImplByName(name), out);
}

} // namespace render

#pragma once
// Counted handle of a managed resource: the object and its shared use count.
// Releasing the last counted handle unloads, deletes and unregisters the
// resource. A handle with a null count is a plain reference that never
// touches a count (the renderer's default shaders are handed out so).

namespace resource {

template <typename T> class ResPtr
{
public:
    ResPtr() = default;
    ResPtr(T* object, int* count) : mPtr(object), mCount(count) {}
    ResPtr(const ResPtr& other) : mPtr(other.mPtr), mCount(other.mCount)
    {
        if (mCount)
            ++*mCount;
    }
    ResPtr& operator=(const ResPtr& other)
    {
        if (this == &other)
            return *this;
        // Taking the other's count before releasing ours keeps a resource
        // alive that both handles share.
        T* object = other.mPtr;
        int* count = other.mCount;
        if (count)
            ++*count;
        Drop();
        mPtr = object;
        mCount = count;
        return *this;
    }
    ~ResPtr() { Drop(); }

    // Gives up the reference: the handle becomes empty.
    void Release()
    {
        Drop();
        mPtr = nullptr;
    }

    // A counted handle of a base type on the same resource and count.
    template <typename Base> ResPtr<Base> Share() const
    {
        if (mCount)
            ++*mCount;
        return ResPtr<Base>(mPtr, mCount);
    }

    T* Get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    bool IsEmpty() const { return mPtr == nullptr; }
    int* GetCount() const { return mCount; }

private:
    // The count drops; at 0 the resource leaves its manager.
    void Drop()
    {
        if (mCount)
        {
            --*mCount;
            if (*mCount <= 0)
                mPtr->RemoveFromManager();
            mCount = nullptr;
        }
    }

    T* mPtr = nullptr;
    int* mCount = nullptr;
};

} // namespace resource

#pragma once
// Counted handles that share one delegate between owners. The count lives in
// its own allocation; the last handle to go deletes the delegate once.
#include "base/Delegate.h"

#include <utility>

namespace base {

template <class D>
class SharedDelegate
{
public:
    SharedDelegate() = default;
    // Takes ownership of the delegate with a count of 1 (nothing for null).
    explicit SharedDelegate(D* delegate) : mDelegate(delegate), mCount(delegate ? new int(1) : nullptr) {}
    SharedDelegate(const SharedDelegate& other) : mDelegate(other.mDelegate), mCount(other.mCount)
    {
        if (mCount != nullptr)
            ++*mCount;
    }
    SharedDelegate& operator=(const SharedDelegate& other)
    {
        SharedDelegate copy(other);
        Swap(copy);
        return *this;
    }
    ~SharedDelegate() { Reset(); }

    void Reset()
    {
        if (mCount != nullptr && --*mCount <= 0) {
            delete mDelegate;
            delete mCount;
        }
        mDelegate = nullptr;
        mCount = nullptr;
    }
    // Releases the held delegate and takes the new one with a count of 1.
    void Reset(D* delegate)
    {
        SharedDelegate fresh(delegate);
        Swap(fresh);
    }

    D* GetDelegate() const { return mDelegate; }
    bool IsEmpty() const { return mDelegate == nullptr; }
    explicit operator bool() const { return mDelegate != nullptr; }
    int GetCount() const { return mCount ? *mCount : 0; }

protected:
    void Swap(SharedDelegate& other)
    {
        std::swap(mDelegate, other.mDelegate);
        std::swap(mCount, other.mCount);
    }

    D* mDelegate = nullptr;
    int* mCount = nullptr;
};

template <class R>
class Callback0 : public SharedDelegate<Delegate0<R>>
{
public:
    using SharedDelegate<Delegate0<R>>::SharedDelegate;
    // An empty handle calls nothing and gives a value-initialised result.
    R Call() const { return this->mDelegate ? this->mDelegate->Call() : R(); }
};

template <class A, class R>
class Callback1 : public SharedDelegate<Delegate1<A, R>>
{
public:
    using SharedDelegate<Delegate1<A, R>>::SharedDelegate;
    R Call(A a) const { return this->mDelegate ? this->mDelegate->Call(a) : R(); }
};

template <class A, class B, class R>
class Callback2 : public SharedDelegate<Delegate2<A, B, R>>
{
public:
    using SharedDelegate<Delegate2<A, B, R>>::SharedDelegate;
    R Call(A a, B b) const { return this->mDelegate ? this->mDelegate->Call(a, b) : R(); }
};

} // namespace base

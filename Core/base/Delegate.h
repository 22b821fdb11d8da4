#pragma once
// Callables bound to a member function of an object or to a free function,
// behind one abstract interface per number of arguments. They are held by
// pointer, normally through the counted handles of base/Callback.h.
#include <cstring>

namespace base {

namespace detail {

// The code address of a member function pointer, for identifying a binding.
// Under the Itanium ABI the first word of a member function pointer is the
// address of a non-virtual function (or the vtable offset plus one).
template <class M>
const void* MemberFunctionAddress(M function)
{
    const void* address = nullptr;
    std::memcpy(&address, &function, sizeof(address) < sizeof(function) ? sizeof(address) : sizeof(function));
    return address;
}

template <class F>
const void* FunctionAddress(F function)
{
    return reinterpret_cast<const void*>(function);
}

} // namespace detail

template <class R>
class Delegate0
{
public:
    virtual const void* GetArg1() const = 0;
    virtual const void* GetArg2() const = 0;
    virtual ~Delegate0() = default;
    virtual R Call() = 0;
};

template <class A, class R>
class Delegate1
{
public:
    virtual const void* GetArg1() const = 0;
    virtual const void* GetArg2() const = 0;
    virtual ~Delegate1() = default;
    virtual R Call(A a) = 0;
};

template <class A, class B, class R>
class Delegate2
{
public:
    virtual const void* GetArg1() const = 0;
    virtual const void* GetArg2() const = 0;
    virtual ~Delegate2() = default;
    virtual R Call(A a, B b) = 0;
};

template <class C, class R>
class MemberDelegate0 : public Delegate0<R>
{
public:
    typedef R (C::*Function)();

    MemberDelegate0(C* object, Function function) : mFunction(function), mObject(object) {}

    const void* GetArg1() const override { return mObject; }
    const void* GetArg2() const override { return detail::MemberFunctionAddress(mFunction); }
    R Call() override { return (mObject->*mFunction)(); }

private:
    Function mFunction;
    C* mObject;
};

template <class C, class A, class R>
class MemberDelegate1 : public Delegate1<A, R>
{
public:
    typedef R (C::*Function)(A);

    MemberDelegate1(C* object, Function function) : mFunction(function), mObject(object) {}

    const void* GetArg1() const override { return mObject; }
    const void* GetArg2() const override { return detail::MemberFunctionAddress(mFunction); }
    R Call(A a) override { return (mObject->*mFunction)(a); }

private:
    Function mFunction;
    C* mObject;
};

template <class C, class A, class B, class R>
class MemberDelegate2 : public Delegate2<A, B, R>
{
public:
    typedef R (C::*Function)(A, B);

    MemberDelegate2(C* object, Function function) : mObject(object), mFunction(function) {}

    const void* GetArg1() const override { return mObject; }
    const void* GetArg2() const override { return detail::MemberFunctionAddress(mFunction); }
    R Call(A a, B b) override { return (mObject->*mFunction)(a, b); }

private:
    C* mObject;
    Function mFunction;
};

template <class A, class B, class R>
class StaticDelegate2 : public Delegate2<A, B, R>
{
public:
    typedef R (*Function)(A, B);

    explicit StaticDelegate2(Function function) : mFunction(function) {}

    const void* GetArg1() const override { return detail::FunctionAddress(mFunction); }
    const void* GetArg2() const override { return nullptr; }
    R Call(A a, B b) override { return mFunction(a, b); }

private:
    Function mFunction;
};

} // namespace base

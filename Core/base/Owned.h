#pragma once
// Raw owning pointers, where the stored layout keeps them (lists of records
// held by pointer, members that own their object only while a flag says
// so): the one place that deletes them. Objects whose holder the layout does
// not fix are std::unique_ptr instead.

namespace base {

// Deleting through a pointer to a type the caller has only declared skips
// its destructor: refused at compile time.
template <class T>
void DeleteComplete(T* object)
{
    static_assert(sizeof(T) > 0, "include the class's header before deleting it");
    delete object;
}

// Deletes every element of a container of owning pointers, then empties it.
// The elements go in order; none may reach back into the container.
template <class Container>
void DeleteAll(Container& owned)
{
    for (auto* element : owned)
        DeleteComplete(element);
    owned.clear();
}

// The same for the values of a map of owning pointers.
template <class Map>
void DeleteAllValues(Map& owned)
{
    for (auto& entry : owned)
        DeleteComplete(entry.second);
    owned.clear();
}

// An owned-or-borrowed member: pointer is deleted only while owns is set.
// Points it at next, owned when nextOwns; the object it held goes when it
// was owned and is not next itself.
template <class T>
void ResetOwned(T*& pointer, bool& owns, T* next = nullptr, bool nextOwns = false)
{
    if (owns && pointer != next)
        DeleteComplete(pointer);
    pointer = next;
    owns = nextOwns;
}

} // namespace base

#pragma once
// A hint that memory at p is wanted soon, for walks over many small heap
// objects: the loads of the objects a few steps ahead overlap instead of
// each step waiting for its own. Reads nothing; p may be anything, null too.
namespace base {

inline void Prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

} // namespace base

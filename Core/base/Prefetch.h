#pragma once
// A hint that memory at p is wanted soon, for walks over many small heap
// objects: the loads of the objects a few steps ahead overlap instead of
// each step waiting for its own. Reads nothing; p may be anything, null too.
#include <cstddef>
#include <cstdint>

namespace base {

inline void Prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Every cache line of [p, p + bytes), for an object of a few lines.
inline void PrefetchRange(const void* p, std::size_t bytes)
{
    constexpr std::uintptr_t kLine = 64;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p) / kLine;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes + kLine - 1) / kLine;
    for (std::uintptr_t line = first; line < end; ++line)
        Prefetch(reinterpret_cast<const void*>(line * kLine));
}

} // namespace base

#pragma once
// What a header promises in words, checked where the promise is kept. A
// broken promise is always logged. Test programs (TD_STOP_AT_BROKEN_INVARIANTS
// in their environment) and the sanitized builds stop at it, so the fault
// shows where it happens; a player's game logs it and goes on.
namespace base {

void InvariantBroken(const char* condition, const char* file, int line);

} // namespace base

#define TD_INVARIANT(condition)                                                                                        \
    ((condition) ? static_cast<void>(0) : base::InvariantBroken(#condition, __FILE__, __LINE__))

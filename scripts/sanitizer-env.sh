# Sourced by the scripts that run sanitized programs (the sanitized test run
# and the fuzz targets): every report fails the run, stacks are complete
# enough for the suppressions in lsan.supp to match system libraries built
# without frame pointers, and no single allocation may pass 1 GB (the cap of
# the largest reader). Options already in the environment are kept.
td_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:max_allocation_size_mb=1024}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$td_root/scripts/lsan.supp:print_suppressions=0}
# Mesa's llvmpipe registers the unwind tables of its compiled shaders while
# holding the unwinder's lock, which the slow unwinding above then waits for
# on the next allocation: sanitized GL tests draw with softpipe instead.
export GALLIUM_DRIVER=${GALLIUM_DRIVER:-softpipe}
unset td_root

#include "platform/memory.h"

#include <cstdlib>  // brings the C library's own macros (__GLIBC__) before the checks below
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kv {

void memory_setup() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

void memory_trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace kv

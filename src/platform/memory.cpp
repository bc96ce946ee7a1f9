/*
 * Returns free heap memory to the system under glibc; elsewhere does nothing.
 */
#include "platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kv {

void memory_trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace kv

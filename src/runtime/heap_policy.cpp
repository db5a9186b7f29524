#include "runtime/heap_policy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void HeapPolicy::apply()
{
#ifdef __GLIBC__
    // Setting it turns off the threshold's moving up.
    mallopt(M_MMAP_THRESHOLD, int(mappedBlockBytes));
#endif
}

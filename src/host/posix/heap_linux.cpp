#include <malloc.h>

#include "host/os_heap.h"

namespace os {

// A fixed bound: glibc raises its own each time a larger block is freed,
// and the next blocks below it then stay in the heap once freed.
void SetUpHeap() { mallopt(M_MMAP_THRESHOLD, 128 << 10); }

}  // namespace os

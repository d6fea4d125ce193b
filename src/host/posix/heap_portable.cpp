#include "host/os_heap.h"

namespace os {

// Left to the host's own allocator.
void SetUpHeap() {}

}  // namespace os

#include "host/os_heap.h"

namespace os {

// The Windows heap gives blocks this large back on its own.
void SetUpHeap() {}

}  // namespace os

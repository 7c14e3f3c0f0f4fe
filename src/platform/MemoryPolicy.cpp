#include "platform/MemoryPolicy.h"

#include <malloc.h>

void ReturnLargeBlocksToTheSystem() {
    // Setting the threshold also turns its sliding off.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

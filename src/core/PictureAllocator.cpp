#include "core/PictureAllocator.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kOwnMappingBytes = size_t{1} << 20;
constexpr size_t kHugePageBytes = size_t{2} << 20;

size_t MappedBytes(size_t bytes) {
    const size_t unit = bytes >= kHugePageBytes ? kHugePageBytes : 4096;
    return (bytes + unit - 1) / unit * unit;
}

// A mapping of `bytes` that starts on a huge-page boundary: one more huge page is mapped,
// and what lies before and after the aligned part is given back.
void* MapAligned(size_t bytes) {
    const size_t spare = bytes >= kHugePageBytes ? kHugePageBytes : 0;
    void* mapped =
        mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<uint8_t*>(mapped);
    if (spare == 0) return start;
    const uintptr_t address = reinterpret_cast<uintptr_t>(start);
    auto* aligned = start + (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
    if (aligned != start) munmap(start, static_cast<size_t>(aligned - start));
    if (const size_t tail = static_cast<size_t>(start + bytes + spare - (aligned + bytes)))
        munmap(aligned + bytes, tail);
    // Advice only: where huge pages are off, the mapping works with small pages.
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return aligned;
}

}  // namespace

void* AllocatePictureMemory(size_t bytes) {
    if (bytes < kOwnMappingBytes) {
        if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
        throw std::bad_alloc();
    }
    return MapAligned(MappedBytes(bytes));
}

void FreePictureMemory(void* block, size_t bytes) noexcept {
    if (bytes < kOwnMappingBytes)
        std::free(block);
    else
        munmap(block, MappedBytes(bytes));
}

#pragma once

#include <cstddef>
#include <new>

// Raw memory for picture pixels. Blocks of a megabyte or more are mappings of their own,
// given back to the system when freed and backed by huge pages where the system offers
// them, so that a 4K picture faults in a few dozen pages rather than eight thousand.
void* AllocatePictureMemory(size_t bytes);
void FreePictureMemory(void* block, size_t bytes) noexcept;

// The allocator of a picture's pixel vector. Its elements are left as they are when the
// vector grows (no zero fill): whoever sizes the picture says what goes into it.
template <typename T>
class PictureAllocator {
public:
    using value_type = T;

    PictureAllocator() = default;
    template <typename U>
    PictureAllocator(const PictureAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocatePictureMemory(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept {
        FreePictureMemory(block, count * sizeof(T));
    }

    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
    }

    friend bool operator==(const PictureAllocator&, const PictureAllocator&) { return true; }
};

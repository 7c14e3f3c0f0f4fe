#pragma once

#include <cstdint>
#include <span>

// Where a writer sends the bytes of a file, in order. Write either takes all the bytes
// or throws.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual void Write(std::span<const uint8_t> bytes) = 0;
};

#pragma once

#include <cstdint>
#include <span>

// The Adler-32 check value of the bytes, continued from `adler` (1 to start), as zlib's
// adler32 computes it; written so that the compiler can keep sixteen bytes in flight.
uint32_t Adler32(uint32_t adler, std::span<const uint8_t> bytes);

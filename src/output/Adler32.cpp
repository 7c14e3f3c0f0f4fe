#include "output/Adler32.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr uint32_t kModulus = 65521;  // the largest prime below 65536
constexpr size_t kLanes = 16;
// zlib's NMAX: the most bytes whose sums cannot overflow 32 bits before the modulo.
constexpr size_t kStepsBeforeModulo = 5552 / kLanes;

}  // namespace

// Lane i adds the bytes i, i + 16, i + 32 ... of a block (`sums`) and, for the second
// sum, what it held before each step (`earlier`): a byte's weight in the second sum is the
// number of bytes from it to the end of the block, 16 per step still to come plus the
// lanes from its own to the last.
uint32_t Adler32(uint32_t adler, std::span<const uint8_t> bytes) {
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left >= kLanes) {
        const size_t steps = std::min(left / kLanes, kStepsBeforeModulo);
        uint32_t sums[kLanes] = {};
        uint32_t earlier[kLanes] = {};
        for (size_t step = 0; step < steps; ++step, p += kLanes)
            for (size_t i = 0; i < kLanes; ++i) {
                earlier[i] += sums[i];
                sums[i] += p[i];
            }
        uint32_t sum = 0, weighted = 0;
        for (size_t i = 0; i < kLanes; ++i) {
            sum += sums[i];
            weighted += kLanes * earlier[i] + static_cast<uint32_t>(kLanes - i) * sums[i];
        }
        b = (b + static_cast<uint32_t>(steps * kLanes) * a + weighted) % kModulus;
        a = (a + sum) % kModulus;
        left -= steps * kLanes;
    }
    for (; left > 0; --left, ++p) {
        a += *p;
        b += a;
    }
    return ((b % kModulus) << 16) | (a % kModulus);
}

// Our Adler-32 against zlib's, over lengths around its block sizes, at odd addresses and
// from check values that are close to the modulus.
#include "output/Adler32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(size_t count, uint8_t fill) {
    std::vector<uint8_t> bytes(count, fill);
    uint32_t seed = 12345;
    for (size_t i = 0; i < count / 2; ++i) {  // noise, then a run of one byte
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

TEST(Adler32, IsWhatZlibComputes) {
    for (const uint8_t fill : {uint8_t{0}, uint8_t{255}}) {
        const std::vector<uint8_t> bytes = Bytes(300'003, fill);
        for (const size_t length : {0, 1, 15, 16, 17, 5551, 5552, 5553, 11104, 300'000})
            for (const size_t offset : {0, 1, 3})
                for (const uint32_t start : {1u, 0xFFF0FFF0u, 0x12345678u}) {
                    const std::span<const uint8_t> part(bytes.data() + offset, length);
                    EXPECT_EQ(Adler32(start, part), adler32(start, part.data(), length))
                        << "fill " << int{fill} << ", " << length << " bytes at " << offset
                        << " from " << start;
                }
    }
}

}  // namespace

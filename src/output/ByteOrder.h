/*
 * Stores integers byte by byte with shifts, so the bytes come out the same whatever the machine's
 * own byte order, and the target address needs no alignment.
 */
#pragma once

#include <cstdint>

// Multi-byte values in file formats: PNG is big-endian, BMP little-endian.

inline void PutBigEndian32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

inline void PutLittleEndian16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

// Low half first: 54 (0x36) becomes 36 00 00 00.
inline void PutLittleEndian32(uint8_t* out, uint32_t value) {
    PutLittleEndian16(out, static_cast<uint16_t>(value));
    PutLittleEndian16(out + 2, static_cast<uint16_t>(value >> 16));
}

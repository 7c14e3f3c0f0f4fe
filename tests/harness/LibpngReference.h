#pragma once

#include "core/Bitmap32.h"

#include <cstdint>
#include <string>
#include <vector>

// libpng as the reference PNG codec for tests and benchmarks.

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // red, green, blue per pixel, top row first
    std::string error;         // libpng's message when the file was refused
};

// Decodes a PNG file's bytes to 8-bit RGB with libpng, which also checks every CRC.
DecodedPng DecodePngWithLibpng(const std::vector<uint8_t>& file);

// The picture's red, green and blue bytes, top row first.
std::vector<uint8_t> RgbBytesOf(const Bitmap32& picture);

// Encodes the picture with libpng the way our encoder is specified: 8-bit RGB, Sub filter
// on every row, zlib level 7, window bits 15, memory level 8, default strategy, IDAT
// chunks of 65535 bytes, no other chunks.
std::vector<uint8_t> EncodePngWithLibpng(const Bitmap32& picture);

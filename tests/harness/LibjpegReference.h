#pragma once

// libjpeg as the reference JPEG decoder for tests and fuzz targets.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

using JpegTable = std::vector<unsigned>;

// A table as libjpeg holds it: a quantisation table's 64 values; a Huffman table's 17
// counts of codes per length followed by its 256 symbols. Empty for a missing table.
JpegTable QuantisationTableOf(const JQUANT_TBL* table);
JpegTable HuffmanTableOf(const JHUFF_TBL* table);

// What libjpeg reads from a file: the header's facts and the pixels.
struct DecodedJpeg {
    bool read = false;
    std::string error;  // libjpeg's message when the file was refused
    int width = 0;
    int height = 0;
    int components = 0;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    std::vector<std::pair<int, int>> sampling;  // horizontal, vertical per component
    std::vector<JpegTable> quantisation;        // luminance, chrominance
    std::vector<JpegTable> huffman;             // DC 0, DC 1, AC 0, AC 1
    bool progressive = false;
    bool arithmetic = false;
    bool jfif = false;
    bool adobe = false;
    int jfifMajor = 0;
    int jfifMinor = 0;
    int densityUnit = -1;
    int xDensity = 0;
    int yDensity = 0;
    unsigned restartInterval = 0;
    std::vector<uint8_t> rgb;  // red, green, blue per pixel, top row first
};

// Decodes a JPEG file's bytes to 8-bit RGB with libjpeg's inverse DCT of the given kind.
DecodedJpeg DecodeJpegWithLibjpeg(const std::vector<uint8_t>& file, J_DCT_METHOD dct = JDCT_ISLOW);

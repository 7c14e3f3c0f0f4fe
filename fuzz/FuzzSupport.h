#pragma once

// What the fuzz targets share: a picture of any size and content made from the input,
// a private scratch file, and a check that stops the run with a message.

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/Bitmap32.h"

// Stops the run: libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// Sides up to this many pixels, and no more pixels than kMaxPixels in all, so that one
// run stays short; 1 × N, N × 1 and odd sizes are all reachable.
inline constexpr int kMaxSide = 2048;
inline constexpr int kMaxPixels = 1 << 17;

// A picture whose size comes from the input and whose pixels are the rest of the input,
// read as blue, green, red, alpha and repeated when it runs out (alpha too is random:
// every writer must ignore it). An input with no pixel bytes gives a red-on-blue pattern.
inline Bitmap32 PictureFrom(FuzzedDataProvider& input) {
    const int width = input.ConsumeIntegralInRange(1, kMaxSide);
    const int height = input.ConsumeIntegralInRange(1, std::max(1, kMaxPixels / width));
    const std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();
    Bitmap32 picture(width, height);
    size_t next = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color32 c = ((x / 3 + y / 2) % 2) ? MakeColor32(255, 0, 0) : MakeColor32(0, 0, 255);
            if (bytes.size() >= 4) {
                c = MakeColor32(bytes[next + 2], bytes[next + 1], bytes[next], bytes[next + 3]);
                next = next + 8 <= bytes.size() ? next + 4 : 0;
            }
            picture.Pixel(x, y) = c;
        }
    return picture;
}

// A path in a folder of this process's own under the temporary folder, removed at exit.
inline const std::string& ScratchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/pmds-fuzz-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) std::abort();
        static const std::string removeAtExit = folder;
        std::atexit([] {
            unlink((removeAtExit + "/picture").c_str());
            rmdir(removeAtExit.c_str());
        });
        return folder + "/picture";
    }();
    return path;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Save times and file sizes of the three writers on a 3840 x 2160 screenshot-like
// picture, with libpng side by side writing the same PNG stream (level 7, Sub filter,
// IDAT chunks of 65535 bytes). The "Encode" cases write to memory, the "SaveAs" cases
// write a real file (flushed to the disk) as the Save Image command does.

#include "LibpngReference.h"
#include "TestPictures.h"
#include "core/Bitmap32.h"
#include "output/AtomicFileWriter.h"
#include "output/OutputStream.h"
#include "output/PictureWriters.h"
#include "output/PngEncoder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

const Bitmap32& Screenshot() {
    static const Bitmap32 picture = MakeScreenshotLikePicture(kWidth, kHeight);
    return picture;
}

class CountingStream : public OutputStream {
public:
    void Write(std::span<const uint8_t> bytes) override { size_ += bytes.size(); }
    size_t Size() const { return size_; }

private:
    size_t size_ = 0;
};

void Report(benchmark::State& state, size_t fileSize) {
    state.counters["file_bytes"] = static_cast<double>(fileSize);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3);
}

struct PngSettings {
    size_t pieceSize;
    unsigned threads;  // 0: one per core
};

void BM_PngEncode(benchmark::State& state, PngSettings settings) {
    size_t size = 0;
    for (auto _ : state) {
        PngEncoder png;
        png.SetDeflatePieceSize(settings.pieceSize);
        png.SetCompressionThreads(settings.threads);
        png.Assign(Screenshot());
        CountingStream stream;
        png.SaveToStream(stream);
        size = stream.Size();
    }
    Report(state, size);
}

void BM_LibpngEncode(benchmark::State& state) {
    size_t size = 0;
    for (auto _ : state) size = EncodePngWithLibpng(Screenshot()).size();
    Report(state, size);
}

using Writer = void (*)(const Bitmap32&, const std::string&);

void BM_SaveAs(benchmark::State& state, Writer writer) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("pmds-save-bench-" + std::to_string(getpid())))
            .string();
    for (auto _ : state) writer(Screenshot(), path);
    Report(state, std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// Replaces a small file in a folder that holds the given number of other files: a save
// first looks through its folder for what a killed save of the same name left.
void BM_ReplaceSmallFile(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pmds-crowded-" + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    for (int64_t i = 0; i < state.range(0); ++i)
        std::ofstream(folder / ("shot " + std::to_string(i) + ".png"));
    const std::string path = (folder / "shot.png").string();
    std::ofstream(path) << "old";
    const std::vector<uint8_t> bytes(1024, 1);
    for (auto _ : state) {
        AtomicFileWriter file(path);
        file.Write(bytes);
        file.Commit();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_ReplaceSmallFile)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr size_t kPieces = PngEncoder::kDefaultDeflatePieceSize;
BENCHMARK_CAPTURE(BM_PngEncode, AllCores, PngSettings{kPieces, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PngEncode, TwoThreads, PngSettings{kPieces, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PngEncode, OneThread, PngSettings{kPieces, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PngEncode, SingleStream, PngSettings{0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LibpngEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveAs, Png, SaveAsPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveAs, Jpeg, SaveAsJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveAs, Bmp, SaveAsBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

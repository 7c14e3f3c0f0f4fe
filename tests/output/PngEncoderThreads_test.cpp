// The encoder's worker threads under a real CPU affinity: this test program runs itself
// again under `taskset -c CPUS`, where the probe encodes a picture and reports the most
// threads the process had while the file was written.
#include "TestPictures.h"
#include "core/Bitmap32.h"
#include "output/OutputStream.h"
#include "output/PngEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

namespace {

constexpr char kProbeSwitch[] = "PMDS_THREAD_PROBE";

int ThreadsOfThisProcess() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// Counts the process's threads whenever the encoder hands it bytes: the workers are
// alive then, compressing the pieces that follow.
class ThreadCountingStream : public OutputStream {
public:
    void Write(std::span<const uint8_t>) override {
        mostThreads = std::max(mostThreads, ThreadsOfThisProcess());
    }
    int mostThreads = 0;
};

// Run by the test below in a child under taskset only.
TEST(PngEncoderThreadProbe, ReportsTheThreadsWhileEncoding) {
    if (!std::getenv(kProbeSwitch)) GTEST_SKIP() << "runs under taskset, started by the test";
    const Bitmap32 picture = MakeScreenshotLikePicture(1920, 1080, 4);
    PngEncoder png;
    png.SetDeflatePieceSize(64 << 10);  // many more pieces than threads
    png.Assign(picture);
    ThreadCountingStream stream;
    png.SaveToStream(stream);
    std::printf("threads-while-encoding %d\n", stream.mostThreads);
}

struct AffinityCase {
    const char* name;
    const char* cpus;  // for taskset -c
    unsigned cpusNeeded;
    int expectedThreads;  // the calling thread and the workers
};

void PrintTo(const AffinityCase& c, std::ostream* out) { *out << c.name; }

class PngEncoderUnderTaskset : public testing::TestWithParam<AffinityCase> {};

TEST_P(PngEncoderUnderTaskset, RunsOneWorkerPerAllowedCpuAndNoneOnOne) {
    const AffinityCase& c = GetParam();
    if (std::thread::hardware_concurrency() < c.cpusNeeded) GTEST_SKIP() << "too few CPUs";
    const std::string command =
        std::string(kProbeSwitch) + "=1 taskset -c " + c.cpus + " " +
        std::filesystem::read_symlink("/proc/self/exe").string() +
        " --gtest_filter=" + "PngEncoderThreadProbe.ReportsTheThreadsWhileEncoding";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    int threads = -1;
    char line[256];
    while (std::fgets(line, sizeof line, child))
        std::sscanf(line, "threads-while-encoding %d", &threads);
    ASSERT_EQ(pclose(child), 0) << command;
    EXPECT_EQ(threads, c.expectedThreads);
}

INSTANTIATE_TEST_SUITE_P(Affinities, PngEncoderUnderTaskset,
                         testing::Values(AffinityCase{"OneCpu", "0", 1, 1},
                                         AffinityCase{"TwoCpus", "0,1", 2, 3},
                                         AffinityCase{"FourCpus", "0-3", 4, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

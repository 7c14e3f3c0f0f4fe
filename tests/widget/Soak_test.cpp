// Rounds of what a user does all day, on a 3840 × 2160 desktop: capture the screen, draw
// a stroke, crop to a selection, undo the crop and save through the dialog, as PNG, JPEG
// and BMP by turns. Once the undo history is full (the picture and five entries) the
// memory must stay where it is: a leak of anything picture-sized shows within a few
// rounds. PMDS_SOAK_ROUNDS sets the number of rounds (300 by default). Under
// AddressSanitizer the freed memory is held back on purpose, so there the rounds only
// feed LeakSanitizer and the sanitizers, and the memory is not judged.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DisplayTestMain.h"
#include "MainWindowUnderTest.h"
#include "ProgramUnderTest.h"
#include "SaveDialogDriver.h"
#include "platform/MemoryPolicy.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool kMemoryIsJudged = false;
#else
constexpr bool kMemoryIsJudged = true;
#endif

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int64_t kPictureBytes = int64_t{kWidth} * kHeight * 4;
// Rounds before the history is full and every writer has run once.
constexpr int kWarmUpRounds = 6;

int Rounds() {
    const char* rounds = std::getenv("PMDS_SOAK_ROUNDS");
    return rounds ? std::max(kWarmUpRounds + 1, std::atoi(rounds)) : 300;
}

// The process's peak and current resident memory, in bytes.
struct Memory {
    int64_t peak = 0;
    int64_t resident = 0;
};

Memory MemoryNow() {
    std::ifstream status("/proc/self/status");
    Memory memory;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string name;
        int64_t kilobytes = 0;
        fields >> name >> kilobytes;
        if (name == "VmHWM:") memory.peak = kilobytes * 1024;
        if (name == "VmRSS:") memory.resident = kilobytes * 1024;
    }
    return memory;
}

std::string Head(const std::string& path, size_t count) {
    std::string bytes(count, '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(count));
    return bytes;
}

class SoakTest : public testing::Test, protected MainWindowUnderTest {
protected:
    void SetUp() override {
        ReturnLargeBlocksToTheSystem();  // as the program does at its start
        MakeWindow();
        ASSERT_TRUE(ShowWindow());
    }

    void Drag(QPoint from, QPoint to) {
        QWidget* view = form->PictureView();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step) QTest::mouseMove(view, from + (to - from) * step / 8);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    // Saves through the dialog with the file-type entry, answering Yes to the overwrite
    // question; any other message is a failure.
    void Save(int entry, const std::string& path) {
        const SaveAnswers answers = SaveThroughDialog(*form->actSaveScreenShot, entry, path);
        EXPECT_EQ(answers.questionsAnsweredYes, answers.told.size())
            << answers.told.join("\n").toStdString();
    }

    void Round(int round) {
        form->actCaptureScreen->trigger();
        ASSERT_EQ(form->Document().Picture().Width(), kWidth);
        QCoreApplication::processEvents();  // the picture area's layout once unrolled
        const QPoint middle = QRect(QPoint(0, 0), form->PictureView()->size()).center();
        const int shift = round % 40;
        form->actDraw->trigger();
        Drag(middle + QPoint(-200 + shift, -100), middle + QPoint(150, 80 - shift));
        form->actSelect->trigger();
        Drag(middle + QPoint(-150, -90), middle + QPoint(100 + shift, 60));
        form->actCrop->trigger();
        ASSERT_LT(form->Document().Picture().Width(), kWidth);
        form->actUndo->trigger();
        ASSERT_EQ(form->Document().Picture().Width(), kWidth);
        static const char* const kNames[] = {"shot.bmp", "shot.jpg", "shot.png"};
        static const char* const kMagic[] = {"BM", "\xFF\xD8", "\x89P"};
        const int entry = round % 3;
        const std::string path = folder.Path() + "/" + kNames[entry];
        Save(entry, path);
        ASSERT_EQ(Head(path, 2), kMagic[entry]) << path;
    }

    PrivateFolder folder;
};

TEST_F(SoakTest, MemoryStaysFlatOnceTheUndoHistoryIsFull) {
    const int rounds = Rounds();
    const auto started = std::chrono::steady_clock::now();
    Memory settled;
    std::string peakRises;  // the rounds after the warm-up that raised the peak, and by how much
    for (int round = 0; round < rounds; ++round) {
        const int64_t peakBefore = MemoryNow().peak;
        ASSERT_NO_FATAL_FAILURE(Round(round)) << "round " << round;
        if (round + 1 == kWarmUpRounds) {
            ASSERT_EQ(form->Document().UndoCount(), 4)
                << "full after the crop, less the one undone";
            settled = MemoryNow();
        } else if (round + 1 > kWarmUpRounds && MemoryNow().peak > peakBefore) {
            peakRises += " " + std::to_string(round) + ":+" +
                         std::to_string((MemoryNow().peak - peakBefore) >> 10) + "k";
        }
    }
    const Memory last = MemoryNow();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    auto megabytes = [](int64_t bytes) { return std::to_string(bytes >> 20); };
    RecordProperty("rounds", rounds);
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("peak_mb_history_full", megabytes(settled.peak));
    RecordProperty("peak_mb_end", megabytes(last.peak));
    RecordProperty("resident_mb_history_full", megabytes(settled.resident));
    RecordProperty("resident_mb_end", megabytes(last.resident));
    std::printf(
        "soak: %d rounds in %.0f s; peak %s MB once the history was full, %s MB at the end; "
        "resident %s MB then, %s MB at the end\n",
        rounds, seconds, megabytes(settled.peak).c_str(), megabytes(last.peak).c_str(),
        megabytes(settled.resident).c_str(), megabytes(last.resident).c_str());
    if (!kMemoryIsJudged) return;
    // Less than one picture more, however many rounds: nothing of picture size is kept.
    EXPECT_LT(last.peak - settled.peak, kPictureBytes / 2)
        << "the peak rose in rounds" << peakRises;
    EXPECT_LT(last.resident - settled.resident, kPictureBytes / 2);
}

}  // namespace

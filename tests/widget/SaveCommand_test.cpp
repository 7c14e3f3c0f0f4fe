/*
 * Runs the save command against the real file dialog and judges it by the files left on disk and
 * the message boxes raised. Save triggers the action through SaveThroughDialog, whose timer fills
 * in the dialog while the command waits on it; the dialog count and the messages add up over the
 * saves of one test. SetUp has to put a picture in first, because with an empty one the command
 * opens no dialog.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ModalAnswerer.h"
#include "PictureWindowFixture.h"
#include "ProgramUnderTest.h"
#include "SaveDialogDriver.h"
#include "TestPictures.h"

namespace {

using namespace std::chrono_literals;

// A missing or shorter file gives fewer bytes, down to none, so the comparison with a signature
// fails.
std::string Head(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

class SaveCommandTest : public PictureWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PictureWindowTest::SetUp());
        PutPicture(MakePatternPicture(7, 5));
    }

    // Saves through the real dialog with the given file-type entry and name; answers
    // Yes to the overwrite question and records any other message.
    void Save(int entry, const std::string& path) {
        const SaveAnswers answers = SaveThroughDialog(*form->actSaveScreenShot, entry, path);
        dialogsShown += answers.dialogsShown;
        messages << answers.told;
    }

    PrivateFolder folder;
    int dialogsShown = 0;
    // Holds the overwrite question too, although Save answers it with Yes.
    QStringList messages;
};

TEST_F(SaveCommandTest, TheDialogIsTheDesignedOne) {
    QFileDialog* dialog = nullptr;
    ModalAnswerer answerer([&](QWidget* modal) {
        dialog = SaveDialogOf(modal);
        modal->close();
    });
    form->actSaveScreenShot->trigger();
    // The dialog is read after the command has returned, so it must outlive the command.
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Save screen shot");
    EXPECT_EQ(dialog->defaultSuffix(), "jpg");
    EXPECT_EQ(dialog->selectedNameFilter(), "Bitmap (*.bmp)") << "Bitmap comes first";
    EXPECT_EQ(dialog->nameFilters().size(), 3);
}

TEST_F(SaveCommandTest, TheEntryChoosesTheFormatNotTheTypedExtension) {
    struct Row {
        int entry;
        std::string name;
        std::string savedAs;
        std::string magic;
    };
    // Entries 0, 1 and 2 are BMP, JPEG and PNG. A typed extension is kept even where it
    // contradicts the entry; a name without one gets the default suffix, jpg.
    const Row rows[] = {
        {0, "bitmap.png", "bitmap.png", "BM"},
        {2, "png.bmp", "png.bmp", "\x89PNG"},
        {1, "photo.jpeg", "photo.jpeg", "\xFF\xD8\xFF"},
        {1, "noextension", "noextension.jpg", "\xFF\xD8\xFF"},
    };
    for (const Row& row : rows) {
        Save(row.entry, folder.Path() + "/" + row.name);
        const std::string saved = folder.Path() + "/" + row.savedAs;
        EXPECT_EQ(Head(saved, row.magic.size()), row.magic) << row.name;
    }
    const QImage back(QString::fromStdString(folder.Path() + "/bitmap.png"), "BMP");
    ASSERT_EQ(back.size(), QSize(7, 5));
    // Setting the top byte to FF on both sides leaves only the colours to compare.
    EXPECT_EQ(back.pixel(6, 4) | 0xFF000000u, MakePatternPicture(7, 5).Pixel(6, 4) | 0xFF000000u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(SaveCommandTest, ReplacingAFileAsksFirstAndLeavesNoTrailingBytes) {
    const std::string path = folder.Path() + "/old.png";
    // The temporary stream closes at the end of this statement, so all 1,048,576 bytes are on disk
    // before the save. Writing over them without truncating would keep that size.
    std::ofstream(path, std::ios::binary) << std::string(1 << 20, 'x');
    Save(2, path);
    ASSERT_EQ(messages.size(), 1) << "the overwrite question";
    EXPECT_LT(std::filesystem::file_size(path), 4096u);
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
}

TEST_F(SaveCommandTest, AnErrorIsShownNamingTheFileAndTheCommandGoesOn) {
    // /sys takes no new files, not even from root, so the write fails. As nothing exists under
    // this name, no overwrite question adds a second message.
    const std::string path = "/sys/pmds-cannot-be-here.png";
    Save(2, path);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(path))) << messages[0].toStdString();
    EXPECT_TRUE(form->actSaveScreenShot->isEnabled());
}

TEST_F(SaveCommandTest, AnEmptyPictureOpensNoDialog) {
    form->Document().Picture() = Bitmap32();
    Save(0, folder.Path() + "/never.bmp");
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/never.bmp"));
}

}  // namespace

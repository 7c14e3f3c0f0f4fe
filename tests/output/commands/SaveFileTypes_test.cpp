// The save dialog's file types and the writer that each entry chooses.
#include "output/commands/SaveFileTypes.h"
#include "output/PictureWriters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Qt takes the last parenthesised group of a name filter as its patterns and the text before it as
// the label. The labels here hold a group of their own, so the patterns appear twice: separated by
// commas in the JPEG label, by spaces in the group that Qt matches with.
TEST(SaveFileTypes, TheDialogListsBitmapJpegAndPngInThisOrder) {
    EXPECT_EQ(SaveNameFilters(),
              (QStringList{"Bitmap (*.bmp) (*.bmp)", "JPEG Image (*.jpeg, *.jpg) (*.jpeg *.jpg)",
                           "PNG Image (*.png) (*.png)"}));
}

struct EntryRow {
    std::string name;
    QString chosen;  // as the dialog reports the chosen entry
    PictureWriter writer;
};
void PrintTo(const EntryRow& row, std::ostream* out) { *out << row.name; }

class WriterOfEntryTest : public testing::TestWithParam<EntryRow> {};

TEST_P(WriterOfEntryTest, ChoosesTheWriter) {
    EXPECT_EQ(WriterOfNameFilter(GetParam().chosen), GetParam().writer);
}

// An entry has to give the same writer with its pattern group and without it, as the JPEG and PNG
// rows show. Text that matches no entry, the empty string included, falls back to the bitmap
// writer.
INSTANTIATE_TEST_SUITE_P(
    Entries, WriterOfEntryTest,
    testing::Values(EntryRow{"BitmapByItsText", "Bitmap (*.bmp)", SaveAsBmp},
                    EntryRow{"JpegByItsText", "JPEG Image (*.jpeg, *.jpg)", SaveAsJpeg},
                    EntryRow{"PngByItsText", "PNG Image (*.png)", SaveAsPng},
                    EntryRow{"JpegWithItsPatterns", "JPEG Image (*.jpeg, *.jpg) (*.jpeg *.jpg)",
                             SaveAsJpeg},
                    EntryRow{"PngWithItsPatterns", "PNG Image (*.png) (*.png)", SaveAsPng},
                    EntryRow{"AnUnknownEntryIsABitmap", "GIF Image (*.gif)", SaveAsBmp},
                    EntryRow{"NoEntryIsABitmap", "", SaveAsBmp}),
    [](const testing::TestParamInfo<EntryRow>& info) { return info.param.name; });

}  // namespace

/*
 * Keeps one table that ties each entry of the save dialog to its writer; the filter list and the
 * lookup both read it, so they stay in step.
 */
#include "output/commands/SaveFileTypes.h"

#include "output/PictureWriters.h"

#include <array>

namespace {

struct FileTypeEntry {
    const char* text;      // as the dialog shows it
    const char* patterns;  // the files it lists
    PictureWriter writer;
};

const std::array<FileTypeEntry, 3> kFileTypes = {{
    {"Bitmap (*.bmp)", "*.bmp", SaveAsBmp},
    {"JPEG Image (*.jpeg, *.jpg)", "*.jpeg *.jpg", SaveAsJpeg},
    {"PNG Image (*.png)", "*.png", SaveAsPng},
}};

QString NameFilter(const FileTypeEntry& entry) {
    // The text has parentheses of its own, so the bitmap entry becomes "Bitmap (*.bmp) (*.bmp)";
    // the dialog takes the patterns from the last pair.
    return QString("%1 (%2)").arg(entry.text, entry.patterns);
}

}  // namespace

QStringList SaveNameFilters() {
    QStringList filters;
    for (const FileTypeEntry& entry : kFileTypes) filters << NameFilter(entry);
    return filters;
}

PictureWriter WriterOfNameFilter(const QString& chosen) {
    for (const FileTypeEntry& entry : kFileTypes)
        if (chosen == entry.text || chosen == NameFilter(entry)) return entry.writer;
    return SaveAsBmp;
}

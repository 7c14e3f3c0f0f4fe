#pragma once

#include <QString>
#include <QStringList>
#include <string>

class Bitmap32;

// The file types of the save dialog and the writer each one chooses.
using PictureWriter = void (*)(const Bitmap32&, const std::string&);

// The dialog's entries, in its order: Bitmap, JPEG, PNG. Each is its text followed by
// the patterns of the files it lists, which the dialog reads from the last parentheses.
QStringList SaveNameFilters();

// The writer of the entry the dialog reports as chosen, by its text alone or with its
// patterns; an entry it does not know is written as a bitmap.
PictureWriter WriterOfNameFilter(const QString& chosen);

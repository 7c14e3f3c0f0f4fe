#pragma once

#include "output/SaveError.h"

#include <string>

class Bitmap32;

// The writers of the Save Image command and the hand-off commands. Each writes the whole
// picture to the path, replacing an existing file only once the new one is complete
// (AtomicFileWriter), and throws SaveError, whose text names the file and the reason,
// on any failure; the old file is then left as it was. An empty picture is refused.

// A Windows bitmap: 32 bits per pixel, uncompressed (BI_RGB), rows bottom-up, each pixel
// blue, green, red and 255.
void SaveAsBmp(const Bitmap32& picture, const std::string& path);

// A baseline JFIF file at quality 90 with 4:2:0 chroma sampling. A libjpeg failure gives
// the reason "JPEG error #N", N being libjpeg's message code.
void SaveAsJpeg(const Bitmap32& picture, const std::string& path);

// An 8-bit RGB PNG file (PngEncoder with its default settings).
void SaveAsPng(const Bitmap32& picture, const std::string& path);

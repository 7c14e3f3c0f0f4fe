#pragma once

#include "core/Bitmap32.h"

#include <QImage>

// Bitmap32 and QImage::Format_RGB32 share their pixel layout, so a picture crosses
// over without a per-pixel conversion.

// The pixels of `bitmap` seen as an image, without a copy; valid while the bitmap lives
// and keeps its size.
QImage WrapAsImage(const Bitmap32& bitmap);

// An image that takes the bitmap's pixels over, without a copy, and frees them with
// its last reference.
QImage ToImage(Bitmap32&& bitmap);

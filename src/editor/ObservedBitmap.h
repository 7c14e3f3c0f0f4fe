#pragma once

#include "core/Bitmap32.h"

#include <functional>
#include <utility>

// A picture that reports to its owner when it is assigned or resized. Changing pixels in
// place goes unnoticed: whoever paints on it reports the change. An assignment through
// a plain Bitmap32 reference bypasses the report too; call Changed() after one.
class ObservedBitmap : public Bitmap32 {
public:
    explicit ObservedBitmap(std::function<void()> changed) : changed_(std::move(changed)) {}
    ObservedBitmap(const ObservedBitmap&) = delete;
    ObservedBitmap& operator=(const ObservedBitmap&) = delete;

    ObservedBitmap& operator=(const Bitmap32& picture);
    ObservedBitmap& operator=(Bitmap32&& picture);
    void SetSize(int64_t width, int64_t height);
    void Changed() { changed_(); }

private:
    std::function<void()> changed_;
};

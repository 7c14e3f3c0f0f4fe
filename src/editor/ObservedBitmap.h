#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

#include <functional>
#include <utility>

// A picture that reports to its owner when it is assigned or resized, with the area of
// picture pixels changed: all of them. Changing pixels in place goes unnoticed: whoever
// paints on it reports the change with the area it painted. An assignment through a
// plain Bitmap32 reference bypasses the report too; call Changed() after one.
class ObservedBitmap : public Bitmap32 {
public:
    explicit ObservedBitmap(std::function<void(const Rect& area)> changed)
        : changed_(std::move(changed)) {}
    ObservedBitmap(const ObservedBitmap&) = delete;
    ObservedBitmap& operator=(const ObservedBitmap&) = delete;

    ObservedBitmap& operator=(const Bitmap32& picture);
    ObservedBitmap& operator=(Bitmap32&& picture);
    void SetSize(int64_t width, int64_t height);
    void Changed() { changed_({0, 0, Width(), Height()}); }
    void Changed(const Rect& area) { changed_(area); }

private:
    std::function<void(const Rect& area)> changed_;
};

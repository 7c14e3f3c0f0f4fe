#pragma once

#include "platform/PixelFormat.h"
#include "platform/ScreenSource.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <memory>

class SharedImageSegment;

// How the screen's root window stores its pixels.
PixelFormat ScreenPixelFormat(xcb_connection_t* connection, const xcb_screen_t* screen);

// The screen of an X server: the root window read with MIT-SHM get-image where the
// server offers it, with plain get-image otherwise. The area is read in strips of rows,
// and the next strip is requested before the current one is converted, so the server
// writes one while the program converts the other.
class X11ScreenSource : public ScreenSource {
public:
    // A megabyte a strip: the segment (two strips, kept for the source's life) is
    // faulted in by both sides in a few hundred pages, and a strip is still in the
    // cache when it is converted.
    static constexpr size_t kDefaultStripBytes = size_t{1} << 20;

    X11ScreenSource(xcb_connection_t* connection, const xcb_screen_t* screen,
                    size_t stripBytes = kDefaultStripBytes);
    ~X11ScreenSource() override;

    void Grab(const Rect& area, Bitmap32& picture) override;
    void Settle(std::chrono::milliseconds time) override;

    // Whether grabs read the screen through shared memory; known after the first grab.
    bool SharesMemory() const { return segment_ != nullptr; }

private:
    Rect RootRect() const;
    // The shared segment for strips of the given size, or null when the server offers none.
    SharedImageSegment* SegmentFor(size_t stripBytes);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    PixelFormat format_;
    int scanlinePad_ = 32;
    int depth_ = 0;
    size_t stripBytes_;
    bool sharedMemoryRefused_ = false;
    std::unique_ptr<SharedImageSegment> segment_;
};

#include "platform/x11/X11ScreenSource.h"

#include "platform/x11/XcbReply.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

// A System V shared memory segment that the X server has attached, so a get-image
// writes straight into it. Detached by both sides when it goes.
class SharedImageSegment {
public:
    // The segment, or null when the server refuses it (a remote display, for one).
    static std::unique_ptr<SharedImageSegment> Attach(xcb_connection_t* connection, size_t bytes) {
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) return nullptr;
        void* address = shmat(id, nullptr, 0);
        const xcb_shm_seg_t segment = xcb_generate_id(connection);
        // The server's answer has to be in before the removal mark below, because attaching a
        // segment that is already marked for removal does not work on every system.
        const bool attached =
            address != reinterpret_cast<void*>(-1) &&
            XcbCheck(connection, xcb_shm_attach_checked(connection, segment, id, false));
        // Marked for removal at once: it lives while both sides have it attached and
        // goes with the processes, however they end.
        shmctl(id, IPC_RMID, nullptr);
        // Both failure exits come after the removal mark, so a segment that could not be used does
        // not stay behind in the system.
        if (address == reinterpret_cast<void*>(-1)) return nullptr;
        if (!attached) {
            shmdt(address);
            return nullptr;
        }
        return std::unique_ptr<SharedImageSegment>(
            new SharedImageSegment(connection, segment, static_cast<uint8_t*>(address), bytes));
    }

    ~SharedImageSegment() {
        // Without the flush the detach could sit in xcb's output buffer, and the server would keep
        // the memory alive long after our side let go.
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        shmdt(data_);
    }
    SharedImageSegment(const SharedImageSegment&) = delete;
    SharedImageSegment& operator=(const SharedImageSegment&) = delete;

    xcb_shm_seg_t Id() const { return segment_; }
    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    SharedImageSegment(xcb_connection_t* connection, xcb_shm_seg_t segment, uint8_t* data,
                       size_t size)
        : connection_(connection), segment_(segment), data_(data), size_(size) {}

    xcb_connection_t* connection_;
    xcb_shm_seg_t segment_;
    uint8_t* data_;
    size_t size_;
};

namespace {

constexpr Color32 kBlack = MakeColor32(0, 0, 0);
// Longer than the server takes for a strip while nothing else keeps it busy.
constexpr std::chrono::microseconds kReplyPollTime{500};

// Rectangles that do not meet give an empty one rather than negative sizes: 0 to 100 against 200
// to 300 yields left 200 and right 100, and right is then raised to 200.
Rect Intersection(const Rect& a, const Rect& b) {
    Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
           std::min(a.Bottom, b.Bottom)};
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

const xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id) return visuals.data;
        }
    }
    return nullptr;
}

// The bits a pixel takes in an image are a matter of the pixmap format, not of the depth: depth 24
// is commonly sent as 32 bits per pixel.
const xcb_format_t* FindPixmapFormat(const xcb_setup_t* setup, uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) return formats.data;
    }
    return nullptr;
}

}  // namespace

// When the format or the visual is not found, the fields concerned keep the defaults of
// PixelFormat; callers must ask IsConvertible before reading pixels with the result.
PixelFormat ScreenPixelFormat(xcb_connection_t* connection, const xcb_screen_t* screen) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    PixelFormat format;
    format.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    if (const xcb_format_t* pixmap = FindPixmapFormat(setup, screen->root_depth))
        format.bitsPerPixel = pixmap->bits_per_pixel;
    if (const xcb_visualtype_t* visual = FindVisual(screen, screen->root_visual)) {
        format.redMask = visual->red_mask;
        format.greenMask = visual->green_mask;
        format.blueMask = visual->blue_mask;
    }
    return format;
}

namespace {

// Where the visible part of an area goes in the picture and how it is cut into strips.
struct StripPlan {
    Rect visible;          // root coordinates
    int targetX, targetY;  // its top-left corner in the picture
    size_t rowBytes;       // of one row as the server sends it
    int rowsPerStrip;
    int StripCount() const {
        // Rounds up so that a partial strip counts: 1000 rows at 300 per strip make 4 strips, and
        // RowsIn gives the last one the remaining 100.
        return static_cast<int>((visible.Height() + rowsPerStrip - 1) / rowsPerStrip);
    }
    int FirstRow(int strip) const { return strip * rowsPerStrip; }
    int RowsIn(int strip) const {
        return static_cast<int>(
            std::min<int64_t>(rowsPerStrip, visible.Height() - FirstRow(strip)));
    }
};

// Strips read into the two halves of a shared segment: the server fills one half while
// the other is converted.
class SharedStrips {
public:
    // The plan and the segment are held by reference and must outlive this object. The segment
    // needs room for two full strips, which SegmentFor provides.
    SharedStrips(xcb_connection_t* c, xcb_window_t root, const StripPlan& plan,
                 SharedImageSegment& segment)
        : c_(c),
          root_(root),
          plan_(plan),
          segment_(segment),
          halfBytes_(plan.rowBytes * plan.rowsPerStrip) {}

    void Request(int strip) {
        cookies_[strip % 2] = xcb_shm_get_image(
            c_, root_, static_cast<int16_t>(plan_.visible.Left),
            static_cast<int16_t>(plan_.visible.Top + plan_.FirstRow(strip)),
            static_cast<uint16_t>(plan_.visible.Width()),
            static_cast<uint16_t>(plan_.RowsIn(strip)), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
            segment_.Id(), static_cast<uint32_t>(halfBytes_ * (strip % 2)));
    }
    // The strip's rows, or null when the server could not read them.
    const uint8_t* Wait(int strip) {
        const auto reply =
            XcbPollThenWait<xcb_shm_get_image_reply_t>(c_, cookies_[strip % 2], kReplyPollTime);
        return reply ? segment_.Data() + halfBytes_ * (strip % 2) : nullptr;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    const StripPlan& plan_;
    SharedImageSegment& segment_;
    size_t halfBytes_;
    xcb_shm_get_image_cookie_t cookies_[2]{};
};

// Strips read with plain get-image; the next request is in flight while a reply is
// converted.
class PlainStrips {
public:
    PlainStrips(xcb_connection_t* c, xcb_window_t root, const StripPlan& plan)
        : c_(c), root_(root), plan_(plan) {}

    void Request(int strip) {
        cookies_[strip % 2] = xcb_get_image(
            c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(plan_.visible.Left),
            static_cast<int16_t>(plan_.visible.Top + plan_.FirstRow(strip)),
            static_cast<uint16_t>(plan_.visible.Width()),
            static_cast<uint16_t>(plan_.RowsIn(strip)), ~0u);
    }
    const uint8_t* Wait(int strip) {
        reply_ = XcbPollThenWait<xcb_get_image_reply_t>(c_, cookies_[strip % 2], kReplyPollTime);
        const bool complete =
            reply_ && static_cast<size_t>(xcb_get_image_data_length(reply_.get())) >=
                          plan_.rowBytes * plan_.RowsIn(strip);
        return complete ? xcb_get_image_data(reply_.get()) : nullptr;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    const StripPlan& plan_;
    xcb_get_image_cookie_t cookies_[2]{};
    XcbReply<xcb_get_image_reply_t> reply_;
};

void FillRect(Bitmap32& picture, int left, int top, int right, int bottom, Color32 color) {
    for (int y = top; y < bottom; ++y)
        std::fill(picture.Row(y) + left, picture.Row(y) + right, color);
}

// Paints black what of the area lies outside its visible part: the grab writes the rest.
void BlackenOutside(const Rect& visible, const Rect& area, Bitmap32& picture) {
    // Widened to 64 bits before subtracting, since the distance between two 32-bit coordinates can
    // overflow an int. An area starting at -10 with the screen starting at 0 gives left 10.
    const int left = static_cast<int>(int64_t{visible.Left} - area.Left);
    const int top = static_cast<int>(int64_t{visible.Top} - area.Top);
    const int right = left + static_cast<int>(visible.Width());
    const int bottom = top + static_cast<int>(visible.Height());
    const int width = picture.Width(), height = picture.Height();
    // The bands above and below span the full width and the side bands only the rows between, so
    // no pixel is painted twice. A band of no size paints nothing.
    FillRect(picture, 0, 0, width, top, kBlack);
    FillRect(picture, 0, bottom, width, height, kBlack);
    FillRect(picture, 0, top, left, bottom, kBlack);
    FillRect(picture, right, top, width, bottom, kBlack);
}

// Works with either strip reader through Request and Wait. For three strips the order is request
// 0, request 1, convert 0, request 2, convert 1, convert 2, so at most two requests are open and a
// slot is free again before it is reused. The plan must have at least one strip, as strip 0 is
// requested unconditionally.
template <class Strips>
void CopyStrips(Strips& strips, const StripPlan& plan, const PixelFormat& format,
                Bitmap32& picture) {
    const int width = static_cast<int>(plan.visible.Width());
    const int count = plan.StripCount();
    strips.Request(0);
    for (int strip = 0; strip < count; ++strip) {
        if (strip + 1 < count) strips.Request(strip + 1);
        const uint8_t* rows = strips.Wait(strip);
        for (int row = 0; row < plan.RowsIn(strip); ++row) {
            // Strip rows count from the top of the visible part, so the target offsets shift them
            // to their place in the picture.
            Color32* target = picture.Row(plan.targetY + plan.FirstRow(strip) + row) + plan.targetX;
            if (rows)
                ConvertRow(format, rows + plan.rowBytes * row, width, target);
            else
                std::fill(target, target + width, kBlack);  // the failed copy stays black
        }
    }
}

}  // namespace

X11ScreenSource::X11ScreenSource(xcb_connection_t* connection, const xcb_screen_t* screen,
                                 size_t stripBytes)
    : connection_(connection), stripBytes_(stripBytes) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    root_ = screen->root;
    depth_ = screen->root_depth;
    format_ = ScreenPixelFormat(connection, screen);
    if (const xcb_format_t* pixmap = FindPixmapFormat(setup, screen->root_depth))
        scanlinePad_ = pixmap->scanline_pad;
    // A server without the extension is treated like one that refused a segment, which sends every
    // grab down the plain path.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    sharedMemoryRefused_ = !shm || !shm->present;
}

X11ScreenSource::~X11ScreenSource() = default;

// Asked of the server on each grab instead of taken from the connection setup, whose size is that
// of the moment of connecting and does not follow a later resize.
Rect X11ScreenSource::RootRect() const {
    const auto geometry =
        XcbGet(connection_, xcb_get_geometry(connection_, root_), xcb_get_geometry_reply);
    if (!geometry) return Rect{};
    return Rect{0, 0, geometry->width, geometry->height};
}

// Returns a segment with room for two strips, or null when plain get-image must be used. A segment
// that is large enough is reused; a larger one replaces it, which ends the life of any pointer
// handed out before. One failed attach is remembered, so later grabs do not try again.
SharedImageSegment* X11ScreenSource::SegmentFor(size_t stripBytes) {
    if (sharedMemoryRefused_) return nullptr;
    const size_t bytes = 2 * stripBytes;
    if (!segment_ || segment_->Size() < bytes) {
        segment_.reset();
        // Sized for at least two strips of the configured size, so that a small first grab does
        // not force a new segment for the next ordinary one.
        segment_ = SharedImageSegment::Attach(connection_, std::max(bytes, 2 * stripBytes_));
        sharedMemoryRefused_ = segment_ == nullptr;
    }
    return segment_.get();
}

// The picture must already have the size of the area: nothing here resizes it, and the offsets
// computed below index straight into its rows.
void X11ScreenSource::Grab(const Rect& area, Bitmap32& picture) {
    if (!IsConvertible(format_))
        throw std::runtime_error("Screens of colour depth " + std::to_string(depth_) +
                                 " cannot be captured.");
    const Rect visible = Intersection(area, RootRect());
    // An empty visible part must end here. Further down it would mean a division by a row size of
    // 0, or a clamp whose upper bound of 0 lies below its lower bound of 1.
    if (visible.Width() == 0 || visible.Height() == 0) return picture.Fill(kBlack);
    BlackenOutside(visible, area, picture);

    StripPlan plan;
    plan.visible = visible;
    plan.targetX = static_cast<int>(int64_t{visible.Left} - area.Left);
    plan.targetY = static_cast<int>(int64_t{visible.Top} - area.Top);
    const size_t rowBits = static_cast<size_t>(visible.Width()) * format_.bitsPerPixel;
    // Rows are padded to whole scanline units: 101 pixels of 24 bits are 2424 bits, which a pad of
    // 32 raises to 2432 bits, or 304 bytes.
    plan.rowBytes = (rowBits + scanlinePad_ - 1) / scanlinePad_ * scanlinePad_ / 8;
    // At least one row, even if a single row exceeds the strip size, and no more than are visible.
    // With strips of 1048576 bytes and rows of 7680 bytes, a strip holds 136 rows.
    plan.rowsPerStrip = static_cast<int>(
        std::clamp<size_t>(stripBytes_ / plan.rowBytes, 1, static_cast<size_t>(visible.Height())));

    // Asked with the size of this plan's full strip, because one very wide row can need more than
    // the configured strip size.
    if (SharedImageSegment* segment = SegmentFor(plan.rowBytes * plan.rowsPerStrip)) {
        SharedStrips strips(connection_, root_, plan, *segment);
        CopyStrips(strips, plan, format_, picture);
    } else {
        PlainStrips strips(connection_, root_, plan);
        CopyStrips(strips, plan, format_, picture);
    }
}

void X11ScreenSource::Settle(std::chrono::milliseconds time) {
    // The round trip returns once the server has carried out every earlier request.
    xcb_flush(connection_);
    XcbGet(connection_, xcb_get_input_focus(connection_), xcb_get_input_focus_reply);
    // Counted from the end of the round trip, so the time a busy server takes to catch up does not
    // shorten the wait.
    std::this_thread::sleep_for(time);
}

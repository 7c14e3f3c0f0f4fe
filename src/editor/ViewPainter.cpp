#include "editor/ViewPainter.h"

#include "editor/ViewMapping.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr Color32 kBackground = MakeColor32(255, 255, 255);

ViewGeometry GeometryOf(const Bitmap32& backBuffer, const Bitmap32& picture) {
    return {backBuffer.Width(), backBuffer.Height(), picture.Width(), picture.Height()};
}

Rect ClippedTo(const Rect& r, int32_t width, int32_t height) {
    const int32_t left = std::clamp(r.Left, 0, width);
    const int32_t top = std::clamp(r.Top, 0, height);
    return {left, top, std::clamp(r.Right, left, width), std::clamp(r.Bottom, top, height)};
}

// The smallest rectangle holding both; a rectangle without area adds nothing.
Rect Union(const Rect& a, const Rect& b) {
    if (!HasArea(a)) return b;
    if (!HasArea(b)) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

void FillRowSpan(Bitmap32& target, int y, int begin, int end, Color32 color) {
    std::fill(target.Row(y) + begin, target.Row(y) + end, color);
}

// `inside` lies within the target.
void FillOutside(Bitmap32& target, const Rect& inside, Color32 color) {
    for (int y = 0; y < target.Height(); ++y) {
        if (y < inside.Top || y >= inside.Bottom) {
            FillRowSpan(target, y, 0, target.Width(), color);
        } else {
            FillRowSpan(target, y, 0, inside.Left, color);
            FillRowSpan(target, y, inside.Right, target.Width(), color);
        }
    }
}

// ViewToImage of a view pixel inside the picture rectangle always lies inside the
// picture; the clamp only guards the memory access against a rounding surprise.
int32_t SourceIndex(int32_t v, int32_t offset, float scale, int32_t extent) {
    // The extent must be at least 1, or the bounds of the clamp would be reversed; DrawPicture
    // returns early for an empty picture.
    return std::clamp(ViewToImage(v, offset, scale), 0, extent - 1);
}

// The picture index of each view pixel from `first` on.
void MapAxis(std::vector<int32_t>& sources, int32_t first, int32_t count, int32_t offset,
             float scale, int32_t extent) {
    sources.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) sources[i] = SourceIndex(first + i, offset, scale, extent);
}

// The entries of an ascending table that show picture indices from `begin` to `end`.
struct Span {
    size_t Begin;
    size_t End;
};
Span ShowingSpan(const std::vector<int32_t>& sources, int32_t begin, int32_t end) {
    const auto first = std::lower_bound(sources.begin(), sources.end(), begin);
    const auto last = std::lower_bound(first, sources.end(), end);
    return {static_cast<size_t>(first - sources.begin()),
            static_cast<size_t>(last - sources.begin())};
}

}  // namespace

void ViewPainter::Paint(const Bitmap32& picture, const Rect& selection, Bitmap32& backBuffer) {
    BeginPaint(picture, backBuffer);
    ClearBackground(picture, backBuffer);
    DrawPicture(picture, backBuffer);
    const ViewGeometry geometry = GeometryOf(backBuffer, picture);
    DrawSelectionOverlay(overlays_, backBuffer, geometry, selection);
    DrawPictureFrame(overlays_, backBuffer, geometry);
}

void ViewPainter::PictureChanged(const Rect& area) { changed_ = Union(changed_, area); }

ViewPainter::Shown ViewPainter::ShownOf(const Bitmap32& picture, const Bitmap32& backBuffer) {
    return {picture.Bits(),    picture.Width(),    picture.Height(),
            backBuffer.Bits(), backBuffer.Width(), backBuffer.Height()};
}

void ViewPainter::BeginPaint(const Bitmap32& picture, Bitmap32& backBuffer) {
    const Shown now = ShownOf(picture, backBuffer);
    if (shown_ == now) {
        overlays_.Erase(backBuffer);
        stale_ = ClippedTo(changed_, picture.Width(), picture.Height());
    } else {
        overlays_.Forget();
        shown_ = now;
        MapPicturePixels(GeometryOf(backBuffer, picture));
        backgroundStale_ = true;
        stale_ = {0, 0, picture.Width(), picture.Height()};
    }
    changed_ = Rect{};
}

void ViewPainter::MapPicturePixels(const ViewGeometry& geometry) {
    if (mapped_ == geometry) return;
    mapped_ = geometry;
    if (geometry.PictureWidth <= 0 || geometry.PictureHeight <= 0) {
        target_ = Rect{};
        return;
    }
    const Rect placed = ImageRectInView(geometry);
    target_ = ClippedTo(placed, geometry.ViewWidth, geometry.ViewHeight);
    const float scale = ViewScale(geometry);
    MapAxis(sourceColumns_, target_.Left, static_cast<int32_t>(target_.Width()), placed.Left, scale,
            geometry.PictureWidth);
    MapAxis(sourceRows_, target_.Top, static_cast<int32_t>(target_.Height()), placed.Top, scale,
            geometry.PictureHeight);
}

void ViewPainter::ClearBackground(const Bitmap32& picture, Bitmap32& backBuffer) {
    if (!backgroundStale_) return;
    backgroundStale_ = false;
    if (picture.Empty()) {
        backBuffer.Fill(kBackground);
        return;
    }
    FillOutside(backBuffer, target_, kBackground);
}

void ViewPainter::DrawPicture(const Bitmap32& picture, Bitmap32& backBuffer) {
    if (picture.Empty() || !HasArea(stale_)) return;
    const Span columns = ShowingSpan(sourceColumns_, stale_.Left, stale_.Right);
    const Span rows = ShowingSpan(sourceRows_, stale_.Top, stale_.Bottom);
    stale_ = Rect{};
    const size_t width = columns.End - columns.Begin;
    int32_t previousSourceRow = -1;
    for (size_t row = rows.Begin; row < rows.End; ++row) {
        const int y = target_.Top + static_cast<int>(row);
        const int32_t sourceRow = sourceRows_[row];
        Color32* out = backBuffer.Row(y) + target_.Left + columns.Begin;
        if (sourceRow == previousSourceRow) {  // an enlarged picture repeats its rows
            std::memcpy(out, out - backBuffer.Width(), width * sizeof(Color32));
            continue;
        }
        const Color32* in = picture.Row(sourceRow);
        for (size_t i = columns.Begin; i < columns.End; ++i) *out++ = in[sourceColumns_[i]];
        previousSourceRow = sourceRow;
    }
}

#include "editor/PenRasterizer.h"

#include "editor/VisibleSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

int64_t FloorDiv2(int64_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
int64_t CeilDiv2(int64_t v) { return -FloorDiv2(-v); }
int Sign(int64_t v) { return (v > 0) - (v < 0); }

// ---- Width 1 ----------------------------------------------------------------------

// A line of width 1 as steps i = 0 ... Steps - 1 along its longer (major) axis. Step i
// is at Major + MajorStep * i on that axis and at Minor + MinorStep * MinorOffset(i) on
// the other, where MinorOffset(i) = round(i * MinorDistance / Steps) with halves rounded
// down, i.e. floor((2 i d + n - 1) / 2n).
struct ThinLine {
    int64_t Steps;
    int64_t MinorDistance;
    int64_t Major;
    int64_t Minor;
    int MajorStep;
    int MinorStep;
    bool XIsMajor;

    int64_t MinorOffset(int64_t i) const {
        const UInt128 numerator = UInt128(2) * UInt128(i) * UInt128(MinorDistance) + (Steps - 1);
        return static_cast<int64_t>(numerator / (UInt128(2) * UInt128(Steps)));
    }
    // The first step whose minor offset is at least `offset`, or Steps if there is none;
    // the offset never decreases from step to step.
    int64_t FirstStepReaching(int64_t offset) const {
        int64_t low = 0;
        int64_t high = Steps;
        while (low < high) {
            const int64_t middle = low + (high - low) / 2;
            if (MinorOffset(middle) >= offset) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low;
    }
};

ThinLine MakeThinLine(Point from, Point to) {
    const int64_t dx = int64_t{to.X} - from.X;
    const int64_t dy = int64_t{to.Y} - from.Y;
    const bool xIsMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = xIsMajor ? dx : dy;
    const int64_t minor = xIsMajor ? dy : dx;
    return {std::llabs(major),
            std::llabs(minor),
            xIsMajor ? from.X : from.Y,
            xIsMajor ? from.Y : from.X,
            Sign(major),
            minor < 0 ? -1 : 1,
            xIsMajor};
}

// The steps whose pixel lies inside the picture: the major coordinate bounds them
// directly, the minor one through the first steps reaching the picture's edges.
StepSpan VisibleThinSteps(const ThinLine& line, int64_t majorLimit, int64_t minorLimit) {
    const StepSpan alongMajor = VisibleSteps(line.Major, line.MajorStep, line.Steps, majorLimit);
    const int64_t lowOffset = line.MinorStep > 0 ? -line.Minor : line.Minor - minorLimit + 1;
    const int64_t endOffset = lowOffset + minorLimit;
    const StepSpan alongMinor = {line.FirstStepReaching(lowOffset),
                                 line.FirstStepReaching(endOffset)};
    return Intersection(alongMajor, alongMinor);
}

void DrawThinLine(Bitmap32& picture, Point from, Point to, Color32 color) {
    const ThinLine line = MakeThinLine(from, to);
    if (line.Steps == 0) return;
    const int64_t majorLimit = line.XIsMajor ? picture.Width() : picture.Height();
    const int64_t minorLimit = line.XIsMajor ? picture.Height() : picture.Width();
    const StepSpan visible = VisibleThinSteps(line, majorLimit, minorLimit);
    if (visible.Begin >= visible.End) return;
    // Walk the visible steps with the remainder of the offset's division kept up to date.
    const int64_t twiceSteps = 2 * line.Steps;
    int64_t offset = line.MinorOffset(visible.Begin);
    int64_t remainder = static_cast<int64_t>(
        (UInt128(2) * UInt128(visible.Begin) * UInt128(line.MinorDistance) + (line.Steps - 1)) %
        UInt128(twiceSteps));
    for (int64_t i = visible.Begin; i < visible.End; ++i) {
        const auto major = static_cast<int>(line.Major + line.MajorStep * i);
        const auto minor = static_cast<int>(line.Minor + line.MinorStep * offset);
        picture.Pixel(line.XIsMajor ? major : minor, line.XIsMajor ? minor : major) = color;
        remainder += 2 * line.MinorDistance;
        if (remainder >= twiceSteps) {
            remainder -= twiceSteps;
            ++offset;
        }
    }
}

// ---- Wider pens ---------------------------------------------------------------------

// The round pen in doubled coordinates, where pixel (x, y) has its centre at
// (2x + 1, 2y + 1) and every quantity below is an integer.
struct RoundPen {
    int64_t Ax;
    int64_t Ay;
    int64_t Bx;
    int64_t By;
    int64_t Radius;  // the pen's width: half of it, doubled

    // The pixel's centre lies nearer than the radius to the segment A B.
    bool Covers(int64_t x, int64_t y) const {
        const Int128 qx = 2 * x + 1 - Ax;
        const Int128 qy = 2 * y + 1 - Ay;
        const Int128 dx = Bx - Ax;
        const Int128 dy = By - Ay;
        const Int128 radius2 = Int128(Radius) * Radius;
        const Int128 along = qx * dx + qy * dy;
        if (along <= 0) return qx * qx + qy * qy < radius2;  // beside A's round end
        const Int128 length2 = dx * dx + dy * dy;
        if (along >= length2) {  // beside B's round end
            const Int128 bx = 2 * x + 1 - Bx;
            const Int128 by = 2 * y + 1 - By;
            return bx * bx + by * by < radius2;
        }
        // Distance to the line = |cross| / length. A cross product this large means a
        // distance far beyond any pen width, and squaring it would overflow.
        const Int128 cross = qx * dy - qy * dx;
        constexpr Int128 kFar = Int128(1) << 62;
        if (cross >= kFar || cross <= -kFar) return false;
        return cross * cross < radius2 * length2;
    }
};

RoundPen MakeRoundPen(Point from, Point to, int width) {
    // Odd widths centre the pen on pixel centres, even widths on pixel corners.
    const int64_t shift = width % 2;
    return {2 * int64_t{from.X} + shift, 2 * int64_t{from.Y} + shift, 2 * int64_t{to.X} + shift,
            2 * int64_t{to.Y} + shift, width};
}

// Pixel columns that may hold covered centres on row y, as a superset: the part of the
// path within the radius of the row, grown by the radius and by one pixel for rounding.
StepSpan CandidateColumns(const RoundPen& pen, int64_t y, int64_t width) {
    const long double centreY = 2.0L * y + 1;
    const long double dx = pen.Bx - pen.Ax;
    const long double dy = pen.By - pen.Ay;
    long double t0 = 0;
    long double t1 = 1;
    if (dy != 0) {
        const long double ta = (centreY - pen.Radius - pen.Ay) / dy;
        const long double tb = (centreY + pen.Radius - pen.Ay) / dy;
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    const long double xa = pen.Ax + t0 * dx;
    const long double xb = pen.Ax + t1 * dx;
    const long double low = (std::min(xa, xb) - pen.Radius - 1) / 2 - 1;
    const long double high = (std::max(xa, xb) + pen.Radius - 1) / 2 + 1;
    const auto begin = static_cast<int64_t>(std::floor(std::clamp<long double>(low, 0, width)));
    const auto end = static_cast<int64_t>(std::ceil(std::clamp<long double>(high, -1, width - 1)));
    return {begin, std::max(begin, end + 1)};
}

// Rows whose pixel centres lie within the radius of the path's vertical extent.
StepSpan CandidateRows(const RoundPen& pen, int64_t height) {
    const int64_t first = FloorDiv2(std::min(pen.Ay, pen.By) - pen.Radius - 1) + 1;
    const int64_t last = CeilDiv2(std::max(pen.Ay, pen.By) + pen.Radius - 1) - 1;
    const int64_t begin = std::max<int64_t>(first, 0);
    return {begin, std::max(begin, std::min(last + 1, height))};
}

// The covered pixels of one row form one run, since the swept pen is convex: find its
// ends inside the candidates and fill between them.
void FillCoveredRun(Bitmap32& picture, const RoundPen& pen, int64_t y, StepSpan columns,
                    Color32 color) {
    int64_t first = columns.Begin;
    while (first < columns.End && !pen.Covers(first, y)) ++first;
    if (first == columns.End) return;
    int64_t last = columns.End - 1;
    while (!pen.Covers(last, y)) --last;
    Color32* row = picture.Row(static_cast<int>(y));
    std::fill(row + first, row + last + 1, color);
}

void DrawRoundPenLine(Bitmap32& picture, Point from, Point to, Color32 color, int width) {
    const RoundPen pen = MakeRoundPen(from, to, width);
    const StepSpan rows = CandidateRows(pen, picture.Height());
    for (int64_t y = rows.Begin; y < rows.End; ++y) {
        FillCoveredRun(picture, pen, y, CandidateColumns(pen, y, picture.Width()), color);
    }
}

int32_t SaturatedInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int StrokeWidth(int32_t widthIndex) {
    switch (widthIndex) {
        case 0:
            return 1;
        case 1:
            return 3;
        default:
            return 10;
    }
}

void DrawPenLine(Bitmap32& picture, Point from, Point to, Color32 color, int width) {
    if (from == to || picture.Empty()) return;
    width = std::clamp(width, 1, kMaxPenWidth);
    if (width == 1) {
        DrawThinLine(picture, from, to, color);
    } else {
        DrawRoundPenLine(picture, from, to, color, width);
    }
}

void SetPixelClipped(Bitmap32& picture, Point at, Color32 color) {
    if (at.X >= 0 && at.Y >= 0 && at.X < picture.Width() && at.Y < picture.Height()) {
        picture.Pixel(at.X, at.Y) = color;
    }
}

void PaintStrokeSegment(Bitmap32& picture, Point from, Point to, Color32 color, int width) {
    DrawPenLine(picture, from, to, color, width);
    SetPixelClipped(picture, to, color);
}

// The pen reaches less than width / 2 from the path of its centre, which runs between
// pixel centres or pixel corners: width / 2 + 1 pixels around the ends hold it.
Rect StrokeSegmentBounds(Point from, Point to, int width) {
    const int64_t reach = std::clamp(width, 1, kMaxPenWidth) / 2 + 1;
    const auto low = [&](int32_t a, int32_t b) { return SaturatedInt32(std::min(a, b) - reach); };
    const auto high = [&](int32_t a, int32_t b) {
        return SaturatedInt32(std::max(a, b) + reach + 1);
    };
    return {low(from.X, to.X), low(from.Y, to.Y), high(from.X, to.X), high(from.Y, to.Y)};
}

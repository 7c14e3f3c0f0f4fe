// The window under the pointer during an overlay pick: the front-most frame holding the
// point, right and bottom edges outside.
#include "platform/wayland/PickCandidate.h"

#include <gtest/gtest.h>

namespace {

TEST(PickCandidate, TheFrontMostFrameHoldingThePointWins) {
    const std::vector<PickCandidate> frontFirst = {
        {"front", Rect{100, 100, 200, 200}, WindowTarget(1)},
        {"back", Rect{0, 0, 1000, 1000}, WindowTarget(2)},
    };
    struct Row {
        Point point;
        const char* title;  // null: no window
    };
    const Row rows[] = {
        {{150, 150}, "front"}, {{100, 100}, "front"}, {{199, 199}, "front"}, {{200, 150}, "back"},
        {{150, 200}, "back"},  {{0, 0}, "back"},      {{1000, 5}, nullptr},  {{-1, 5}, nullptr},
    };
    for (const Row& row : rows) {
        const PickCandidate* found = CandidateAt(frontFirst, row.point);
        if (!row.title)
            EXPECT_EQ(found, nullptr) << row.point.X << "," << row.point.Y;
        else
            EXPECT_TRUE(found && found->title == row.title) << row.point.X << "," << row.point.Y;
    }
}

}  // namespace

// Where a desktop portal announces the answer to a request, and what its code means.
#include "platform/wayland/PortalResponse.h"

#include <gtest/gtest.h>

namespace {

TEST(PortalResponse, ThePathFollowsFromTheUniqueNameAndTheToken) {
    struct Row {
        const char* uniqueName;
        const char* token;
        const char* path;
    };
    const Row rows[] = {
        {":1.42", "pelimond_screenshot_1",
         "/org/freedesktop/portal/desktop/request/1_42/pelimond_screenshot_1"},
        {":12.3456", "t", "/org/freedesktop/portal/desktop/request/12_3456/t"},
        {"1.7", "t", "/org/freedesktop/portal/desktop/request/1_7/t"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ResponsePath(row.uniqueName, row.token).toStdString(), row.path)
            << row.uniqueName;
}

TEST(PortalResponse, OnlyZeroIsDoneAndOnlyOneIsCancelled) {
    struct Row {
        uint32_t code;
        PortalOutcome outcome;
    };
    const Row rows[] = {{0, PortalOutcome::Done},
                        {1, PortalOutcome::Cancelled},
                        {2, PortalOutcome::Failed},
                        {3, PortalOutcome::Failed},
                        {0xffffffff, PortalOutcome::Failed}};
    for (const Row& row : rows) EXPECT_EQ(OutcomeOfResponse(row.code), row.outcome) << row.code;
}

}  // namespace

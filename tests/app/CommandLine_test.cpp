#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(StartSwitch, OnlyTheExactWordAsTheFirstArgumentStartsHidden) {
    struct Row {
        const char* name;
        std::vector<std::string> commandLine;
        bool hidden;
    };
    const Row rows[] = {
        {"the switch", {"pelimond-screenshot", "minimized"}, true},
        {"the switch and more", {"pelimond-screenshot", "minimized", "x"}, true},
        {"no arguments", {"pelimond-screenshot"}, false},
        {"no program name either", {}, false},
        {"capital M", {"pelimond-screenshot", "Minimized"}, false},
        {"leading slash", {"pelimond-screenshot", "/minimized"}, false},
        {"leading dashes", {"pelimond-screenshot", "--minimized"}, false},
        {"second argument", {"pelimond-screenshot", "x", "minimized"}, false},
        {"trailing blank", {"pelimond-screenshot", "minimized "}, false},
        {"a prefix", {"pelimond-screenshot", "minimize"}, false},
        {"the program itself so named", {"minimized"}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StartedMinimized(row.commandLine), row.hidden) << row.name;
}

TEST(StartSwitch, TheKeptCommandLineIsACopy) {
    char program[] = "pelimond-screenshot";
    char word[] = "minimized";
    char* argv[] = {program, word, nullptr};
    KeepCommandLine(2, argv);
    word[0] = 'M';  // as the toolkit may rewrite argv after it took its own options
    EXPECT_TRUE(StartedMinimized());
    KeepCommandLine(1, argv);
    EXPECT_FALSE(StartedMinimized());
}

#include "app/CaptureCommandLine.h"

#include "platform/X11Display.h"

#include <cstdio>

int RunCaptureCommand(const CommandLine&, int, char**) {
    if (const auto problem = X11DisplayProblem()) {
        std::fprintf(stderr, "pelimond-screenshot: %s\n", problem->c_str());
        return 1;
    }
    std::fprintf(stderr, "pelimond-screenshot: capturing is not built yet\n");
    return 1;
}

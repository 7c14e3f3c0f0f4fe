#pragma once

#include <optional>
#include <string>

// Why no connection to the X display in $DISPLAY, or to the screen it names, can be
// had, in words for the user, or nothing when it can. Tried before Qt connects, which
// would abort the process instead.
std::optional<std::string> X11DisplayProblem();

// Why the toolkit's connection to the X display has broken (the server ended, or closed
// the connection), in words for the user, or nothing while it holds.
std::optional<std::string> X11DisplayLoss();

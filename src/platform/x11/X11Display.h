#pragma once

#include <optional>
#include <string>

struct xcb_connection_t;
struct xcb_screen_t;

// Why no connection to the X display in $DISPLAY, or to the screen it names, can be
// had, in words for the user, or nothing when it can. Tried before Qt connects, which
// would abort the process instead.
std::optional<std::string> X11DisplayProblem();

// A connection of the program's own to the X display in $DISPLAY, and the number of the
// screen it names; throws std::runtime_error with the words of X11DisplayProblem when
// none can be had.
xcb_connection_t* ConnectToX11Display(int& screenNumber);
// The screen of the connection with that number, the last one where it has fewer, or
// nothing on a connection without screens.
xcb_screen_t* ScreenNumbered(xcb_connection_t* connection, int screenNumber);

// Why the toolkit's connection to the X display has broken (the server ended, or closed
// the connection), in words for the user, or nothing while it holds.
std::optional<std::string> X11DisplayLoss();
// The same for any connection.
std::optional<std::string> X11ConnectionLoss(xcb_connection_t* connection);

#pragma once

#include <xcb/xcb.h>

#include <string>
#include <string_view>

// A text property of a window (WM_NAME, _NET_WM_NAME) in UTF-8, read by its type:
// STRING is Latin-1, UTF8_STRING is taken as it is, and COMPOUND_TEXT (or a locale's own
// encoding) goes through the X library's text-property conversion, which knows the
// character sets that compound text switches between. `utf8String` is the server's atom
// of that name.
std::string TextPropertyToUtf8(xcb_atom_t type, xcb_atom_t utf8String, std::string_view value);

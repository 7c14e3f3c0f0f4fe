#include "platform/x11/X11TextProperty.h"

#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string Latin1ToUtf8(std::string_view text) {
    std::string utf8;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The X library's own connection to the program's display: the conversion tells the
// encodings apart by the server's atoms. Opened for the first title that needs it and
// kept for the life of the process; the command line, which shows no titles, never
// opens it.
Display* XlibDisplay() {
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

struct TextListFree {
    void operator()(char** list) const { XFreeStringList(list); }
};

// The text through Xlib, its pieces joined, or the bytes as they are when the library
// cannot read them.
std::string ConvertedByXlib(xcb_atom_t type, std::string_view value) {
    Display* display = XlibDisplay();
    if (!display) return std::string(value);
    std::string bytes(value);  // the conversion takes a non-const pointer
    XTextProperty property{reinterpret_cast<unsigned char*>(bytes.data()), type, 8,
                           static_cast<unsigned long>(bytes.size())};
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < Success || !list)
        return std::string(value);
    const std::unique_ptr<char*, TextListFree> owned(list);
    std::string text;
    for (int i = 0; i < count; ++i) text += list[i];
    return text;
}

}  // namespace

std::string TextPropertyToUtf8(xcb_atom_t type, xcb_atom_t utf8String, std::string_view value) {
    if (type == XCB_ATOM_STRING) return Latin1ToUtf8(value);
    if (type == utf8String) return std::string(value);
    return ConvertedByXlib(type, value);
}

// Real input on a KWin desktop for tests, through KWin's fake input protocol: the events
// enter KWin as a device's would, so they reach whichever window has the focus, native
// or XWayland, and KWin's global shortcuts. KWin grants the protocol only to a program
// whose installed desktop file names it in X-KDE-Wayland-Interfaces.
//
//   pmds-kwin-fake-input STEP...
//     keys CODE[+CODE...]   presses the Linux key codes in order, releases them in reverse
//     move X Y              moves the pointer to the desktop point
//     click BUTTON          presses and releases the Linux button code (272 left, 273 right)
//     hold                  keeps the device plugged in until the program is ended, saying
//                           "plugged in" once KWin has it
//
// KWin's seat offers a pointer only while a device with one exists, and a headless KWin
// has none of its own: each run of this program plugs one in and out again. A client
// binds its pointer only when told that the seat has one, so a press that comes at once
// is lost; while a held device keeps the pointer there, a click arrives as a plugged-in
// mouse's does.
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kReleased = 0, kPressed = 1;

org_kde_kwin_fake_input* fakeInput = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
            registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

std::vector<uint32_t> Codes(const std::string& chord) {
    std::vector<uint32_t> codes;
    std::istringstream parts(chord);
    for (std::string code; std::getline(parts, code, '+');) codes.push_back(std::stoul(code));
    return codes;
}

}  // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return std::fprintf(stderr, "no Wayland display\n"), 1;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) return std::fprintf(stderr, "KWin offers no fake input to this program\n"), 1;
    org_kde_kwin_fake_input_authenticate(fakeInput, "pmds tests", "drive the program under test");
    wl_display_roundtrip(display);  // KWin drops what comes before it has granted the device
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "keys" && i + 1 < argc) {
            const std::vector<uint32_t> codes = Codes(argv[++i]);
            for (uint32_t code : codes)
                org_kde_kwin_fake_input_keyboard_key(fakeInput, code, kPressed);
            for (auto code = codes.rbegin(); code != codes.rend(); ++code)
                org_kde_kwin_fake_input_keyboard_key(fakeInput, *code, kReleased);
        } else if (step == "move" && i + 2 < argc) {
            org_kde_kwin_fake_input_pointer_motion_absolute(
                fakeInput, wl_fixed_from_int(std::atoi(argv[i + 1])),
                wl_fixed_from_int(std::atoi(argv[i + 2])));
            i += 2;
        } else if (step == "click" && i + 1 < argc) {
            const uint32_t button = std::stoul(argv[++i]);
            org_kde_kwin_fake_input_button(fakeInput, button, kPressed);
            wl_display_roundtrip(display);  // as a hand would, the release comes after the press
            org_kde_kwin_fake_input_button(fakeInput, button, kReleased);
        } else if (step == "hold") {
            std::printf("plugged in\n");
            std::fflush(stdout);
            while (wl_display_dispatch(display) != -1) {
            }
        } else {
            return std::fprintf(stderr, "unknown step %s\n", step.c_str()), 2;
        }
        wl_display_roundtrip(display);  // KWin has taken the step before the next
    }
    wl_display_disconnect(display);
    return 0;
}

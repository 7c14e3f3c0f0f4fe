/*
 * Describes the sway back end as a label, a probe and an installer. The probe needs both grim and
 * an answered version request; the installer gives capture and hotkeys a SwayIpc each, which costs
 * no lasting connection since every request opens its own.
 */
#include "platform/wayland/SwayBackend.h"

#include "platform/wayland/SwayCaptureBackend.h"
#include "platform/wayland/SwayHotkeyService.h"
#include "platform/wayland/WaylandSessionType.h"

#include <QCoreApplication>

namespace {

SwayIpc SessionIpc() { return SwayIpc(qgetenv("SWAYSOCK").toStdString()); }

}  // namespace

WaylandBackendProbe SwayBackendProbe() {
    return {
        "sway's IPC socket ($SWAYSOCK) with the grim program",
        [] {
            return ProgramOnPath("grim") &&
                   SessionIpc().Request(SwayIpc::Message::GetVersion).has_value();
        },
        [](Platform& platform) {
            platform.capture = std::make_unique<SwayCaptureBackend>(SessionIpc());
            platform.hotkeys = std::make_unique<SwayHotkeyService>(
                SessionIpc(), QCoreApplication::applicationFilePath().toStdString());
        },
    };
}

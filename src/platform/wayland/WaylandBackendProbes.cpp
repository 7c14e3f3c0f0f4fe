/*
 * Asks the probes in list order and installs the first one offered, gathering the needs of those
 * that decline on the way.
 */
#include "platform/wayland/KWinBackend.h"
#include "platform/wayland/PortalBackend.h"
#include "platform/wayland/SwayBackend.h"
#include "platform/wayland/UnavailableCaptureBackend.h"
#include "platform/wayland/WaylandBackendProbe.h"

std::vector<WaylandBackendProbe> WaylandBackendProbes() {
    return {
        SwayBackendProbe(),
        KWinBackendProbe(),
        PortalBackendProbe(),
    };
}

void InstallWaylandBackend(Platform& platform) {
    const std::vector<WaylandBackendProbe> probes = WaylandBackendProbes();
    std::vector<std::string> needs;
    for (const WaylandBackendProbe& probe : probes) {
        // Later probes are not asked once one is offered, and the needs collected so far are
        // dropped.
        if (probe.offered()) return probe.install(platform);
        needs.push_back(probe.needs);
    }
    platform.capture = std::make_unique<UnavailableCaptureBackend>(needs);
}

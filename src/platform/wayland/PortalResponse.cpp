#include "platform/wayland/PortalResponse.h"

namespace {

// The codes of a Response: anything but these two means the portal gave up.
constexpr uint32_t kResponseSuccess = 0;
constexpr uint32_t kResponseCancelled = 1;

}  // namespace

PortalOutcome OutcomeOfResponse(uint32_t code) {
    if (code == kResponseSuccess) return PortalOutcome::Done;
    if (code == kResponseCancelled) return PortalOutcome::Cancelled;
    return PortalOutcome::Failed;
}

QString ResponsePath(const QString& uniqueName, const QString& token) {
    QString sender = uniqueName.mid(uniqueName.startsWith(':') ? 1 : 0);
    sender.replace('.', '_');
    return QString("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

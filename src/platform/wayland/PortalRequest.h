#pragma once

#include "platform/wayland/PortalResponse.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

// The answer to a request of the desktop portal.
struct PortalAnswer {
    PortalOutcome outcome = PortalOutcome::Failed;
    QVariantMap results;  // Done: what the portal answered with
    QDBusError error;     // Refused: why the call failed
};

// One call of a desktop portal method that answers through a Request object
// (org.freedesktop.portal.Request). The object's path follows from our bus name and a
// token of ours, so the answer's signal is subscribed to before the call is made and no
// answer can slip past. Answers once, through `done`, at once or later, and deletes itself
// after; deleted before, it never answers.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const PortalAnswer&)>;

    // Calls the portal's method with the arguments and, last, the options, to which the
    // request adds its token.
    static void Start(QDBusConnection bus, const QString& interface, const QString& method,
                      const QVariantList& arguments, QVariantMap options, Done done,
                      QObject* parent);

    // The same call on the session bus, waited for in a nested event loop; nothing when
    // no answer came within the time limit.
    static std::optional<PortalAnswer> Wait(const QString& interface, const QString& method,
                                            const QVariantList& arguments, QVariantMap options,
                                            std::chrono::milliseconds limit);

private slots:
    void responded(uint code, const QVariantMap& results);

private:
    PortalRequest(QDBusConnection bus, Done done, QObject* parent);

    void Send(const QString& interface, const QString& method, const QVariantList& arguments,
              QVariantMap options);
    void Listen(const QString& path);
    void Accepted(QDBusPendingCallWatcher& call);
    void Answer(PortalAnswer answer);

    QDBusConnection bus_;
    Done done_;
    QString listenedPath_;
    QDBusServiceWatcher portalWatcher_;
};

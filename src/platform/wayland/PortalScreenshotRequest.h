#pragma once

#include "platform/CaptureResult.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusError;
class QDBusPendingCallWatcher;

// One screenshot asked of the desktop portal (org.freedesktop.portal.Screenshot): the
// whole desktop at once, or through the portal's own dialog, where the user chooses a
// window or an area. Answers once, through `done`, when the portal has responded or
// failed; deletes itself after answering. Deleted before, it never answers.
class PortalScreenshotRequest : public QObject {
    Q_OBJECT
public:
    PortalScreenshotRequest(QDBusConnection bus, bool interactive, CaptureDone done,
                            QObject* parent);

    // The object path at which the portal will announce the answer to the request of
    // this token from the connection with this unique name.
    static QString ResponsePath(const QString& uniqueName, const QString& token);

private slots:
    void responded(uint code, const QVariantMap& results);

private:
    void Send(bool interactive);
    void Listen(const QString& path);
    void Accepted(QDBusPendingCallWatcher& call);
    void Answer(CaptureResult result);

    QDBusConnection bus_;
    CaptureDone done_;
    QString token_;
    QString listenedPath_;
    QDBusServiceWatcher portalWatcher_;
};

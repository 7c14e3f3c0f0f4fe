#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// One call to an xdg-desktop-portal method that answers through a Request object: the
// object's path follows from our bus name and a token of ours, so the answer's signal is
// subscribed to before the call is made, and no answer can slip past.
class KWinPortalRequest : public QObject {
    Q_OBJECT

public:
    struct Answer {
        uint response = 2;  // 0 done, 1 cancelled by the user, 2 failed
        QVariantMap results;
    };

    // Calls the portal's method with the arguments and, last, the options (which get the
    // token); waits for the answer, nothing when none came in time or the call failed.
    static std::optional<Answer> Call(const QString& interface, const QString& method,
                                      const QVariantList& arguments, QVariantMap options);

private slots:
    void Responded(uint response, const QVariantMap& results);

private:
    KWinPortalRequest() = default;

    std::optional<Answer> answer_;
};

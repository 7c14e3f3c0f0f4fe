#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Runs a piece of JavaScript inside KWin (org.kde.kwin.Scripting on the session bus) and
// waits for what it reports. KWin scripts see the window manager's own state (every
// window's caption, frame, id and stacking), which no Wayland protocol gives a client.
// The script reports by a D-Bus call back to this object: the body calls report(text).
class KWinScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.pelimond.ScreenShot.KWinScript")

public:
    // Runs the body and returns the text it reported; nothing when KWin refused the
    // script or the script reported nothing in time.
    static std::optional<QString> Run(const QString& body);

    // The text as a JavaScript string literal, to put into a body.
    static QString Literal(const QString& text);

public slots:
    Q_SCRIPTABLE void Report(const QString& run, const QString& text);

private:
    KWinScript() = default;
    std::optional<QString> RunHere(const QString& body);

    QString run_;
    std::optional<QString> reported_;
};

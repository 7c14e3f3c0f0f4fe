/*
 * Runs a script in KWin and brings its answer back. Run puts a receiver on the session bus for the
 * length of one run, and RunHere writes the script to a temporary file, has KWin load and start
 * it, and turns the event loop until Report is called or the time is up. The name of the run ties
 * the parts together: the script is loaded and unloaded under it and sends it back with its
 * report.
 */
#include "platform/wayland/KWinScript.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kObjectPath = QStringLiteral("/example/pelimond/ScreenShot/KWinScript");
// A script answers within milliseconds; only a KWin that hangs or drops the script
// reaches this bound.
constexpr int kReportLimitMs = 5000;

QDBusMessage CallKWin(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

// The body, wrapped so that report(text) calls back to us with the run's name.
QString ScriptText(const QString& run, const QString& body) {
    // One arg() call with all five texts replaces the markers in a single pass, so a %1 that
    // stands in the body itself stays as it is. Chained calls would replace it.
    return QStringLiteral(
               "(function () {\n"
               "  function report(text) {\n"
               "    callDBus(%1, %2, %3, \"Report\", %4, String(text));\n"
               "  }\n"
               "%5\n"
               "})();\n")
        .arg(KWinScript::Literal(QDBusConnection::sessionBus().baseService()),
             KWinScript::Literal(kObjectPath),
             KWinScript::Literal(QStringLiteral("example.pelimond.ScreenShot.KWinScript")),
             KWinScript::Literal(run), body);
}

// KWin 6 names a loaded script's object /Scripting/ScriptN, KWin 5 /N.
void StartScript(int id) {
    const QString script = QStringLiteral("org.kde.kwin.Script");
    // Only an error reply to the first path leads to a try of the second one, so a script is not
    // started twice.
    const QDBusMessage started =
        CallKWin(QStringLiteral("/Scripting/Script%1").arg(id), script, QStringLiteral("run"));
    if (started.type() == QDBusMessage::ErrorMessage)
        CallKWin(QStringLiteral("/%1").arg(id), script, QStringLiteral("run"));
}

// The process id and a counter keep names apart between programs and between runs: process 4242
// gets pelimond-screenshot-4242-1, then pelimond-screenshot-4242-2.
QString NextRunName() {
    static int runs = 0;
    return QStringLiteral("pelimond-screenshot-%1-%2").arg(getpid()).arg(++runs);
}

}  // namespace

// A JSON document holds an array or an object at its top, so the text goes in as the one element
// of an array and the brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b", quotes
// included.
QString KWinScript::Literal(const QString& text) {
    // A JSON string is a JavaScript string literal.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

std::optional<QString> KWinScript::Run(const QString& body) {
    KWinScript receiver;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Fails when the path is taken, so a Run started from an event that another Run handles while
    // it waits returns nothing.
    if (!bus.registerObject(kObjectPath, &receiver, QDBusConnection::ExportScriptableSlots))
        return std::nullopt;
    auto reported = receiver.RunHere(body);
    bus.unregisterObject(kObjectPath);
    return reported;
}

void KWinScript::Report(const QString& run, const QString& text) {
    // A late report of an earlier run carries another name and is dropped.
    if (run == run_) reported_ = text;
}

std::optional<QString> KWinScript::RunHere(const QString& body) {
    run_ = NextRunName();
    QTemporaryFile file;
    if (!file.open()) return std::nullopt;
    file.write(ScriptText(run_, body).toUtf8());
    // KWin reads the file by its name, so the text must have left our buffer before loadScript.
    file.flush();
    const QDBusMessage loaded =
        CallKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                 QStringLiteral("loadScript"), {file.fileName(), run_});
    // A reply without arguments counts as -1. The type is checked as well, because the text of an
    // error reply would turn into 0, which looks like a valid id.
    const int id = loaded.arguments().value(0, -1).toInt();
    if (loaded.type() != QDBusMessage::ReplyMessage || id < 0) return std::nullopt;

    StartScript(id);
    // The report comes in through this thread's event loop. The timer does more than set the
    // bound: its own event wakes WaitForMoreEvents, which could otherwise sleep for good when
    // nothing else happens.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(kReportLimitMs);
    while (!reported_ && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Done after a timeout too, so that the script does not stay loaded in KWin.
    CallKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
             QStringLiteral("unloadScript"), {run_});
    return reported_;
}

/*
 * Runs grim once per shot, collects the picture from its standard output and decodes it, blocking
 * the caller meanwhile. Each way the run can fail returns early with a message of its own.
 */
#include "platform/wayland/GrimShot.h"

#include "platform/wayland/PpmPicture.h"

#include <QProcess>
#include <QStringList>

namespace {

constexpr int kGrimTimeoutMs = 30000;

QString RegionArgument(const Rect& r) {
    // Left 100 and Top 50 with a width of 640 and a height of 480 give "100,50 640x480".
    return QString("%1,%2 %3x%4").arg(r.Left).arg(r.Top).arg(r.Width()).arg(r.Height());
}

}  // namespace

CaptureResult GrimShot(const std::optional<Rect>& region) {
    QStringList arguments = {"-t", "ppm"};
    if (region) arguments << "-g" << RegionArgument(*region);
    arguments << "-";
    QProcess grim;
    grim.setStandardInputFile(QProcess::nullDevice());
    grim.start("grim", arguments);
    if (!grim.waitForStarted())
        return CaptureResult::Failure("The screen cannot be captured: grim cannot be started.");
    // The result is not used here: the state below tells whether grim still runs, and only an
    // ended process has an exit status to judge.
    grim.waitForFinished(kGrimTimeoutMs);
    const QByteArray picture = grim.readAllStandardOutput();
    if (grim.state() != QProcess::NotRunning) {
        grim.kill();
        grim.waitForFinished();
        return CaptureResult::Failure("The screen cannot be captured: grim does not answer.");
    }
    if (grim.exitStatus() != QProcess::NormalExit || grim.exitCode() != 0)
        return CaptureResult::Failure("The screen cannot be captured: grim says \"" +
                                      grim.readAllStandardError().trimmed().toStdString() + "\".");
    // The view borrows the bytes of picture, which must stay alive until the decoding ends.
    auto decoded = DecodePpm(std::string_view(picture.constData(), size_t(picture.size())));
    if (!decoded)
        return CaptureResult::Failure(
            "The screen cannot be captured: grim's picture is unreadable.");
    return CaptureResult::Shot(std::move(*decoded));
}

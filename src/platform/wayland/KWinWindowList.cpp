/*
 * Lists KWin's windows by running a script inside KWin and reading the JSON text it reports. Fetch
 * joins the two halves: KWinScript::Run brings the text, FromReport turns it into rectangles and
 * windows. FromReport needs neither KWin nor the bus, and takes the process id as an argument, so
 * it can be run on a text made by hand.
 */
#include "platform/wayland/KWinWindowList.h"

#include "platform/wayland/KWinScript.h"

#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Reports {"desktop": AREA, "active": WINDOW or null, "windows": [WINDOW...]} with each
// WINDOW as {"caption", "x", "y", "width", "height", "uuid", "pid"}, the windows topmost
// first, and AREA as {"x", "y", "width", "height"}.
const QString kListBody = QStringLiteral(R"js(
  function describe(c) {
    var g = c.frameGeometry;
    return {caption: String(c.caption), x: g.x, y: g.y, width: g.width, height: g.height,
            uuid: String(c.internalId), pid: c.pid};
  }
  var shown = workspace.clientList().filter(function (c) {
    return !c.deleted && !c.minimized && !c.desktopWindow &&
           (c.onAllDesktops || c.desktop === workspace.currentDesktop);
  });
  shown.sort(function (a, b) { return b.stackingOrder - a.stackingOrder; });
  var active = workspace.activeClient;
  var d = workspace.virtualScreenGeometry;
  report(JSON.stringify({desktop: {x: d.x, y: d.y, width: d.width, height: d.height},
                         active: active ? describe(active) : null, windows: shown.map(describe)}));
)js");

// KWin keeps geometry in fractions of a pixel at fractional scales.
int Whole(const QJsonObject& o, const char* key) {
    // A missing key counts as 0; 99.6 becomes 100.
    return qRound(o.value(QLatin1String(key)).toDouble());
}

// Position and size are rounded apart and then added: x 10.4 and width 100.4 give a left edge of
// 10 and a right edge of 110, so the width stays the rounded 100.
Rect AreaOf(const QJsonObject& o) {
    const int x = Whole(o, "x"), y = Whole(o, "y");
    return {x, y, x + Whole(o, "width"), y + Whole(o, "height")};
}

// Gives nothing for a value that is no object, such as the null the script sends when no window is
// active, and for a window without an id, which Find could not tell from others.
std::optional<KWinWindow> WindowFrom(const QJsonValue& value, qint64 ownPid) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QString uuid = o.value(QStringLiteral("uuid")).toString();
    if (uuid.isEmpty()) return std::nullopt;
    // A window without a pid reads as 0 and so does not count as ours.
    return KWinWindow{o.value(QStringLiteral("caption")).toString().toStdString(), AreaOf(o), uuid,
                      o.value(QStringLiteral("pid")).toInteger() == ownPid};
}

}  // namespace

std::optional<KWinWindowList> KWinWindowList::Fetch() {
    const std::optional<QString> report = KWinScript::Run(kListBody);
    if (!report) return std::nullopt;
    return FromReport(*report, getpid());
}

std::optional<KWinWindowList> KWinWindowList::FromReport(const QString& report, qint64 ownPid) {
    const QJsonDocument document = QJsonDocument::fromJson(report.toUtf8());
    // Text that is not JSON leaves a null document, so this one test catches it as well as an
    // array at the top.
    if (!document.isObject()) return std::nullopt;
    KWinWindowList list;
    list.desktop = AreaOf(document.object().value(QStringLiteral("desktop")).toObject());
    // The script does not filter the active window as it does the others, so it can be one that is
    // missing from the list, such as the desktop's own window.
    list.active = WindowFrom(document.object().value(QStringLiteral("active")), ownPid);
    // Unusable entries are left out and the rest keep the order of the report, topmost first.
    for (const QJsonValue& entry : document.object().value(QStringLiteral("windows")).toArray())
        if (auto window = WindowFrom(entry, ownPid)) list.windows.push_back(std::move(*window));
    return list;
}

// Returns a copy, which stays valid when the list is gone.
std::optional<KWinWindow> KWinWindowList::Find(const QString& uuid) const {
    for (const KWinWindow& window : windows)
        if (window.uuid == uuid) return window;
    return std::nullopt;
}

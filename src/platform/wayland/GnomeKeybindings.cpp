/*
 * Runs the gsettings tool once for each read or write and parses the text it prints. Nothing is
 * cached: the list of custom paths is asked for anew whenever it is needed, so changes made
 * elsewhere in between are seen. A custom keybinding lives in two places, its values at a path of
 * its own and that path's entry in the media-keys list, and Add and Remove handle both.
 */
#include "platform/wayland/GnomeKeybindings.h"

#include "platform/wayland/GnomeAccelerator.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

constexpr char kMediaKeys[] = "org.gnome.settings-daemon.plugins.media-keys";
constexpr char kCustomSchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";

// The schemas whose keys bind accelerators to the desktop's own actions.
const char* const kBindingSchemas[] = {
    "org.gnome.shell.keybindings",
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings",
    kMediaKeys,
};

constexpr int kToolTimeMs = 5000;

struct ToolOutput {
    bool ok = false;
    QString text;
};

// Blocks until the tool ends or its time is up. A tool that cannot be started takes the same
// branch as a timeout, which gives ok false and an empty text. Errors go to the program's own
// error stream, so text holds only what was printed as the value.
ToolOutput GSettings(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start("gsettings", arguments);
    if (!tool.waitForFinished(kToolTimeMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    // The exit code means something only after a normal exit.
    const bool ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return {ok, QString::fromUtf8(tool.readAllStandardOutput())};
}

// The strings in a value as gsettings prints it: "['Print', '<Alt>Print']", "'Print'".
std::vector<std::string> QuotedStrings(const QString& value) {
    static const QRegularExpression quoted("'([^']*)'");
    std::vector<std::string> strings;
    for (const auto& match : quoted.globalMatch(value))
        strings.push_back(match.captured(1).toStdString());
    return strings;
}

// A list of strings as gsettings reads it.
QString ListValue(const std::vector<std::string>& strings) {
    // A bare [] does not say what it is a list of, so the empty list is written with its type.
    if (strings.empty()) return "@as []";
    QStringList quoted;
    for (const std::string& text : strings) quoted << "'" + QString::fromStdString(text) + "'";
    return "[" + quoted.join(", ") + "]";
}

QString Quoted(const std::string& text) {
    QString value = QString::fromStdString(text);
    // Backslashes are doubled first; the other way round, those put before the quotes would be
    // doubled too. The text it's becomes 'it\'s'.
    value.replace('\\', "\\\\").replace('\'', "\\'");
    return "'" + value + "'";
}

QString CustomAt(const std::string& path) {
    return QString(kCustomSchema) + ":" + QString::fromStdString(path);
}

bool AnyHolds(const std::vector<std::string>& accelerators, const std::string& accelerator) {
    return std::any_of(accelerators.begin(), accelerators.end(), [&](const std::string& other) {
        return SameAccelerator(other, accelerator);
    });
}

}  // namespace

bool GnomeKeybindings::Taken(const std::string& accelerator,
                             const std::vector<std::string>& except) const {
    for (const char* schema : kBindingSchemas) {
        const ToolOutput keys = GSettings({"list-recursively", schema});
        // A line reads schema, key, value, so dropping two fields leaves the value with its own
        // spaces, such as ['<Super>a', '<Alt>Print'].
        for (const QString& line : keys.text.split('\n'))
            if (AnyHolds(QuotedStrings(line.section(' ', 2)), accelerator)) return true;
    }
    for (const std::string& path : CustomPaths()) {
        if (std::find(except.begin(), except.end(), path) != except.end()) continue;
        const ToolOutput binding = GSettings({"get", CustomAt(path), "binding"});
        if (AnyHolds(QuotedStrings(binding.text), accelerator)) return true;
    }
    return false;
}

bool GnomeKeybindings::Add(const Custom& binding) {
    const QString schema = CustomAt(binding.path);
    // The values are written before the path is listed, and the first failed write stops the rest,
    // so a half-written keybinding is not newly listed.
    const bool written = GSettings({"set", schema, "name", Quoted(binding.name)}).ok &&
                         GSettings({"set", schema, "command", Quoted(binding.command)}).ok &&
                         GSettings({"set", schema, "binding", Quoted(binding.binding)}).ok;
    if (!written) return false;
    std::vector<std::string> paths = CustomPaths();
    if (std::find(paths.begin(), paths.end(), binding.path) != paths.end()) return true;
    paths.push_back(binding.path);
    return SetCustomPaths(paths);
}

void GnomeKeybindings::Remove(const std::string& path) {
    std::vector<std::string> paths = CustomPaths();
    const auto kept = std::remove(paths.begin(), paths.end(), path);
    // The path leaves the list before its values are reset. The reset runs for an unlisted path
    // too, which clears what an Add that stopped halfway has written.
    if (kept != paths.end()) {
        paths.erase(kept, paths.end());
        SetCustomPaths(paths);
    }
    GSettings({"reset-recursively", CustomAt(path)});
}

std::vector<std::string> GnomeKeybindings::CustomPaths() const {
    return QuotedStrings(GSettings({"get", kMediaKeys, "custom-keybindings"}).text);
}

bool GnomeKeybindings::SetCustomPaths(const std::vector<std::string>& paths) {
    return GSettings({"set", kMediaKeys, "custom-keybindings", ListValue(paths)}).ok;
}

/*
 * Compares accelerator texts by parsing each into a set of modifiers and a key, all in lower case.
 * The set makes the order and repetition of modifiers irrelevant.
 */
#include "platform/wayland/GnomeAccelerator.h"

#include <QString>
#include <set>

namespace {

struct Chord {
    std::set<QString> modifiers;
    QString key;
    friend bool operator==(const Chord&, const Chord&) = default;
};

// The one name of each modifier that has several spellings.
QString ModifierName(QString name) {
    name = name.toLower();
    if (name == "ctrl" || name == "primary" || name == "control_l" || name == "control_r")
        return "control";
    if (name == "mod1") return "alt";
    if (name == "mod4") return "super";
    return name;
}

Chord ChordOf(const std::string& accelerator) {
    Chord chord;
    QString rest = QString::fromStdString(accelerator).trimmed();
    while (rest.startsWith('<')) {
        const qsizetype end = rest.indexOf('>');
        if (end < 0) break;
        // In "<Control>Print" the bracket closes at 8, so the 7 characters from 1 are the modifier
        // and "Print" remains.
        chord.modifiers.insert(ModifierName(rest.mid(1, end - 1)));
        rest = rest.mid(end + 1);
    }
    chord.key = rest.toLower();
    return chord;
}

}  // namespace

bool SameAccelerator(const std::string& first, const std::string& second) {
    const Chord chord = ChordOf(first);
    // Texts without a key match nothing, not even each other.
    return !chord.key.isEmpty() && chord == ChordOf(second);
}

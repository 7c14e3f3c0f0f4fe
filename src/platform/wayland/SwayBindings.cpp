/*
 * Searches sway configuration text line by line for a bindsym of one chord. Each line has its
 * variables replaced and is split into words; the chord of a binding is then compared with the
 * wanted one in canonical form. Two things carry over between lines: the variables set so far and
 * whether a bindsym block is open.
 */
#include "platform/wayland/SwayBindings.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The chord with its modifiers in one order and by one name each; the key as written.
std::string CanonicalChord(const std::string& chord) {
    static const std::map<std::string, std::string> kModifierNames = {
        {"ctrl", "ctrl"},   {"control", "ctrl"}, {"alt", "alt"},     {"mod1", "alt"},
        {"shift", "shift"}, {"mod4", "super"},   {"super", "super"}, {"mod2", "mod2"},
        {"mod3", "mod3"},   {"mod5", "mod5"},    {"caps", "caps"}};
    std::vector<std::string> parts;
    std::istringstream in(chord);
    for (std::string part; std::getline(in, part, '+');) parts.push_back(part);
    // An empty chord, as from a line that has only options, gives no parts, and the last part must
    // not be read then.
    if (parts.empty()) return "";
    std::vector<std::string> modifiers;
    // The last part is the key, the others are modifiers: "Shift+Control+Print" becomes
    // "ctrl+shift+print". A modifier missing from the table keeps its own name in lower case.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto name = kModifierNames.find(Lowercase(parts[i]));
        modifiers.push_back(name != kModifierNames.end() ? name->second : Lowercase(parts[i]));
    }
    std::sort(modifiers.begin(), modifiers.end());
    std::string canonical;
    for (const auto& modifier : modifiers) canonical += modifier + "+";
    return canonical + Lowercase(parts.back());  // sway reads key names in any case
}

std::string Substituted(std::string text, const std::map<std::string, std::string>& variables) {
    // The longest names first, so that $mod does not eat the start of $modifier.
    std::vector<std::pair<std::string, std::string>> byLength(variables.begin(), variables.end());
    std::sort(byLength.begin(), byLength.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // The search goes on behind the inserted value, so a value that contains its own name cannot
    // loop forever. With $mod set to Mod4, "$mod+Print" becomes "Mod4+Print".
    for (const auto& [name, value] : byLength)
        for (size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    return text;
}

// The first word after the options of a bindsym: the chord.
std::string ChordOf(const std::vector<std::string>& words, size_t from) {
    // The start is 1 on a bindsym line, to pass the keyword, and 0 inside a block, whose lines
    // begin with the options or the chord itself.
    for (size_t i = from; i < words.size(); ++i)
        if (words[i].rfind("--", 0) != 0) return words[i];
    return "";
}

}  // namespace

bool ConfigBindsChord(const std::string& config, const std::string& chord) {
    const std::string wanted = CanonicalChord(chord);
    std::map<std::string, std::string> variables;
    bool inBlock = false;
    std::istringstream lines(config);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> words = Words(Substituted(line, variables));
        // Words are never empty, so after the first test the first character can be read.
        if (words.empty() || words[0][0] == '#') continue;
        if (inBlock) {
            if (words[0] == "}")
                inBlock = false;
            else if (CanonicalChord(ChordOf(words, 0)) == wanted)
                return true;
            continue;
        }
        // A variable works from the following line on, because substitution has already run for
        // this one.
        if (words[0] == "set" && words.size() >= 3 && words[1][0] == '$') {
            variables[words[1]] = words[2];
        } else if (words[0] == "bindsym") {
            // A brace at the end opens a block whose lines carry chords without the keyword, until
            // a line that starts with the closing brace.
            if (words.back() == "{")
                inBlock = true;
            else if (CanonicalChord(ChordOf(words, 1)) == wanted)
                return true;
        }
    }
    return false;
}

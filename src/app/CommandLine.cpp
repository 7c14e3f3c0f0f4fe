/*
 * Turns the program's arguments into a CommandLine value. ParseCommandLine first chooses between
 * two syntaxes: as soon as one argument names a known option, all of them go to
 * CaptureOptionsParser; otherwise only the plain word "minimized" matters. The parser gathers
 * values in line_ and marks options in seen_, and Complete derives the mode from those marks after
 * the last argument. The first wrong argument ends the parse, and its message travels back in the
 * returned value.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace {

// One hour. The message for a refused --delay takes its upper limit from here.
constexpr std::chrono::milliseconds kLongestDelay{3'600'000};

using CaptureKind = CommandLine::CaptureKind;
using FileFormat = CommandLine::FileFormat;

template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

constexpr std::array<Named<CaptureKind>, 3> kCaptureKinds = {{
    {"screen", CaptureKind::Screen},
    {"window", CaptureKind::Window},
    {"active", CaptureKind::Active},
}};

// Names must be lower case and include the dot, because ExtensionOf delivers them in that form.
constexpr std::array<Named<FileFormat>, 4> kExtensions = {{
    {".png", FileFormat::Png},
    {".jpg", FileFormat::Jpeg},
    {".jpeg", FileFormat::Jpeg},
    {".bmp", FileFormat::Bmp},
}};

// The values serve as indexes into seen_, whose length is that of kOptions, so they must count up
// from 0 without gaps and each needs a row in that table.
enum class Option { Capture, Output, Delay, Help, Version };

constexpr std::array<Named<Option>, 5> kOptions = {{
    {"--capture", Option::Capture},
    {"--output", Option::Output},
    {"--delay", Option::Delay},
    {"--help", Option::Help},
    {"--version", Option::Version},
}};

// The match is exact and case-sensitive: "Screen" does not find "screen".
template <typename Value, size_t N>
std::optional<Value> Lookup(std::string_view name, const std::array<Named<Value>, N>& table) {
    for (const Named<Value>& entry : table)
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

// Changes only A to Z, whatever the locale, so the bytes of other UTF-8 characters pass through
// untouched.
std::string Lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return lower;
}

// The extension of the file name's last part, lower case, with its dot; empty when none.
std::string ExtensionOf(std::string_view path) {
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is the
    // name. "shots.d/a.PNG" gives "a.PNG" and in the end ".png".
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // A leading dot marks a hidden file, not an extension, so ".png" alone has none.
    if (dot == std::string_view::npos || dot == 0) return {};
    return Lowercase(name.substr(dot));
}

std::optional<std::chrono::milliseconds> ParseDelay(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "500ms" yields 500 with the
    // end short of the text and is refused. A number too big for long long sets the error, and
    // "-5" parses but fails the range check.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kLongestDelay.count())
        return std::nullopt;
    return std::chrono::milliseconds(value);
}

// The option an argument names, alone or as "--name=value".
std::optional<Option> OptionOf(std::string_view argument) {
    // Without "=" find returns npos and substr keeps the whole argument; "--delay=5" is looked up
    // as "--delay".
    return Lookup(argument.substr(0, argument.find('=')), kOptions);
}

bool TakesValue(Option option) {
    return option == Option::Capture || option == Option::Output || option == Option::Delay;
}

CommandLine UsageError(std::string message) {
    CommandLine line;
    line.mode = CommandLine::Mode::UsageError;
    line.error = std::move(message);
    return line;
}

// Reads the options of the capture command, one after the other.
class CaptureOptionsParser {
public:
    explicit CaptureOptionsParser(const std::vector<std::string_view>& arguments)
        : arguments_(arguments) {}

    // Each turn handles one option and, where its value is a separate argument, that one too. The
    // checks run from unknown name through missing or unwanted value and repetition to the value
    // itself, which decides the message shown when several things are wrong.
    CommandLine Parse() {
        for (size_t i = 0; i < arguments_.size(); ++i) {
            const std::string_view argument = arguments_[i];
            const std::optional<Option> option = OptionOf(argument);
            if (!option) return UsageError("unknown argument \"" + std::string(argument) + "\"");
            const std::string_view name = argument.substr(0, argument.find('='));
            std::string_view value;
            // A length beyond the name means there is an "=", even with nothing after it:
            // "--help=" is refused, and "--delay=" passes an empty value on to Take.
            if (argument.size() > name.size()) {
                if (!TakesValue(*option)) return UsageError(std::string(name) + " takes no value");
                value = argument.substr(name.size() + 1);
            } else if (TakesValue(*option)) {
                if (i + 1 == arguments_.size())
                    return UsageError(std::string(name) + " needs a value");
                // The next argument is taken whatever it looks like. In "--output --delay" the
                // file name is "--delay", which Take then refuses for its lack of an extension.
                value = arguments_[++i];
            }
            // Checked before Take, so a second value cannot replace the first, not even an equal
            // one.
            if (seen_[static_cast<size_t>(*option)])
                return UsageError(std::string(name) + " is given more than once");
            seen_[static_cast<size_t>(*option)] = true;
            if (std::optional<std::string> error = Take(*option, value)) return UsageError(*error);
        }
        return Complete();
    }

private:
    CommandLine WithMode(CommandLine::Mode mode) {
        line_.mode = mode;
        return line_;
    }

    // Stores a valid value in line_ and returns nothing, or returns the message for the user and
    // leaves line_ unchanged.
    std::optional<std::string> Take(Option option, std::string_view value) {
        switch (option) {
            case Option::Capture:
                if (const auto kind = Lookup(value, kCaptureKinds)) {
                    line_.capture = *kind;
                    return std::nullopt;
                }
                return "--capture takes screen, window or active, not \"" + std::string(value) +
                       "\"";
            case Option::Output:
                if (value.empty()) return "--output needs a file name";
                if (const auto format = Lookup(ExtensionOf(value), kExtensions)) {
                    // Path and format are set together, so a stored path has a format that fits
                    // its extension.
                    line_.outputPath = value;
                    line_.format = *format;
                    return std::nullopt;
                }
                return "cannot tell the format of \"" + std::string(value) +
                       "\": the file name must end in .png, .jpg, .jpeg or .bmp";
            case Option::Delay:
                if (const auto delay = ParseDelay(value)) {
                    line_.delay = *delay;
                    return std::nullopt;
                }
                return "--delay takes a whole number of milliseconds from 0 to " +
                       std::to_string(kLongestDelay.count()) + ", not \"" + std::string(value) +
                       "\"";
            case Option::Help:
            // These carry no value; their mark in seen_ is all that Complete needs.
            case Option::Version:
                break;
        }
        return std::nullopt;
    }

    // Help and version win over a command that is not complete, never over a wrong argument.
    CommandLine Complete() {
        if (seen_[static_cast<size_t>(Option::Help)]) return WithMode(CommandLine::Mode::ShowHelp);
        if (seen_[static_cast<size_t>(Option::Version)])
            return WithMode(CommandLine::Mode::ShowVersion);
        if (!seen_[static_cast<size_t>(Option::Capture)])
            return UsageError("--capture screen|window|active is missing");
        // From here on --capture is known to be present. With --output this process takes the shot
        // itself; without it the mode is HandOverCapture.
        if (seen_[static_cast<size_t>(Option::Output)]) return WithMode(CommandLine::Mode::Capture);
        // The running instance takes no delay: a delay is for a file of the command's own.
        if (seen_[static_cast<size_t>(Option::Delay)])
            return UsageError("--output FILE is missing: --delay needs it");
        return WithMode(CommandLine::Mode::HandOverCapture);
    }

    // Only a reference, so the caller's vector must outlive the parser.
    const std::vector<std::string_view>& arguments_;
    std::array<bool, kOptions.size()> seen_{};
    CommandLine line_;
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
    // "minimized --help" names an option, so the parser gets both words and reports "minimized" as
    // unknown.
    const bool namesAnOption =
        std::any_of(arguments.begin(), arguments.end(),
                    [](std::string_view a) { return OptionOf(a).has_value(); });
    if (namesAnOption) return CaptureOptionsParser(arguments).Parse();
    CommandLine line;
    // Only the first argument counts here, so the program's own name must not be in the list.
    // Other words are ignored.
    line.startMinimized = !arguments.empty() && arguments.front() == "minimized";
    return line;
}

// The kinds, extensions and options are spelled out by hand here, so a change to the tables above
// needs one here as well.
std::string UsageText() {
    return "Usage: pelimond-screenshot [minimized]\n"
           "       pelimond-screenshot --capture screen|window|active --output FILE [--delay MS]\n"
           "       pelimond-screenshot --capture screen|window|active\n"
           "\n"
           "Without options, starts Pelimond Screen Shot (hidden in the notification area\n"
           "with \"minimized\"), or brings its running window to the front.\n"
           "\n"
           "  --capture screen   capture the whole desktop\n"
           "  --capture window   capture a window you click on (the right button cancels)\n"
           "  --capture active   capture the window in front\n"
           "  --output FILE      write the picture to FILE: .png, .jpg, .jpeg or .bmp;\n"
           "                     without it the running window captures, as its hotkey\n"
           "                     does (it starts when it does not run): for key bindings\n"
           "  --delay MS         wait MS milliseconds before the shot (after the click\n"
           "                     of a window capture)\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "A capture prints nothing when it succeeds. Exit status: 0 on success, 1 when\n"
           "the capture or the file failed, 2 for wrong arguments.\n";
}

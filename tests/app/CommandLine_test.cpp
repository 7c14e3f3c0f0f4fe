// The arguments: which mode they select and what a capture command is told to do.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Mode = CommandLine::Mode;
using Kind = CommandLine::CaptureKind;
using Format = CommandLine::FileFormat;
using std::chrono::milliseconds;

// Starts from a default CommandLine and sets the two fields that the test compares in every mode.
// The other fields keep their defaults.
CommandLine Expected(Mode mode, bool startMinimized = false) {
    CommandLine line;
    line.mode = mode;
    line.startMinimized = startMinimized;
    return line;
}

// The result expected when the command names an output file. The delay defaults to 0 ms, so rows
// without --delay also check that none is applied, and the row with --delay=0 expects the same.
CommandLine ExpectedCapture(Kind kind, std::string path, Format format,
                            milliseconds delay = milliseconds(0)) {
    CommandLine line = Expected(Mode::Capture);
    line.capture = kind;
    line.outputPath = std::move(path);
    line.format = format;
    line.delay = delay;
    return line;
}

// The result expected for --capture without --output. Only the kind is filled in, because the test
// compares no path, format or delay in this mode.
CommandLine ExpectedHandOver(Kind kind) {
    CommandLine line = Expected(Mode::HandOverCapture);
    line.capture = kind;
    return line;
}

// One accepted argument list, without the program's name, and the result it must give. The views
// refer to string literals, which last as long as the program, so rows can be copied freely. The
// name becomes part of the test's name and so must be unique and free of spaces and punctuation.
struct ValidCase {
    const char* name;
    std::vector<std::string_view> arguments;
    CommandLine expected;
};

class ValidArguments : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidArguments, SelectTheModeAndItsSettings) {
    const CommandLine& expected = GetParam().expected;
    const CommandLine line = ParseCommandLine(GetParam().arguments);
    // A wrong mode ends the test here, as the fields below would then say little. The parser's
    // error text is printed to show why a list was refused.
    ASSERT_EQ(line.mode, expected.mode) << line.error;
    EXPECT_EQ(line.startMinimized, expected.startMinimized);
    // The comparison grows with the mode: running, help and version stop here, a handed-over
    // capture adds the kind, and a capture to a file adds path, format and delay.
    if (expected.mode != Mode::Capture && expected.mode != Mode::HandOverCapture) return;
    EXPECT_EQ(line.capture, expected.capture);
    if (expected.mode == Mode::HandOverCapture) return;
    EXPECT_EQ(line.outputPath, expected.outputPath);
    EXPECT_EQ(line.format, expected.format);
    EXPECT_EQ(line.delay, expected.delay);
}

// Without one of the program's own options, unknown words are ignored, and "minimized" counts only
// as the first word and in lower case. --help and --version win over a capture before or after
// them, even one without --output. A value may be the next word or follow an equals sign, and a
// value such as "a=b.png" keeps its own sign. The extension decides the format in either case of
// letters: "dir.x/A.JPEG" is a JPEG, and the dot in the folder does not matter. A delay of 3600000
// ms is the longest accepted.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ValidArguments,
    testing::Values(
        ValidCase{"NoArguments", {}, Expected(Mode::RunProgram)},
        ValidCase{"ScreenWithoutOutputGoesToTheInstance",
                  {"--capture", "screen"},
                  ExpectedHandOver(Kind::Screen)},
        ValidCase{"WindowWithoutOutputGoesToTheInstance",
                  {"--capture=window"},
                  ExpectedHandOver(Kind::Window)},
        ValidCase{"ActiveWithoutOutputGoesToTheInstance",
                  {"--capture", "active"},
                  ExpectedHandOver(Kind::Active)},
        ValidCase{"Minimized", {"minimized"}, Expected(Mode::RunProgram, true)},
        ValidCase{
            "MinimizedThenOthers", {"minimized", "x", "-y"}, Expected(Mode::RunProgram, true)},
        ValidCase{"MinimizedOnlyAsFirst", {"x", "minimized"}, Expected(Mode::RunProgram)},
        ValidCase{"MinimizedIsCaseSensitive", {"Minimized"}, Expected(Mode::RunProgram)},
        ValidCase{"MinimizedWithASlashIsNot", {"/minimized"}, Expected(Mode::RunProgram)},
        ValidCase{"OtherArgumentsIgnored",
                  {"-style", "fusion", "--geometry=1x1", "-"},
                  Expected(Mode::RunProgram)},
        ValidCase{"OptionPrefixIsNoOption",
                  {"--captured", "--outputs=x.png"},
                  Expected(Mode::RunProgram)},
        ValidCase{"Help", {"--help"}, Expected(Mode::ShowHelp)},
        ValidCase{"Version", {"--version"}, Expected(Mode::ShowVersion)},
        ValidCase{
            "HelpAfterOtherOptions", {"--capture", "screen", "--help"}, Expected(Mode::ShowHelp)},
        ValidCase{"HelpBeforeAnIncompleteCapture",
                  {"--help", "--capture", "screen"},
                  Expected(Mode::ShowHelp)},
        ValidCase{"VersionAfterACapture",
                  {"--capture", "screen", "--output", "a.png", "--version"},
                  Expected(Mode::ShowVersion)},
        ValidCase{"Screen",
                  {"--capture", "screen", "--output", "a.png"},
                  ExpectedCapture(Kind::Screen, "a.png", Format::Png)},
        ValidCase{"WindowAsBmp",
                  {"--output", "/tmp/s.bmp", "--capture", "window"},
                  ExpectedCapture(Kind::Window, "/tmp/s.bmp", Format::Bmp)},
        ValidCase{"ActiveAsJpg",
                  {"--capture=active", "--output=shot.jpg"},
                  ExpectedCapture(Kind::Active, "shot.jpg", Format::Jpeg)},
        ValidCase{"JpegUpperCase",
                  {"--capture", "screen", "--output", "dir.x/A.JPEG"},
                  ExpectedCapture(Kind::Screen, "dir.x/A.JPEG", Format::Jpeg)},
        ValidCase{"ValueWithEqualsSign",
                  {"--capture", "screen", "--output", "a=b.png"},
                  ExpectedCapture(Kind::Screen, "a=b.png", Format::Png)},
        ValidCase{"Delay",
                  {"--capture", "screen", "--output", "a.png", "--delay", "1500"},
                  ExpectedCapture(Kind::Screen, "a.png", Format::Png, milliseconds(1500))},
        ValidCase{"DelayZeroWithEquals",
                  {"--delay=0", "--capture", "screen", "--output", "a.png"},
                  ExpectedCapture(Kind::Screen, "a.png", Format::Png)},
        ValidCase{"LongestDelay",
                  {"--capture", "screen", "--output", "a.png", "--delay", "3600000"},
                  ExpectedCapture(Kind::Screen, "a.png", Format::Png, milliseconds(3600000))}),
    [](const auto& info) { return std::string(info.param.name); });

// One refused argument list. The fragment in errorMentions, such as the option or the quoted word
// at fault, must occur in the message, so the wording around it can change without breaking the
// test.
struct ErrorCase {
    const char* name;
    std::vector<std::string_view> arguments;
    std::string_view errorMentions;
};

class WrongArguments : public testing::TestWithParam<ErrorCase> {};

TEST_P(WrongArguments, AreAUsageErrorThatSaysWhatIsWrong) {
    const ErrorCase& row = GetParam();
    const CommandLine line = ParseCommandLine(row.arguments);
    EXPECT_EQ(line.mode, Mode::UsageError);
    // The mode alone would not show that the right mistake was found, as all rows share it; the
    // fragment ties the error to its cause. The full message is printed when the fragment is
    // absent.
    EXPECT_NE(line.error.find(row.errorMentions), std::string::npos) << line.error;
}

// Once one of the program's options is present, the parser is strict: a stray or unknown word is
// an error, and so is "minimized" beside a capture. --help and --version do not excuse a mistake
// before or after them, though they do excuse a missing --output. The extension must belong to the
// last part of the path and have a name before it, so "a.png/shot" and "/x/.png" both fail. For
// the delay, 3600001 is one past the longest, and 99999999999999999999 does not even fit a 64-bit
// integer.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, WrongArguments,
    testing::Values(
        ErrorCase{
            "OutputMissingForTheDelay", {"--capture", "screen", "--delay", "100"}, "--output"},
        ErrorCase{"CaptureMissing", {"--output", "a.png"}, "--capture"},
        ErrorCase{"UnknownKind", {"--capture", "region", "--output", "a.png"}, "\"region\""},
        ErrorCase{"KindIsCaseSensitive", {"--capture", "Screen", "--output", "a.png"}, "Screen"},
        ErrorCase{"ValueMissingAtEnd", {"--output", "a.png", "--capture"}, "--capture needs"},
        ErrorCase{"EmptyOutput", {"--capture", "screen", "--output="}, "file name"},
        ErrorCase{"UnknownExtension", {"--capture", "screen", "--output", "a.gif"}, ".png"},
        ErrorCase{"NoExtension", {"--capture", "screen", "--output", "shot"}, "\"shot\""},
        ErrorCase{
            "DotFileHasNoExtension", {"--capture", "screen", "--output", "/x/.png"}, "/x/.png"},
        ErrorCase{"ExtensionOnlyInFolder",
                  {"--capture", "screen", "--output", "a.png/shot"},
                  "a.png/shot"},
        ErrorCase{"NegativeDelay",
                  {"--capture", "screen", "--output", "a.png", "--delay", "-1"},
                  "\"-1\""},
        ErrorCase{"DelayNotANumber",
                  {"--capture", "screen", "--output", "a.png", "--delay=1s"},
                  "\"1s\""},
        ErrorCase{"DelayTooLong",
                  {"--capture", "screen", "--output", "a.png", "--delay", "3600001"},
                  "3600000"},
        ErrorCase{"DelayOverflow",
                  {"--capture", "screen", "--output", "a.png", "--delay", "99999999999999999999"},
                  "--delay"},
        ErrorCase{
            "EmptyDelay", {"--capture", "screen", "--output", "a.png", "--delay="}, "--delay"},
        ErrorCase{"Twice",
                  {"--capture", "screen", "--capture", "window", "--output", "a.png"},
                  "more than once"},
        ErrorCase{
            "StrayArgument", {"--capture", "screen", "--output", "a.png", "extra"}, "\"extra\""},
        ErrorCase{"MinimizedWithCapture",
                  {"minimized", "--capture", "screen", "--output", "a.png"},
                  "\"minimized\""},
        ErrorCase{"UnknownAfterHelp", {"--help", "--bogus"}, "\"--bogus\""},
        ErrorCase{"UnknownBeforeHelp", {"--bogus", "--help"}, "\"--bogus\""},
        ErrorCase{"UnknownAfterVersion", {"--version", "--bogus"}, "\"--bogus\""},
        ErrorCase{"VersionWithValue", {"--version=3"}, "--version takes no value"},
        ErrorCase{"HelpWithValue", {"--help=x"}, "--help takes no value"},
        ErrorCase{"HelpWithEmptyValue", {"--help="}, "--help takes no value"},
        ErrorCase{"WrongKindBeforeHelp", {"--capture", "region", "--help"}, "\"region\""},
        ErrorCase{"ValueMissingAfterHelp", {"--help", "--delay"}, "--delay needs"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

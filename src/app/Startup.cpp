#include "app/Startup.h"

#include "app/Application.h"
#include "app/CaptureCommandLine.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/QuitOnEndSignals.h"
#include "app/WindowVisibility.h"
#include "output/commands/HandOffCommands.h"
#include "platform/HandOverChannel.h"
#include "platform/InstanceLock.h"
#include "platform/MemoryPolicy.h"
#include "platform/Platform.h"

#include <QTimer>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr char kInstanceName[] = "PelimondScreenShot";
constexpr char kWindowClass[] = "TfrmPMDMain";
constexpr char kWindowInstance[] = "pelimond-screenshot";
constexpr std::chrono::seconds kHandOverTimeout{5};

// What the window does for a second start's request.
void Carry(MainWindow& form, HandOverRequest request) {
    using Command = HotkeyDispatch::Command;
    switch (request) {
        case HandOverRequest::Show:
            return form.visibility().showRequested(true);
        case HandOverRequest::CaptureScreen:
            return form.hotkeyDispatch().run(Command::CaptureScreen);
        case HandOverRequest::CaptureWindow:
            return form.hotkeyDispatch().run(Command::CaptureWindow);
        case HandOverRequest::CaptureActive:
            return form.hotkeyDispatch().run(Command::CaptureCurrentWindow);
    }
}

HandOverRequest RequestOf(CommandLine::CaptureKind kind) {
    switch (kind) {
        case CommandLine::CaptureKind::Screen:
            return HandOverRequest::CaptureScreen;
        case CommandLine::CaptureKind::Window:
            return HandOverRequest::CaptureWindow;
        case CommandLine::CaptureKind::Active:
            break;
    }
    return HandOverRequest::CaptureActive;
}

// Runs the application with the lock held; errors that reach here are shown and
// the run ends normally. The arguments are the program's, never the toolkit's: its
// options (-display, -platform ...) would go around the checks of start-up. A first
// request other than Show is carried out once the window has first been shown.
void RunMainWindow(char* programPath, const std::string& folder, bool startMinimized,
                   HandOverRequest firstRequest) {
    int toolkitArgc = 1;
    char* toolkitArgv[] = {programPath, nullptr};
    Application application(toolkitArgc, toolkitArgv);
    const QuitOnEndSignals endSignals;
    try {
        // Listening first shortens the time in which a second start finds no one.
        HandOverServer handOver;
        const bool listening = handOver.Listen(folder, kInstanceName);
        auto platform = MakePlatform();
        MainWindow form(*platform);
        platform->desktop->SetWindowClass(form.NativeWindow(), kWindowInstance, kWindowClass);
        form.visibility().setStartedMinimized(startMinimized);
        QObject::connect(&handOver, &HandOverServer::Requested, &form,
                         [&form](HandOverRequest request) { Carry(form, request); });
        if (firstRequest != HandOverRequest::Show)
            QObject::connect(
                &form.visibility(), &WindowVisibility::firstShown, &form, [&form, firstRequest] {
                    QTimer::singleShot(0, &form,
                                       [&form, firstRequest] { Carry(form, firstRequest); });
                });
        // Something that is not a socket, and that we may not remove, can hold the name.
        if (!listening)
            std::fprintf(stderr, "pelimond-screenshot: a second start cannot reach this one: %s\n",
                         handOver.ListenError().c_str());
        form.show();
        Application::exec();
        platform->desktop->HandClipboardToManager();
    } catch (const std::exception& error) {
        Application::ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        Application::ShowException(QString());
    }
}

// The program with its main window, one instance per user: a second start hands its
// request to the first.
int RunProgram(char* programPath, bool startMinimized, HandOverRequest request) {
    std::string folder;
    std::optional<InstanceLock> lock;
    try {
        folder = UserRuntimeFolder();
        lock = InstanceLock::TryAcquire(folder, kInstanceName);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pelimond-screenshot: %s\n", error.what());
        return 1;
    }
    if (!lock) {
        const bool handled = SendHandOverRequest(folder, kInstanceName, request,
                                                 kHandOverTimeout) == HandOverResult::Handled;
        if (!handled)
            std::fputs("pelimond-screenshot: the running instance did not answer\n", stderr);
        // A second start of the program itself ends as it always did; a capture handed
        // over says whether it reached the instance.
        return request != HandOverRequest::Show && handled ? 0 : 1;
    }
    // Without a display Qt would end the process with a message of its own.
    if (const auto problem = PreparePlatform()) {
        std::fprintf(stderr, "pelimond-screenshot: %s\n", problem->c_str());
        return 1;
    }
    HandOffCommands::RemoveLeftOvers();
    RunMainWindow(programPath, folder, startMinimized, request);
    return 0;
}

}  // namespace

int RunPelimondScreenShot(int argc, char** argv) {
    ReturnLargeBlocksToTheSystem();
    const CommandLine line = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    switch (line.mode) {
        case CommandLine::Mode::RunProgram:
            return RunProgram(argv[0], line.startMinimized, HandOverRequest::Show);
        case CommandLine::Mode::HandOverCapture:
            return RunProgram(argv[0], false, RequestOf(line.capture));
        case CommandLine::Mode::Capture:
            return RunCaptureCommand(line, argv[0]);
        case CommandLine::Mode::ShowHelp:
        case CommandLine::Mode::ShowVersion:
        case CommandLine::Mode::UsageError:
            break;
    }
    return PrintTextAnswer(line);
}

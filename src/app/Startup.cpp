#include "app/Startup.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/MainFormUnit.h"
#include "platform/HandOverChannel.h"
#include "platform/InstanceLock.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

constexpr char kInstanceName[] = "PelimondScreenShot";
constexpr char kWindowClass[] = "TfrmPMDMain";
constexpr char kWindowInstance[] = "pelimond-screenshot";
constexpr std::chrono::seconds kHandOverTimeout{5};

// Runs the application with the lock held; errors that reach here are shown and
// the run ends normally.
void RunMainWindow(int argc, char** argv, const std::string& folder) {
    TApplication application(argc, argv);
    try {
        auto platform = MakeX11Platform();
        HandOverServer handOver;
        TfrmPMDMain form(*platform);
        platform->desktop->SetWindowClass(static_cast<WindowId>(form.winId()), kWindowInstance,
                                          kWindowClass);
        QObject::connect(&handOver, &HandOverServer::ShowRequested, &form,
                         [&form] { form.WMShowWindow(true); });
        handOver.Listen(folder, kInstanceName);
        form.show();
        TApplication::exec();
    } catch (const std::exception& error) {
        TApplication::ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        TApplication::ShowException(QString());
    }
}

}  // namespace

int RunPelimondScreenShot(int argc, char** argv) {
    KeepCommandLine(argc, argv);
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
        SendShowMessage(folder, kInstanceName, kHandOverTimeout);
        return 1;
    }
    RunMainWindow(argc, argv, folder);
    return 0;
}

#pragma once

// The platform and the main window a widget test or benchmark runs, on the X display
// that DISPLAY names. The platform is the X11 one over Qt's connection, made when first
// needed, so that a test can first prepare what it reads (PATH, TMPDIR) and then swap a
// service in (a shell, a capture back end) before the window takes it; or fakes for
// every service, with the window still real. A test of a part below the window may use
// the services alone.

#include "TestConnection.h"
#include "app/MainWindow.h"
#include "core/Bitmap32.h"
#include "platform/FakePlatform.h"
#include "platform/Platform.h"

#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>

class MainWindowUnderTest {
public:
    MainWindowUnderTest() = default;
    MainWindowUnderTest(const MainWindowUnderTest&) = delete;
    MainWindowUnderTest& operator=(const MainWindowUnderTest&) = delete;

    // The services the window is built over: the X11 ones unless fakes were chosen.
    Platform& Services() {
        if (!platform) {
            x11_ = MakeX11Platform();
            platform = x11_.get();
        }
        return *platform;
    }

    // Fakes for every service instead of the X11 ones; before anything uses them.
    FakePlatform& UseFakePlatform() {
        fakes_ = std::make_unique<FakePlatform>();
        platform = &fakes_->platform;
        return *fakes_;
    }

    // Puts the shell in place of the platform's; the test keeps looking at it.
    template <class ShellType>
    ShellType& UseShell(std::unique_ptr<ShellType> shell) {
        ShellType& used = *shell;
        Services().shell = std::move(shell);
        return used;
    }

    // Puts the capture back end in place of the platform's, also while the window runs.
    template <class BackendType>
    BackendType& UseCapture(std::unique_ptr<BackendType> backend) {
        BackendType& used = *backend;
        Services().capture = std::move(backend);
        return used;
    }

    // A new main window over the services, in place of any earlier one.
    MainWindow& MakeWindow() {
        form.reset();
        form = std::make_unique<MainWindow>(Services());
        return *form;
    }

    // Shows the window and handles Qt's events until the X server has it viewable and Qt
    // has had it exposed; false if that did not come within the time.
    [[nodiscard]] bool ShowWindow() {
        form->show();
        TestConnection probe(std::getenv("DISPLAY"));
        return QTest::qWaitFor([&] {
            return probe.Viewable(static_cast<xcb_window_t>(form->winId())) &&
                   form->windowHandle()->isExposed();
        });
    }

    // Shows the window, asks for it to be the active window and waits until it is.
    [[nodiscard]] bool ShowActiveWindow() {
        if (!ShowWindow()) return false;
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    // Puts the picture in the window as a capture leaves it: in the view, shown.
    void PutPicture(const Bitmap32& picture) {
        form->Document().Picture() = picture;
        form->rollUp().setImageShown(true, false);
    }

private:
    std::unique_ptr<Platform> x11_;
    std::unique_ptr<FakePlatform> fakes_;

public:
    // After the services it is built over, so that it goes first.
    Platform* platform = nullptr;
    std::unique_ptr<MainWindow> form;
};

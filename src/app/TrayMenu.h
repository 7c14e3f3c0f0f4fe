#pragma once

#include <QMenu>
#include <functional>

class QAction;

// The tray icon's own menu, for desktops whose tray opens the icon's menu on every click
// and never tells the program of the click (GNOME's AppIndicator extension): there the
// menu is the way back to the hidden window, beside the capture commands and Exit.
class TrayMenu : public QMenu {
public:
    struct Commands {
        std::function<void()> showWindow;
        QAction& captureScreen;
        QAction& captureWindow;  // a window the user picks
        std::function<void()> captureWindowInFront;
        QAction& exit;
    };

    TrayMenu(const Commands& commands, QWidget* parent);
};

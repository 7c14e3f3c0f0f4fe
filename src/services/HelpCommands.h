#pragma once

#include <memory>

class MessageBoxes;
class QWidget;
class Shell;
class UpdateCheck;

// The Help menu's commands: the help file beside the executable, the update check, the
// maker's support mail and web site, and the about box over the parent.
class HelpCommands {
public:
    HelpCommands(QWidget& parent, Shell& shell, MessageBoxes& boxes);
    ~HelpCommands();

    void showHelp();         // actHelpExecute
    void checkForUpdates();  // actUpdateExecute
    void contactSupport();   // actContactExecute
    void openWebSite();      // actWebsiteExecute
    // Returns when the about box is closed.
    void showAbout();  // actAboutExecute

private:
    QWidget& parent_;
    Shell& shell_;
    MessageBoxes& boxes_;
    std::unique_ptr<UpdateCheck> updateCheck_;  // made at the first check
};

#pragma once

#include <memory>

class MessageBoxes;
class QString;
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
    // Returns when the about box is closed. The box shows the note on the held hotkeys.
    void showAbout(const QString& hotkeysNote);  // actAboutExecute

private:
    QWidget& parent_;
    Shell& shell_;
    MessageBoxes& boxes_;
    std::unique_ptr<UpdateCheck> updateCheck_;  // made at the first check
};

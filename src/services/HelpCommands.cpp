/*
 * Carries out the help commands: the help file, the web site and the support mail are opened
 * through the Shell, while the update check and the about box run as objects of their own.
 */
#include "services/HelpCommands.h"

#include "platform/ModuleDirectory.h"
#include "platform/Shell.h"
#include "services/AboutBox.h"
#include "services/ServiceSettings.h"
#include "services/UpdateCheck.h"

#include <QWidget>

namespace {
constexpr std::chrono::seconds kUpdateTimeout{30};
}

HelpCommands::HelpCommands(QWidget& parent, Shell& shell, MessageBoxes& boxes)
    : parent_(parent), shell_(shell), boxes_(boxes) {}

// Defaulted here, where UpdateCheck is a complete type, as deleting it through a smart pointer
// requires.
HelpCommands::~HelpCommands() = default;

void HelpCommands::showHelp() { shell_.Open(ModuleDirectory() + "/" + kHelpFileName); }

void HelpCommands::checkForUpdates() {
    // Made on first use and kept, so later calls run the same object.
    if (!updateCheck_) updateCheck_ = std::make_unique<UpdateCheck>(WebSiteAddress, kUpdateTimeout);
    updateCheck_->Run(boxes_, shell_);
}

void HelpCommands::contactSupport() {
    shell_.Open(std::string(kMailtoPrefix) + SupportMailAddress);
}

void HelpCommands::openWebSite() { shell_.Open(WebSiteAddress); }

void HelpCommands::showAbout(const QString& hotkeysNote) {
    // The about box shows the program's icon, the one its owner shows.
    AboutBox about(&parent_, shell_, parent_.windowIcon(), hotkeysNote);
    // Blocks until the box is closed, so the box can live on the stack.
    about.exec();
}

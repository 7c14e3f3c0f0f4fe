// The Help menu's commands.
#include "app/MainFormUnit.h"

#include "platform/ModuleDirectory.h"
#include "services/AboutUnit.h"
#include "services/MessageBoxes.h"
#include "services/ServiceSettings.h"
#include "services/UpdateCheck.h"

namespace {
// Run passes this limit on twice: to the check's own timer and to the request.
constexpr std::chrono::seconds kUpdateTimeout{30};
}

void TfrmPMDMain::actHelpExecute() {
    platform_.shell->Open(ModuleDirectory() + "/" + kHelpFileName);
}

void TfrmPMDMain::actUpdateExecute() {
    // Made at the first use and then kept, with this form as the parent that deletes it. Keeping
    // one object lets Run notice a check that is still waiting.
    if (updateCheck_ == nullptr)
        updateCheck_ = new UpdateCheck(WebSiteAddress, kUpdateTimeout, this);
    QtMessageBoxes boxes(this);
    updateCheck_->Run(boxes, *platform_.shell);
}

void TfrmPMDMain::actContactExecute() {
    platform_.shell->Open(std::string(kMailtoPrefix) + SupportMailAddress);
}

void TfrmPMDMain::actWebsiteExecute() { platform_.shell->Open(WebSiteAddress); }

void TfrmPMDMain::actAboutExecute() {
    TfrmAbout about(this, *platform_.shell);
    about.exec();
}

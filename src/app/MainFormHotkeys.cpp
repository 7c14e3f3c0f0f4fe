// The global hotkeys of the main window and their dispatch to the capture commands.
#include "app/MainFormUnit.h"

#include <QApplication>
#include <QWidget>

namespace {

struct HotkeyRow {
    const char* atomName;
    uint32_t TfrmPMDMain::*field;
    HotkeyModifier modifier;
};

constexpr HotkeyRow kHotkeys[] = {
    {"CaptureScreenHotkey", &TfrmPMDMain::ScreenHotkeyAtom, HotkeyModifier::None},
    {"CaptureWindowHotkey", &TfrmPMDMain::WindowHotkeyAtom, HotkeyModifier::Control},
    {"CaptureCurrentWindowHotkey", &TfrmPMDMain::CurrentWindowHotkeyAtom, HotkeyModifier::Alt},
};

// An open menu of ours holds the keyboard and would stay on the screen for the shot.
void CloseOpenMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

void TfrmPMDMain::RegisterHotkeys() {
    HotkeyService& hotkeys = *platform_.hotkeys;
    hotkeys.SetHandler([this](uint32_t identifier) { WMHotkey(identifier); });
    // A chord that another program holds is silently absent; the commands stay on the
    // menu and the buttons.
    for (const HotkeyRow& row : kHotkeys) {
        this->*row.field = hotkeys.AddAtom(row.atomName);
        hotkeys.Register(this->*row.field, row.modifier, HotkeyKey::PrintScreen);
    }
}

void TfrmPMDMain::WMHotkey(uint32_t identifier) {
    // A hotkey that comes while a capture or a window pick runs is ignored.
    if (CaptureRunning()) return;
    CloseOpenMenus();
    if (identifier == ScreenHotkeyAtom)
        CaptureScreen();
    else if (identifier == WindowHotkeyAtom)
        CaptureWindow(0);
    else if (identifier == CurrentWindowHotkeyAtom)
        CaptureCurrentWindow();
}

#include "app/HotkeyDispatch.h"

#include "app/Application.h"
#include "platform/HotkeyService.h"

#include <QApplication>
#include <QWidget>

namespace {

struct HotkeyRow {
    const char* atomName;  // the name other programs may look the hotkey up by
    uint32_t HotkeyDispatch::*identifier;
    HotkeyModifier modifier;
};

// An open menu of ours holds the keyboard and would stay on the screen for the shot.
void CloseOpenMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

HotkeyDispatch::HotkeyDispatch(HotkeyService& service, Commands commands)
    : service_(service), commands_(std::move(commands)) {}

HotkeyDispatch::~HotkeyDispatch() {
    if (registered_) service_.SetHandler({});
}

void HotkeyDispatch::registerHotkeys() {
    const HotkeyRow rows[] = {
        {"CaptureScreenHotkey", &HotkeyDispatch::screenHotkey_, HotkeyModifier::None},
        {"CaptureWindowHotkey", &HotkeyDispatch::windowHotkey_, HotkeyModifier::Control},
        {"CaptureCurrentWindowHotkey", &HotkeyDispatch::currentWindowHotkey_, HotkeyModifier::Alt},
    };
    service_.SetHandler(
        [this](uint32_t identifier) { Application::RunCommand([&] { dispatch(identifier); }); });
    registered_ = true;
    for (const HotkeyRow& row : rows) {
        this->*row.identifier = service_.AddAtom(row.atomName);
        service_.Register(this->*row.identifier, row.modifier, HotkeyKey::PrintScreen);
    }
}

void HotkeyDispatch::dispatch(uint32_t identifier) {
    // No chord has the identifier 0: it stands for the chords not yet registered.
    if (identifier == 0) return;
    if (identifier == screenHotkey_)
        run(Command::CaptureScreen);
    else if (identifier == windowHotkey_)
        run(Command::CaptureWindow);
    else if (identifier == currentWindowHotkey_)
        run(Command::CaptureCurrentWindow);
}

void HotkeyDispatch::run(Command command) {
    if (commands_.captureRunning()) return;
    CloseOpenMenus();
    switch (command) {
        case Command::CaptureScreen:
            return commands_.captureScreen();
        case Command::CaptureWindow:
            return commands_.captureWindow();
        case Command::CaptureCurrentWindow:
            return commands_.captureCurrentWindow();
    }
}

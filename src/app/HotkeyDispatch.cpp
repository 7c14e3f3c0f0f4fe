#include "app/HotkeyDispatch.h"

#include "app/Application.h"
#include "platform/HotkeyService.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <iterator>

namespace {

struct HotkeyRow {
    const char* atomName;  // the name other programs may look the hotkey up by
    HotkeyModifier modifier;
    const char* chord;  // as the user reads it
};

// Screen, window and current window, in the order of the identifiers.
constexpr HotkeyRow kHotkeyRows[] = {
    {"CaptureScreenHotkey", HotkeyModifier::None, "PrintScreen"},
    {"CaptureWindowHotkey", HotkeyModifier::Control, "Ctrl+PrintScreen"},
    {"CaptureCurrentWindowHotkey", HotkeyModifier::Alt, "Alt+PrintScreen"},
};

// An open menu of ours holds the keyboard and would stay on the screen for the shot.
void CloseOpenMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

HotkeyDispatch::HotkeyDispatch(HotkeyService& service, Commands commands)
    : service_(service), commands_(std::move(commands)) {}

HotkeyDispatch::~HotkeyDispatch() {
    if (!registered_) return;
    service_.SetHandler({});
    service_.SetHeldChangedHandler({});
}

void HotkeyDispatch::registerHotkeys() {
    service_.SetHandler(
        [this](uint32_t identifier) { Application::RunCommand([&] { dispatch(identifier); }); });
    service_.SetHeldChangedHandler([this] {
        if (heldChanged_) heldChanged_();
    });
    registered_ = true;
    for (size_t i = 0; i < std::size(kHotkeyRows); ++i) {
        identifiers_[i] = service_.AddAtom(kHotkeyRows[i].atomName);
        service_.Register(identifiers_[i], kHotkeyRows[i].modifier, HotkeyKey::PrintScreen);
    }
    if (heldChanged_) heldChanged_();
}

bool HotkeyDispatch::isHeld(uint32_t identifier) const {
    return identifier != 0 && service_.Held(identifier);
}

QString HotkeyDispatch::heldHotkeysNote() const {
    QStringList held;
    for (size_t i = 0; i < std::size(kHotkeyRows); ++i)
        if (isHeld(identifiers_[i])) held << kHotkeyRows[i].chord;
    return "Hotkeys: " + (held.isEmpty() ? QString("none") : held.join(", "));
}

void HotkeyDispatch::setHeldChangedHandler(std::function<void()> handler) {
    heldChanged_ = std::move(handler);
}

void HotkeyDispatch::dispatch(uint32_t identifier) {
    // No chord has the identifier 0: it stands for the chords not yet registered.
    if (identifier == 0) return;
    if (identifier == screenHotkey())
        run(Command::CaptureScreen);
    else if (identifier == windowHotkey())
        run(Command::CaptureWindow);
    else if (identifier == currentWindowHotkey())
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

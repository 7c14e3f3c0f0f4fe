#pragma once

#include <cstdint>
#include <functional>

class HotkeyService;

// The global hotkeys of the program and their dispatch to the capture commands: Print
// captures the screen, Ctrl+Print a window the user picks, Alt+Print the window in front.
class HotkeyDispatch {
public:
    struct Commands {
        std::function<void()> captureScreen;
        std::function<void()> captureWindow;  // a window the user picks
        std::function<void()> captureCurrentWindow;
        // A capture or a window pick in progress; a hotkey meanwhile is ignored.
        std::function<bool()> captureRunning;
    };

    HotkeyDispatch(HotkeyService& service, Commands commands);
    ~HotkeyDispatch();
    HotkeyDispatch(const HotkeyDispatch&) = delete;
    HotkeyDispatch& operator=(const HotkeyDispatch&) = delete;

    // Takes the three chords and receives their presses. A chord that another program
    // holds is silently absent; the commands stay on the menu and the buttons.
    void registerHotkeys();  // RegisterHotkeys
    enum class Command { CaptureScreen, CaptureWindow, CaptureCurrentWindow };
    // Runs the command of a pressed chord's identifier, once any open menu is closed.
    void dispatch(uint32_t identifier);  // WMHotkey
    // Runs a hotkey's command as its press would: a desktop that binds the key itself
    // hands the press over through a second start.
    void run(Command command);

    // The identifiers of the three chords (ScreenHotkeyAtom, WindowHotkeyAtom and
    // CurrentWindowHotkeyAtom); 0 until they are registered.
    uint32_t screenHotkey() const { return screenHotkey_; }
    uint32_t windowHotkey() const { return windowHotkey_; }
    uint32_t currentWindowHotkey() const { return currentWindowHotkey_; }

private:
    HotkeyService& service_;
    Commands commands_;
    bool registered_ = false;
    uint32_t screenHotkey_ = 0;
    uint32_t windowHotkey_ = 0;
    uint32_t currentWindowHotkey_ = 0;
};

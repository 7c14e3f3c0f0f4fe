#pragma once

class Bitmap32;
class Shell;

// The commands that hand the picture to another program in a new private temporary
// file: the external editor gets a bitmap, a new mail message a PNG named
// screenshot.png. An empty picture hands nothing off. A file that cannot be written
// throws an error with a text for the user and is not left behind.
class HandOffCommands {
public:
    explicit HandOffCommands(Shell& shell) : shell_(shell) {}

    void openInEditor(const Bitmap32& picture);  // actOpenInEditorExecute
    // Returns at once; the mail program is waited for on a thread of its own.
    void sendViaEmail(const Bitmap32& picture);  // actSendViaEmailExecute

    // Removes the files that hand-offs of this user left in the temporary folder more
    // than a day ago; called once at start-up.
    static void RemoveLeftOvers();

private:
    Shell& shell_;
};

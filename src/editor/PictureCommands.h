#pragma once

class PictureDocument;

// The commands on the picture as a whole: undo, copy and crop.
class PictureCommands {
public:
    explicit PictureCommands(PictureDocument& document) : document_(document) {}

    void Undo();
    // Offers the selection, or the whole picture without one, to other programs through
    // the clipboard (CopyPicture).
    void Copy();
    // CropPicture; see PictureDocument::Crop.
    void Crop();

private:
    PictureDocument& document_;
};

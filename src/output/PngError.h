#pragma once

#include <stdexcept>

// What can stop the PNG encoder; each has a text for the user (PngErrorText).
enum class PngErrorCode {
    EmptyPicture,
    PictureTooLarge,
    InterlaceNotSupported,
    DeflateInit,
    Deflate,
};

const char* PngErrorText(PngErrorCode code);

class PngError : public std::runtime_error {
public:
    explicit PngError(PngErrorCode code) : std::runtime_error(PngErrorText(code)), code_(code) {}
    PngErrorCode Code() const { return code_; }

private:
    PngErrorCode code_;
};

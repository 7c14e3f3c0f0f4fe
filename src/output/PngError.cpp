/*
 * Maps each error code to the fixed text that PngError's constructor passes on as its message.
 */
#include "output/PngError.h"

const char* PngErrorText(PngErrorCode code) {
    switch (code) {
        case PngErrorCode::EmptyPicture:
            return "The picture is empty";
        case PngErrorCode::PictureTooLarge:
            return "The picture is too large for a PNG file";
        case PngErrorCode::InterlaceNotSupported:
            return "Interlaced PNG files cannot be written";
        case PngErrorCode::DeflateInit:
            return "The PNG compressor could not be started";
        case PngErrorCode::Deflate:
            return "The PNG compressor failed";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "Unknown PNG error";
}

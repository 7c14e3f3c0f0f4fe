/*
 * Carries a capture from its result to the file and the end of the process. PictureOf turns failed
 * outcomes into exceptions, so WritePicture is reached only with a picture in hand.
 */
#include "app/CaptureCommandOutput.h"

#include "output/PictureWriters.h"

#include <unistd.h>

#include <cstdio>

Bitmap32 PictureOf(CaptureResult result) {
    switch (result.outcome) {
        case CaptureResult::Outcome::Captured:
            return std::move(result.picture);
        case CaptureResult::Outcome::WindowGone:
            throw CommandFailure("the window has gone before it could be captured");
        case CaptureResult::Outcome::Failed:
            break;
    }
    // Reached by the break of Failed; the text is the one the result brought along.
    throw CommandFailure(result.failure);
}

void WritePicture(const Bitmap32& picture, const CommandLine& line) {
    switch (line.format) {
        case CommandLine::FileFormat::Png:
            return SaveAsPng(picture, line.outputPath);
        case CommandLine::FileFormat::Jpeg:
            return SaveAsJpeg(picture, line.outputPath);
        case CommandLine::FileFormat::Bmp:
            return SaveAsBmp(picture, line.outputPath);
    }
}

int ReportFailure(const char* message) {
    std::fprintf(stderr, "pelimond-screenshot: %s\n", message);
    return 1;
}

void EndProcess(int code) {
    // _exit runs no destructors or exit handlers and does not flush stdio, so buffered output
    // would be lost without these calls.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

#pragma once

#include <cstdint>

// A window to capture, as the capture back end that named it knows it: the window the
// user picked, the one in front, or the whole desktop. Only that back end reads its
// token; to everyone else it is a value to keep, compare and hand back.
class WindowTarget {
public:
    // No window.
    WindowTarget() = default;
    explicit WindowTarget(uint64_t token) : token_(token) {}

    bool Empty() const { return token_ == 0; }
    uint64_t Token() const { return token_; }

    friend bool operator==(const WindowTarget&, const WindowTarget&) = default;

private:
    uint64_t token_ = 0;
};

#pragma once

#include "core/Bitmap32.h"

#include <deque>

// Earlier states of the picture, newest last, each a full independent copy of its size
// and pixels. Holds at most kCapacity; storing one more drops the oldest.
class UndoHistory {
public:
    static constexpr int kCapacity = 5;

    int Count() const { return static_cast<int>(entries_.size()); }

    // Stores a copy of the picture as the newest entry; an empty picture stores nothing.
    // When the history is full, the oldest entry goes first and its memory is reused for
    // the copy, so no more than kCapacity pictures are ever held.
    void Push(const Bitmap32& picture);
    // Stores the picture itself, moved in, as the newest entry. Returns the oldest entry
    // when the history was full, so that its memory can serve again; otherwise an empty
    // picture. An empty picture stores nothing.
    Bitmap32 PushTaking(Bitmap32&& picture);
    // When the history is full, removes the oldest entry and returns it; otherwise
    // returns an empty picture. The next push then drops nothing.
    Bitmap32 MakeRoom();

    // Moves the newest entry into the picture and removes it from the history. Returns
    // false, leaving the picture alone, when the history is empty.
    bool Pop(Bitmap32& picture);

private:
    std::deque<Bitmap32> entries_;
};

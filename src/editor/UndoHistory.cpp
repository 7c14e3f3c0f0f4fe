#include "editor/UndoHistory.h"

#include <algorithm>
#include <utility>

namespace {

// Copies `picture` into `entry`, in place when the sizes agree, so that the common case
// (stroke after stroke on one picture) allocates nothing.
void CopyInto(Bitmap32& entry, const Bitmap32& picture) {
    if (entry.Width() == picture.Width() && entry.Height() == picture.Height()) {
        std::copy_n(picture.Bits(), picture.ByteCount() / sizeof(Color32), entry.Bits());
    } else {
        entry = Bitmap32();  // free the old pixels before the new ones are allocated
        entry = picture;
    }
}

}  // namespace

void UndoHistory::Push(const Bitmap32& picture) {
    if (picture.Empty()) return;
    Bitmap32 entry;
    if (Count() == kCapacity) {
        entry = std::move(entries_.front());
        entries_.pop_front();
    }
    CopyInto(entry, picture);
    entries_.push_back(std::move(entry));
}

Bitmap32 UndoHistory::PushTaking(Bitmap32&& picture) {
    if (picture.Empty()) return Bitmap32();
    Bitmap32 dropped = MakeRoom();
    entries_.push_back(std::move(picture));
    return dropped;
}

Bitmap32 UndoHistory::MakeRoom() {
    Bitmap32 oldest;
    if (Count() < kCapacity) return oldest;
    oldest = std::move(entries_.front());
    entries_.pop_front();
    return oldest;
}

bool UndoHistory::Pop(Bitmap32& picture) {
    if (entries_.empty()) return false;
    picture = std::move(entries_.back());
    entries_.pop_back();
    return true;
}

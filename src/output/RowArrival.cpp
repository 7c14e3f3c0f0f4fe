#include "output/RowArrival.h"

#include "output/PngError.h"

#include <algorithm>

void RowArrival::Arrived(int rows) {
    {
        std::lock_guard lock(mutex_);
        rows_ = std::max(rows_, rows);
    }
    changed_.notify_all();
}

void RowArrival::Abandon() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

void RowArrival::WaitFor(int rows) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return abandoned_ || rows_ >= rows; });
    if (rows_ < rows) throw PngError(PngErrorCode::PictureIncomplete);
}

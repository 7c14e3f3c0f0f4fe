#pragma once

#include <condition_variable>
#include <mutex>

// How many rows of a picture, from the top, are in place while another thread still
// writes the rest, so that an encoder can start on the first rows. What the writer put
// into the rows before it announced them is seen by the threads that waited for them.
class RowArrival {
public:
    // The first `rows` rows are in place; a smaller count than before changes nothing.
    void Arrived(int rows);
    // The rest of the rows will not come: every wait, now or later, throws PngError.
    void Abandon();
    // Returns once the first `rows` rows are in place.
    void WaitFor(int rows) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int rows_ = 0;
    bool abandoned_ = false;
};

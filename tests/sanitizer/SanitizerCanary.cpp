// Makes one fault of the kind named by its argument, so the sanitizer build can show
// that such a fault really fails a test run: a leak in our own code (which the leak
// suppressions must not hide), a heap overflow, and undefined behaviour.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

volatile int sink;

void Leak() {
    auto* lost = new std::string(100, 'x');
    sink = static_cast<int>(lost->size());
    lost = nullptr;
}

void HeapOverflow() {
    int* values = new int[4];
    sink = values[sink + 4];
    delete[] values;
}

void SignedOverflow() {
    volatile int big = INT_MAX;
    sink = big + 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string fault = argc > 1 ? argv[1] : "";
    if (fault == "leak")
        Leak();
    else if (fault == "heap-overflow")
        HeapOverflow();
    else if (fault == "signed-overflow")
        SignedOverflow();
    else
        return 2;
    return 0;
}

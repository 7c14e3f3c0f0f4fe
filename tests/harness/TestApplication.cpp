#include "TestApplication.h"

#include <QApplication>

void EnsureTestApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "unit_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every widget a test leaves to static storage.
    new QApplication(argc, argv);
}

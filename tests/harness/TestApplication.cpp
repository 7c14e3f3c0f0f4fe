/*
 * Creates the application object on the first call; later calls find it and return.
 */
#include "TestApplication.h"

#include <QApplication>

void EnsureTestApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "unit_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

/*
 * Syncs before it sleeps, so that the wait begins once the display has the requests.
 */
#include "platform/wayland/OwnWindowsSettle.h"

#include <QGuiApplication>
#include <thread>

void SettleOwnWindows(std::chrono::milliseconds time) {
    QGuiApplication::sync();
    std::this_thread::sleep_for(time);
}

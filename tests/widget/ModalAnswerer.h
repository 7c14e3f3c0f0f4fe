#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs the handler on each modal window that comes up while the command runs.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> handler) : handler_(std::move(handler)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != last_) {
                last_ = modal;
                handler_(modal);
            }
        });
        timer_.start();
    }
    ~ModalAnswerer() { timer_.stop(); }

private:
    std::function<void(QWidget*)> handler_;
    QTimer timer_;
    QWidget* last_ = nullptr;
};

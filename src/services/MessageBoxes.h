#pragma once

#include <QString>

class QWidget;

// The message boxes that commands show, behind a narrow seam so a command reads as a few
// lines and a test can answer its questions.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    virtual void Information(const QString& text) = 0;
    virtual void Error(const QString& text) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool Question(const QString& text) = 0;
};

// Modal message boxes over the given window, each with the icon and caption of its kind.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* owner) : owner_(owner) {}

    void Information(const QString& text) override;
    void Error(const QString& text) override;
    bool Question(const QString& text) override;

private:
    QWidget* owner_;
};

#pragma once

#include "services/MessageBoxes.h"

#include <string>
#include <vector>

// Message boxes that record what they were asked to show, as "Kind: text", and answer
// every question with the same answer.
class FakeMessageBoxes : public MessageBoxes {
public:
    explicit FakeMessageBoxes(bool answerYes = false) : answerYes_(answerYes) {}

    void Information(const QString& text) override { Record("Information", text); }
    void Error(const QString& text) override { Record("Error", text); }
    bool Question(const QString& text) override {
        Record("Question", text);
        return answerYes_;
    }

    std::vector<std::string> shown;

private:
    void Record(const char* kind, const QString& text) {
        shown.push_back(std::string(kind) + ": " + text.toStdString());
    }

    bool answerYes_;
};

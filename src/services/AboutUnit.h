#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class Shell;

// The about box: the program's name, its version and the maker's web and mail links.
// Shown modally over its owner, which it is centred on.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(QWidget* owner, Shell& shell);

    QWidget* Panel1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QWidget* Panel2;
    QLabel* Label5;
    QLabel* Label7;
    QLabel* Label6;
    QLabel* Label8;
    QWidget* Panel3;
    QPushButton* Button1;

    void FormCreate();
    void SetAboutTexts();
    void Label7Click();
    void Label8Click();
    void Button1Click();

private:
    void CreateControls();

    Shell& shell_;
};

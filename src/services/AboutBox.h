#pragma once

#include <QDialog>

class QIcon;
class QLabel;
class QPushButton;
class Shell;

// The about box: the program's name, its version and the maker's web and mail links.
// Shown modally over its owner, which it is centred on.
class AboutBox : public QDialog {  // TfrmAbout
    Q_OBJECT
public:
    AboutBox(QWidget* owner, Shell& shell, const QIcon& programIcon, const QString& hotkeysNote);

    QWidget* titlePanel;       // Panel1
    QLabel* programPicture;    // Image1
    QLabel* programName;       // Label1
    QLabel* version;           // Label2
    QLabel* copyright;         // Label3
    QLabel* rightsReserved;    // Label4
    QWidget* upperDivider;     // Panel2
    QLabel* webCaption;        // Label5
    QLabel* webLink;           // Label7
    QLabel* mailCaption;       // Label6
    QLabel* mailLink;          // Label8
    QWidget* lowerDivider;     // Panel3
    QLabel* hotkeys;           // the global hotkeys the program holds, beside the button
    QPushButton* closeButton;  // Button1

private:
    void createControls(const QIcon& programIcon);
    void setTexts(const QString& hotkeysNote);  // SetAboutTexts
    void openWebSite();                         // Label7Click
    void writeMail();                           // Label8Click

    Shell& shell_;
};

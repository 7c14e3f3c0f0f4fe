#pragma once

#include "platform/Desktop.h"

#include <QWidget>

class QLabel;
class QTimer;

// The small always-on-top window of a running pick: it shows the title of the window
// under the pointer and keeps out of the pointer's way by jumping between two
// corners of the primary screen.
class TfrmWindowSelectHint : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWindowSelectHint(const Desktop& desktop);

    QWidget* pnlBackground;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label4;
    QTimer* Timer1;

    // Which corner the hint stands in: 0 the top-left one, 1 the bottom-right one.
    int Tag = 0;

    void FormCreate();
    void Timer1Timer();
    // Whether the pointer lies inside the hint, right and bottom edges excluded.
    bool IsMouseOver() const;

private:
    void CreateControls();

    const Desktop& desktop_;
};

// Where the hint stands in its corner `tag` of the primary screen.
QPoint HintCornerPosition(int tag, const Rect& primaryScreen, QSize hintSize);

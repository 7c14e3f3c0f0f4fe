#pragma once

#include "core/Rect.h"
#include "platform/Desktop.h"

#include <QWidget>

class QLabel;
class QTimer;

// The small always-on-top window of a running pick: it shows the title of the window
// under the pointer and keeps out of the pointer's way by jumping between two
// corners of the primary screen.
class WindowSelectHint : public QWidget {  // TfrmWindowSelectHint
    Q_OBJECT
public:
    // Above a pick's overlay the hint stands out of the window manager's stacking.
    explicit WindowSelectHint(const Desktop& desktop, bool aboveOverlay = false);

    // The title of the window under the pointer; "None" until the pointer moves.
    QLabel* TitleLabel() const { return title_; }
    // Moves the hint to the other corner while the pointer is over it.
    QTimer* CornerTimer() const { return cornerTimer_; }

private:
    void CreateControls();
    void MoveAwayFromThePointer();  // Timer1Timer
    // Whether the pointer lies inside the hint, right and bottom edges excluded.
    bool IsMouseOver() const;
    void MoveToCorner(int corner);

    const Desktop& desktop_;
    QWidget* background_;  // pnlBackground
    QLabel* caption_;      // Label1
    QLabel* title_;        // Label3
    QLabel* clickHint_;    // Label2
    QLabel* cancelHint_;   // Label4
    QTimer* cornerTimer_;  // Timer1
    // Which corner the hint stands in: 0 the top-left one, 1 the bottom-right one.
    int corner_ = 0;  // Tag
};

// Where the hint stands in its corner `corner` of the primary screen.
QPoint HintCornerPosition(int corner, const Rect& primaryScreen, QSize hintSize);

#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

class Desktop;
class QEvent;
class QFrame;
class QMainWindow;
class QToolButton;
class QWidget;
class WindowVisibility;
struct RollChange;

// The controls whose places the two heights are worked out from, and those that the
// rolled-up window hides.
struct RollUpControls {
    QToolButton& rollButton;          // btnRollForm
    QFrame& verticalToolBar;          // clbVToolbar
    QWidget& lastToolButton;          // btnOpenInEditor
    std::vector<QWidget*> imageArea;  // shown only with the picture area
};

// The two heights of the main window: rolled up to the capture buttons, or showing the
// tool bars and the picture, placed the first time a picture is shown (RollUpGeometry).
class RollUp : public QObject {
    Q_OBJECT
public:
    RollUp(QMainWindow& window, RollUpControls controls, WindowVisibility& visibility,
           Desktop& desktop, std::function<QSize()> pictureSize);

    // Rolls the window up before its first showing, as not yet placed for a picture.
    void rollUpUnplaced();
    // Shows or rolls up the picture area; force acts also in the state asked for.
    void setImageShown(bool shown, bool force);  // SetImageShown
    // Whether the picture area is shown: the roll bar's tag, 1 shown, 0 rolled up.
    int rollTag() const { return rollTag_; }  // RollTag
    // The height below the roll bar kept while rolled up; 0 until the first placement.
    int32_t imageAreaHeight() const { return imageAreaHeight_; }  // ImageAreaHeight

signals:
    // The picture area was shown or rolled up.
    void rolled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepRolledUpHeight();
    int frameHeight() const;   // FrameHeight
    int clientHeight() const;  // ClientHeight
    void setImageAreaVisible(bool shown);
    void applyRollChange(const RollChange& change, int frameHeight);

    QMainWindow& window_;
    RollUpControls controls_;
    WindowVisibility& visibility_;
    Desktop& desktop_;
    std::function<QSize()> pictureSize_;
    int rollTag_ = 0;
    int32_t imageAreaHeight_ = 0;
};

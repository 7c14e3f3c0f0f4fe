#pragma once

#include "editor/EditorState.h"
#include "editor/ImageView.h"
#include "editor/PenPickers.h"
#include "editor/PickerBox.h"
#include "editor/UndoHistory.h"
#include "editor/ViewMapping.h"
#include "output/commands/HandOffCommands.h"
#include "output/commands/SaveCommand.h"
#include "platform/Platform.h"
#include "services/HelpCommands.h"
#include "services/MessageBoxes.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>

class HotkeyDispatch;
class QAction;
class QActionGroup;
class RollUp;
class TScreenShot;
class QFrame;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QToolButton;
class QWidget;
class QWindow;
class TfrmWindowSelectHint;
class WindowVisibility;

// The main window: the owner of every control, action and piece of state.
class TfrmPMDMain : public QMainWindow {
    Q_OBJECT
public:
    // The window's controllers take the platform's services as they are made: the platform
    // offers every one of them and outlives the window.
    explicit TfrmPMDMain(Platform& platform);
    ~TfrmPMDMain() override;

    // Actions, in the order of the action table.
    QAction* actCaptureScreen;
    QAction* actCaptureWindow;
    QAction* actHideToTray;
    QAction* actExit;
    QAction* actSelect;
    QAction* actDraw;
    QAction* actUndo;
    QAction* actCopy;
    QAction* actCrop;
    QAction* actSaveScreenShot;
    QAction* actSendViaEmail;
    QAction* actOpenInEditor;
    QAction* actRollForm;
    QAction* actHelp;
    QAction* actUpdate;
    QAction* actContact;
    QAction* actWebsite;
    QAction* actAbout;

    // Controls.
    QPushButton* btnCaptureScreen;
    QPushButton* btnCaptureWindow;
    QToolButton* btnRollForm;
    QFrame* clbHToolbar;
    QToolButton* btnSelect;
    QToolButton* btnDraw;
    QFrame* Bevel1;
    QFrame* Bevel2;
    QFrame* clbVToolbar;
    QToolButton* btnUndo;
    QToolButton* btnCopy;
    QToolButton* btnCrop;
    QToolButton* btnSaveScreenShot;
    QToolButton* btnOpenInEditor;
    QWidget* pnlBackground;
    ImageView* imgScreenShot;
    QSystemTrayIcon* trayIcon;  // triProgramIcon

    // Menus and their items.
    QMenu* mnuCapture;
    QMenu* mnuImage;
    QMenu* mnuView;
    QMenu* mnuHelp;
    QAction* mniCaptureScreen;
    QAction* mniCaptureWindow;
    QAction* mniCaptureHideToTray;
    QAction* mniCaptureExit;
    QAction* mniImageSelect;
    QAction* mniImageDraw;
    QAction* mniImageUndo;
    QAction* mniImageCopy;
    QAction* mniImageCrop;
    QAction* mniImageSave;
    QAction* mniImageSendViaEmail;
    QAction* mniImageEditor;
    QAction* mniViewRollForm;
    QAction* mniHelpHelp;
    QAction* mniHelpUpdate;
    QAction* mniHelpWebsite;
    QAction* mniHelpContact;
    QAction* mniHelpAbout;

    // The editor's state.
    EditorState Editor;

    // The controllers of the window's visibility, its two heights and the hotkeys.
    WindowVisibility& visibility() { return *visibility_; }
    RollUp& rollUp() { return *rollUp_; }
    HotkeyDispatch& hotkeyDispatch() { return *hotkeyDispatch_; }

    // The window system's window of this window, made when first asked for.
    QWindow& NativeWindow();

    // Whether the picture area is shown: the roll bar's tag, 1 shown, 0 rolled up.
    int RollTag() const;
    // The height below the roll bar kept while rolled up; 0 until the first placement.
    int32_t ImageAreaHeight() const;

    // Window events.
    void FormCreate();
    void ApplyCaptions();
    void FormClose();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);

    // Hiding and showing (WindowVisibility), the two heights (RollUp).
    void MinimizeClick();
    void RestoreClick();
    // The hand-over of a second start.
    void WMShowWindow(bool shown);
    // The start switch "minimized" (CommandLine.h): the first paint hides the window.
    void SetStartedMinimized(bool minimized);
    void SetImageShown(bool shown, bool force);

    // The picture view, its tools, the pickers, undo, crop and copy.
    PickerBox* PaintBox2;  // the colour picker; its faces are Image1 and Image2
    PickerBox* PaintBox3;  // the width picker; its faces are Image3 and Image4
    const Bitmap32& Image1() const { return PaintBox2->Face(); }
    const Bitmap32& Image2() const { return PaintBox2->GreyFace(); }
    const Bitmap32& Image3() const { return PaintBox3->Face(); }
    const Bitmap32& Image4() const { return PaintBox3->GreyFace(); }
    ::UndoHistory UndoHistory;
    float ViewScale() const;
    Rect ImageRectInView() const;
    int32_t ImageToView(int32_t v, Axis axis) const;
    int32_t ViewToImage(int32_t v, Axis axis) const;
    Rect ImageRectToView(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    Rect SelectionRectInView() const;
    void imgScreenShotMouseDown(Qt::MouseButton button, ShiftState shift, int x, int y);
    void imgScreenShotMouseMove(ShiftState shift, int x, int y);
    void imgScreenShotMouseUp(Qt::MouseButton button, ShiftState shift, int x, int y);
    void imgScreenShotPaintStage(Bitmap32& buffer, int stageNumber);
    void DrawSelectionOverlay(Bitmap32& buffer) const;
    void DrawPictureFrame(Bitmap32& buffer) const;
    void PaintBox2MouseDown(Qt::MouseButton button, ShiftState shift, int x, int y);
    void PaintBox2Paint(Bitmap32& canvas);
    void PaintBox3MouseDown(Qt::MouseButton button, ShiftState shift, int x, int y);
    void PaintBox3Paint(Bitmap32& canvas);
    void CopyPicture();
    void CropPicture();

private:
    void CreatePickers();
    void ConnectPictureControls();
    ViewGeometry CurrentViewGeometry() const;
    // The picture pixel under a view pixel.
    Point PicturePointAt(int x, int y) const;
    bool PictureEmpty() const { return imgScreenShot->Bitmap().Empty(); }
    void DrawToolMouseDown(int x, int y);
    void DrawToolMouseMove(int x, int y);
    void ChooseColorCell(PickerCell cell);

public:
    // Editor state and command enabling.
    uint8_t EffectiveTool();
    void ToggleTool();
    bool HasSelection() const;
    void ClearSelection();
    void NormaliseSelection();
    void UpdateCommandState();
    void PushUndo();
    void PopUndo();
    int UndoCount() const;
    // The keypad keys of the draw tool.
    void DrawToolKey(int key);
    bool ShiftDown() const { return shiftDown_; }

    // The capture commands.
    void CaptureScreen();
    void CaptureWindow(WindowId window);
    void CaptureCurrentWindow();
    void ShowShot(TScreenShot& shot);
    bool CaptureRunning() const { return captureDepth_ > 0; }

    // Action handlers.
    void actCaptureScreenExecute();
    void actCaptureWindowExecute();
    void actHideToTrayExecute();
    void actExitExecute();
    void actSelectExecute();
    void actDrawExecute();
    void actUndoExecute();
    void actCopyExecute();
    void actCropExecute();
    void actSaveScreenShotExecute();
    void actSendViaEmailExecute();
    void actOpenInEditorExecute();
    void actRollFormExecute();
    void actHelpExecute();
    void actUpdateExecute();
    void actContactExecute();
    void actWebsiteExecute();
    void actAboutExecute();

    // The window picker (capture/WindowPicker.cpp). The state of the one pick that
    // can run at a time.
    WindowId PickedWindow = 0;
    bool PickDone = false;
    TfrmWindowSelectHint* PickHint = nullptr;
    std::unique_ptr<PointerGrab> MouseHook;
    bool (TfrmPMDMain::*MouseHandler)(PickEvent event, int x, int y) = nullptr;
    // Lets the user click the window to capture; the picked top-level window, or 0 when
    // the user cancelled or the pointer could not be grabbed.
    WindowId PickWindow();
    bool PickMouseEvent(PickEvent event, int x, int y);
    // Whether a pick runs; a capture command that arrives meanwhile is ignored.
    bool PickRunning() const { return PickHint != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Hiding and showing.
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateActions();
    void CreateControls();
    void CreateMenus();
    void CreateControllers();
    void TrackShiftKey(QEvent* event);
    // Ends a selection or a stroke in progress, before the window hides.
    void EndPictureDrag();
    WindowId ForegroundWindowOnceHidden();

    // Marks a capture command as running for as long as it lasts. A command that ends
    // by an error shows the main window again, so the error is seen over it.
    struct CaptureScope {
        explicit CaptureScope(TfrmPMDMain& form);
        ~CaptureScope();
        TfrmPMDMain& form;
        int errorsInFlight;
    };

    Platform& platform_;
    std::unique_ptr<WindowVisibility> visibility_;
    std::unique_ptr<RollUp> rollUp_;
    std::unique_ptr<HotkeyDispatch> hotkeyDispatch_;
    SaveCommand saveCommand_;
    HandOffCommands handOffCommands_;
    QtMessageBoxes messageBoxes_;
    HelpCommands helpCommands_;
    QActionGroup* toolGroup_;
    QList<QWidget*> pickerControls_;
    bool shiftDown_ = false;
    int captureDepth_ = 0;
};

// The one main window, from its creation to the end of the run.
extern TfrmPMDMain* frmPMDMain;

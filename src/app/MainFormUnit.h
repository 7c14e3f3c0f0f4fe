#pragma once

#include "app/MainWindowCaptureAdapter.h"
#include "capture/CaptureController.h"
#include "capture/WindowPicker.h"
#include "editor/EditorState.h"
#include "editor/ImageView.h"
#include "editor/PenPickers.h"
#include "editor/PickerBox.h"
#include "editor/UndoHistory.h"
#include "editor/ViewMapping.h"
#include "platform/Platform.h"

#include <QMainWindow>
#include <QSystemTrayIcon>
#include <cstddef>
#include <cstdint>

class QAction;
class QActionGroup;
class QFileDialog;
class QFrame;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class QWindow;
struct RollChange;
class UpdateCheck;

// The main window: the owner of every control, action and piece of state.
class TfrmPMDMain : public QMainWindow {
    Q_OBJECT
public:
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
    QSystemTrayIcon* triProgramIcon;
    QFileDialog* sdlScreenShot = nullptr;  // made at the first save, then kept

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

    // The editor's state and the roll state.
    EditorState Editor;
    int32_t ImageAreaHeight = 0;
    bool FirstShowDone = false;
    uint32_t ScreenHotkeyAtom = 0;
    uint32_t WindowHotkeyAtom = 0;
    uint32_t CurrentWindowHotkeyAtom = 0;

    // The window system's window of this window, made when first asked for.
    QWindow& NativeWindow();

    // Whether the picture area is shown: the roll bar's tag, 1 shown, 0 rolled up.
    int RollTag() const;

    // Window events.
    void FormCreate();
    void ApplyCaptions();
    void FormShow();
    void FormPaint();
    void FormClose();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);

    // Hiding and showing (MainFormTray.cpp), the two heights (MainFormRollUp.cpp).
    void MinimizeClick();
    void RestoreClick();
    // The hand-over of a second start and the system's own show notification.
    void WMShowWindow(bool shown);
    // A press of any mouse button on the notification-area icon.
    void triProgramIconMouseDown(QSystemTrayIcon::ActivationReason reason);
    // The start switch "minimized" (CommandLine.h): the first paint hides the window.
    void SetStartedMinimized(bool minimized) { startedMinimized_ = minimized; }
    bool StartedMinimized() const { return startedMinimized_; }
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

    // Global hotkeys and the capture commands.
    void RegisterHotkeys();
    // The hotkey identifier that the platform reports for a pressed chord.
    void WMHotkey(uint32_t identifier);
    // The capture commands as the hotkey dispatch calls them; the window is picked.
    void CaptureScreen() { capture_.CaptureScreen(); }
    void CaptureWindow(std::nullptr_t) { capture_.CapturePickedWindow(); }
    void CaptureCurrentWindow() { capture_.CaptureActiveWindow(); }
    bool CaptureRunning() const { return capture_.Running(); }
    // The capture commands and the window picker.
    CaptureController& Capture() { return capture_; }
    WindowPicker& Picker() { return windowPicker_; }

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
    void TrackShiftKey(QEvent* event);
    QFileDialog* SaveDialog();

    // Hiding and showing, and the two heights.
    void HideMainWindow();
    void WithdrawWindow();
    void CatchUpWithWithdrawal();
    QMargins WindowManagerFrame();
    int FrameHeight() const;
    int ClientHeight() const;
    void SetImageAreaVisible(bool shown);
    void ApplyRollChange(const RollChange& change, int frameHeight);
    bool firstPaintPending_ = true;
    bool startedMinimized_ = false;
    bool withdrawalPending_ = false;
    QMargins wmFrame_;

    Platform& platform_;
    UpdateCheck* updateCheck_ = nullptr;  // made at the first check
    QActionGroup* toolGroup_;
    QList<QWidget*> pickerControls_;
    int rollTag_ = 0;
    bool shiftDown_ = false;
    WindowPicker windowPicker_;
    MainWindowCaptureAdapter captureAdapter_;
    CaptureController capture_;
};

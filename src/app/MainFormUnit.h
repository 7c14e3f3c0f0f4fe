#pragma once

#include "editor/EditorState.h"
#include "editor/ImageView.h"
#include "platform/Platform.h"

#include <QMainWindow>
#include <QSystemTrayIcon>
#include <cstdint>

class QAction;
class QActionGroup;
class QFrame;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
struct RollChange;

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
    void SetImageShown(bool shown, bool force);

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

    // Hiding and showing, and the two heights.
    void HideMainWindow();
    int FrameHeight() const;
    int ClientHeight() const;
    void SetImageAreaVisible(bool shown);
    void ApplyRollChange(const RollChange& change, int frameHeight);
    bool firstPaintPending_ = true;

    Platform& platform_;
    QActionGroup* toolGroup_;
    QList<QWidget*> pickerControls_;
    int rollTag_ = 0;
    bool shiftDown_ = false;
};

// The one main window, from its creation to the end of the run.
extern TfrmPMDMain* frmPMDMain;

#pragma once

#include "app/HotkeyDispatch.h"
#include "app/MainWindowCaptureAdapter.h"
#include "app/RollUp.h"
#include "app/WindowVisibility.h"
#include "capture/CaptureController.h"
#include "capture/WindowPicker.h"
#include "editor/ImageView.h"
#include "editor/PickerBox.h"
#include "editor/PictureDocument.h"
#include "output/commands/HandOffCommands.h"
#include "output/commands/SaveCommand.h"
#include "platform/Platform.h"
#include "services/HelpCommands.h"
#include "services/MessageBoxes.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>

class QAction;
class QActionGroup;
class QFrame;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QToolButton;
class QWidget;
class QWindow;
class PenPickerController;
class PictureCommands;
class PictureViewTools;

// The main window (frmPMDMain; its X11 class is TfrmPMDMain): it creates every control,
// action and menu item, owns the controllers and forwards each action to one of them.
class MainWindow : public QMainWindow {
    Q_OBJECT
    // Declared first: the forwards below refer to it.
    PictureDocument document_;

public:
    // The window's controllers take the platform's services as they are made: the platform
    // offers every one of them and outlives the window.
    explicit MainWindow(Platform& platform);
    ~MainWindow() override;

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

    // The controllers of the window's visibility, its two heights and the hotkeys.
    WindowVisibility& visibility() { return *visibility_; }
    RollUp& rollUp() { return *rollUp_; }
    HotkeyDispatch& hotkeyDispatch() { return *hotkeyDispatch_; }

    // The window system's window of this window, made when first asked for.
    QWindow& NativeWindow();

    // Window events.
    void FormCreate();
    void ApplyCaptions();
    void FormClose();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);

    // The picture document, the view that shows it and the draw tool's pickers.
    PictureDocument& Document() { return document_; }
    ImageView* PictureView() const { return pictureView_; }
    PickerBox* ColorPicker() const { return colorPicker_; }
    PickerBox* WidthPicker() const { return widthPicker_; }

    // The enabled, checked and shown states of the commands and controls, from the roll
    // state and the document's state.
    void UpdateCommandState();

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
    void CreateControllers();
    // The capture items' hotkey column and the tray icon's tool tip name the hotkeys
    // that the program holds, and only those.
    void ShowHeldHotkeys();
    void TrackShiftKey(QEvent* event);

    Platform& platform_;
    ImageView* pictureView_;  // imgScreenShot
    PickerBox* colorPicker_;  // PaintBox2; its faces are Image1 and Image2
    PickerBox* widthPicker_;  // PaintBox3; its faces are Image3 and Image4
    std::unique_ptr<PictureViewTools> viewTools_;
    std::unique_ptr<PenPickerController> penPickers_;
    std::unique_ptr<PictureCommands> pictureCommands_;
    std::unique_ptr<WindowVisibility> visibility_;
    std::unique_ptr<RollUp> rollUp_;
    std::unique_ptr<HotkeyDispatch> hotkeyDispatch_;
    SaveCommand saveCommand_;
    HandOffCommands handOffCommands_;
    QtMessageBoxes messageBoxes_;
    HelpCommands helpCommands_;
    QActionGroup* toolGroup_;
    QList<QWidget*> pickerControls_;
    WindowPicker windowPicker_;
    MainWindowCaptureAdapter captureAdapter_;
    CaptureController capture_;
};

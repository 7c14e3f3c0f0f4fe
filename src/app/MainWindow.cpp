/*
 * Builds the main window and connects its commands to the objects that carry them out. A table
 * yields the actions; the buttons and menu items are then bound to these, so a click, a menu
 * choice and a shortcut all end in the same handler, which forwards to a controller or command
 * object. The construction steps depend on each other: controls need the actions, controllers need
 * the controls, and the captions need the menu items and the hotkey controller. Results come back
 * by signal: a changed document or a rolled window leads to UpdateCommandState, which sets the
 * enabled and checked states anew.
 */
#include "app/MainWindow.h"

#include "app/ActionBinding.h"
#include "app/AnchorLayout.h"
#include "app/Application.h"
#include "app/ArtWork.h"
#include "app/HotkeyDispatch.h"
#include "app/RollUp.h"
#include "app/TrayMenu.h"
#include "app/WindowVisibility.h"
#include "editor/PenPickerController.h"
#include "editor/PenPickers.h"
#include "editor/PictureCommands.h"
#include "editor/PictureViewTools.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves both as the window title and as the first line of the tray icon's tool tip.
constexpr char kCaption[] = "Pelimond Screen Shot";
// The client area the controls are laid out in, and where they stand in it.
constexpr QSize kDesignClientSize(827, 844);
// Neighbouring buttons are placed with this size in mind: at x 5 and 55, a 44 pixel button ends at
// 49 and leaves a gap of 6.
constexpr int kToolButtonSize = 44;

// One row describes one action completely. CreateActions turns it into a QAction and stores the
// pointer in the window, so a new command needs a row, a field and a handler.
struct ActionRow {
    // The window's member that receives the new action, written through a pointer to member.
    QAction* MainWindow::*field;
    const char* name;
    const char* category;
    const char* caption;
    // Left empty, the action starts without a shortcut; FormCreate gives three actions theirs
    // later.
    QKeySequence shortcut;
    int picture;  // index into the action pictures, -1 for none
    void (MainWindow::*handler)();
};

// Position is relative to the toolbar and fixed, since these buttons are not part of the anchor
// layout. The icon is read from the action here, so the action must have its picture already.
QToolButton* MakeToolButton(QWidget* parent, const char* name, QAction* action, int x, int y,
                            const QString& toolTip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(x, y, kToolButtonSize, kToolButtonSize);
    button->setIcon(action->icon());
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    BindButtonToAction(button, action);
    return button;
}

// Sets no geometry: the caller hands the bar to the anchor layout, which places it.
QFrame* MakeCoolBar(QWidget* parent, const char* name) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(name);
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setFrameShadow(QFrame::Raised);
    return bar;
}

// A plain sunken frame. A picker placed over it must be created later, because Qt stacks later
// siblings on top.
QFrame* MakeBevel(QWidget* parent, const char* name, QRect rect) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(rect);
    return bevel;
}

// A picker over its bevel frame, showing `face` (its grey variant while disabled).
PickerBox* MakePickerBox(QWidget* parent, const char* name, QRect rect, const Bitmap32& face) {
    auto* box = new PickerBox(parent, face, GreyVariant(face));
    box->setObjectName(name);
    box->setGeometry(rect);
    return box;
}

QPushButton* MakeCaptureButton(QWidget* parent, const char* name, QAction* action,
                               const char* caption, const char* hint) {
    auto* button = new QPushButton(action->icon(), caption, parent);
    button->setObjectName(name);
    button->setIconSize(QSize(32, 32));
    button->setStatusTip(hint);  // a hint, shown as no tool-tip
    // The Tab key can reach the button, but a mouse click does not move the focus to it.
    button->setFocusPolicy(Qt::TabFocus);
    BindButtonToAction(button, action);
    return button;
}

}  // namespace

// Members are initialised in the order the header declares them, so the adapter exists before
// capture_ takes it. The adapter is passed twice because it plays two roles: the window to hide
// and the destination of the picture.
MainWindow::MainWindow(Platform& platform)
    : platform_(platform),
      saveCommand_(*this),
      handOffCommands_(*platform.shell),
      messageBoxes_(this),
      helpCommands_(*this, *platform.shell, messageBoxes_),
      windowPicker_(platform),
      captureAdapter_(*this),
      capture_(platform, windowPicker_, captureAdapter_, captureAdapter_) {
    // A capture that fails reports here by signal, so the error is shown the same way whether a
    // menu, a button or a hotkey started it.
    connect(&capture_, &CaptureController::failed, this, &Application::ShowException);
    setObjectName("frmPMDMain");
    setWindowIcon(ProgramIcon());
    CreateActions();
    CreateControls();
    CreateMenus();
    CreateControllers();
    // Installed on the application, the filter sees the events of every object and must itself
    // pick out this window's widgets. It comes after CreateControllers because a key event can
    // lead to UpdateCommandState, which uses rollUp_ without a null check.
    qApp->installEventFilter(this);
    FormCreate();
}

// The members are destroyed right after this body, while the child widgets live on until the base
// destructor. An event filtered in between would reach a document or picker controller that is
// already gone.
MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::CreateActions() {
    using F = MainWindow;
    // clang-format off
    const ActionRow rows[] = {
        {&F::actCaptureScreen, "actCaptureScreen", "Capture", "&Screen", {}, 0, &F::actCaptureScreenExecute},
        {&F::actCaptureWindow, "actCaptureWindow", "Capture", "&Window...", {}, 1, &F::actCaptureWindowExecute},
        {&F::actHideToTray, "actHideToTray", "Capture", "&Hide To System Tray", {}, -1, &F::actHideToTrayExecute},
        {&F::actExit, "actExit", "Capture", "E&xit", {}, 10, &F::actExitExecute},
        {&F::actSelect, "actSelect", "Image", "&Select tool", {}, 7, &F::actSelectExecute},
        {&F::actDraw, "actDraw", "Image", "&Draw tool", {}, 8, &F::actDrawExecute},
        {&F::actUndo, "actUndo", "Image", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), 11, &F::actUndoExecute},
        {&F::actCopy, "actCopy", "Image", "&Copy Image/Selection", QKeySequence(Qt::CTRL | Qt::Key_C), 3, &F::actCopyExecute},
        {&F::actCrop, "actCrop", "Image", "C&rop Selection", QKeySequence(Qt::CTRL | Qt::Key_R), 4, &F::actCropExecute},
        {&F::actSaveScreenShot, "actSaveScreenShot", "Image", "&Save Image...", QKeySequence(Qt::CTRL | Qt::Key_S), 5, &F::actSaveScreenShotExecute},
        {&F::actSendViaEmail, "actSendViaEmail", "Image", "Send Via E&mail", QKeySequence(Qt::CTRL | Qt::Key_M), 9, &F::actSendViaEmailExecute},
        {&F::actOpenInEditor, "actOpenInEditor", "Image", "Open in &External Editor", QKeySequence(Qt::CTRL | Qt::Key_E), 6, &F::actOpenInEditorExecute},
        {&F::actRollForm, "actRollForm", "View", "&Toggle Show/Hide Image", QKeySequence(Qt::CTRL | Qt::Key_T), -1, &F::actRollFormExecute},
        {&F::actHelp, "actHelp", "Help", "&Help", QKeySequence(Qt::Key_F1), -1, &F::actHelpExecute},
        {&F::actUpdate, "actUpdate", "Help", "Check for &Updates", {}, -1, &F::actUpdateExecute},
        {&F::actContact, "actContact", "Help", "&Contact Technical Support", {}, -1, &F::actContactExecute},
        {&F::actWebsite, "actWebsite", "Help", "", {}, -1, &F::actWebsiteExecute},
        {&F::actAbout, "actAbout", "Help", "&About", {}, -1, &F::actAboutExecute},
    };
    // clang-format on
    for (const ActionRow& row : rows) {
        // The window is the parent and deletes the action.
        auto* action = new QAction(row.caption, this);
        action->setObjectName(row.name);
        action->setProperty("category", row.category);
        action->setShortcut(row.shortcut);
        if (row.picture >= 0) action->setIcon(ActionPicture(row.picture));
        // The handler is copied into the lambda because the row table is local and gone when the
        // method returns. Only triggered is connected, which setChecked does not emit, so
        // UpdateCommandState can tick the tools without running their handlers.
        connect(action, &QAction::triggered, this, [this, handler = row.handler] {
            Application::RunCommand([&] { (this->*handler)(); });
        });
        addAction(action);  // the shortcuts work wherever the focus is in the window
        this->*row.field = action;
    }
    actSelect->setToolTip("Select tool");
    actDraw->setToolTip("Draw tool");
    // A QActionGroup is exclusive by default: checking one tool unchecks the other.
    toolGroup_ = new QActionGroup(this);
    for (QAction* tool : {actSelect, actDraw}) {
        tool->setCheckable(true);
        toolGroup_->addAction(tool);
    }
    // Only a starting value; UpdateCommandState later sets both tools from the document's
    // effective tool.
    actSelect->setChecked(true);
}

void MainWindow::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName("clientArea");
    // The rectangles passed to this layout are in the coordinates of the 827 by 844 design area,
    // and the anchors name the edges a control keeps to when the real size differs.
    auto* layout = new AnchorLayout(client, kDesignClientSize);
    setCentralWidget(client);

    btnCaptureScreen = MakeCaptureButton(client, "btnCaptureScreen", actCaptureScreen, "&Screen",
                                         "Capture screen (PrintScreen)");
    layout->AddControl(btnCaptureScreen, QRect(8, 8, 193, 49), kAnchorLeftTop);
    btnCaptureWindow = MakeCaptureButton(client, "btnCaptureWindow", actCaptureWindow, "&Window...",
                                         "Capture window (Shift+PrintScreen)");
    layout->AddControl(btnCaptureWindow, QRect(207, 8, 193, 49), kAnchorLeftTop);

    btnRollForm = new QToolButton(client);
    btnRollForm->setObjectName("btnRollForm");
    btnRollForm->setAutoRaise(true);
    btnRollForm->setIconSize(QSize(16, 16));
    btnRollForm->setFocusPolicy(Qt::NoFocus);
    BindButtonToAction(btnRollForm, actRollForm);
    // Ends at 63 + 17 = 80, just above the horizontal toolbar, which starts at 81.
    layout->AddControl(btnRollForm, QRect(0, 63, kDesignClientSize.width(), 17),
                       kAnchorLeftTop | kAnchorRight);

    clbHToolbar = MakeCoolBar(client, "clbHToolbar");
    layout->AddControl(clbHToolbar, QRect(0, 81, kDesignClientSize.width(), 57),
                       kAnchorLeftTop | kAnchorRight);
    btnSelect = MakeToolButton(clbHToolbar, "btnSelect", actSelect, 5, 5, "Select tool");
    btnDraw = MakeToolButton(clbHToolbar, "btnDraw", actDraw, 55, 5, "Draw tool");
    // The buttons hold a checked state of their own, which UpdateCommandState copies from the two
    // actions.
    for (QToolButton* tool : {btnSelect, btnDraw}) tool->setCheckable(true);
    // Each bevel leaves a border of 2 pixels around its picker: 136 by 48 at (110, 3) encloses 132
    // by 44 at (112, 5).
    Bevel2 = MakeBevel(clbHToolbar, "Bevel2", QRect(110, 3, 136, 48));
    Bevel1 = MakeBevel(clbHToolbar, "Bevel1", QRect(252, 3, 92, 48));
    widthPicker_ =
        MakePickerBox(clbHToolbar, "PaintBox3", QRect(112, 5, 132, 44), MakeWidthPickerFace());
    colorPicker_ =
        MakePickerBox(clbHToolbar, "PaintBox2", QRect(254, 5, 88, 44), MakeColorPickerFace());
    // Frames and pickers are kept together so that UpdateCommandState shows or hides them as one;
    // the toolbar still owns them.
    pickerControls_ = {Bevel1, Bevel2, colorPicker_, widthPicker_};

    clbVToolbar = MakeCoolBar(client, "clbVToolbar");
    // Starts at 136, two pixels above the lower edge of the horizontal toolbar (81 + 57 = 138).
    // Being created later, it lies on top where they overlap.
    layout->AddControl(clbVToolbar, QRect(0, 136, 57, kDesignClientSize.height() - 136),
                       kAnchorLeftTop | kAnchorBottom);
    // Steps of 50 leave 6 pixels between buttons of a group, while 58 and 60 leave 14 and 16
    // between groups.
    btnUndo = MakeToolButton(clbVToolbar, "btnUndo", actUndo, 5, 5, "");
    btnCopy = MakeToolButton(clbVToolbar, "btnCopy", actCopy, 5, 63, "Copy Image/Selection");
    btnCrop = MakeToolButton(clbVToolbar, "btnCrop", actCrop, 5, 113, "Crop Selection");
    btnSaveScreenShot = MakeToolButton(clbVToolbar, "btnSaveScreenShot", actSaveScreenShot, 5, 173,
                                       "Save Image...");
    btnOpenInEditor = MakeToolButton(clbVToolbar, "btnOpenInEditor", actOpenInEditor, 5, 223,
                                     "Open in External Editor");

    pnlBackground = new QWidget(client);
    pnlBackground->setObjectName("pnlBackground");
    // A child widget does not paint its own background by default; without this the white palette
    // below would have no effect.
    pnlBackground->setAutoFillBackground(true);
    QPalette white = pnlBackground->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlBackground->setPalette(white);
    layout->AddControl(
        pnlBackground,
        QRect(57, 138, kDesignClientSize.width() - 57, kDesignClientSize.height() - 138),
        kAnchorAll);
    pictureView_ = new ImageView(pnlBackground);
    pictureView_->setObjectName("imgScreenShot");
    auto* fill = new QVBoxLayout(pnlBackground);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(pictureView_);
    pictureView_->ShowDocument(document_);
    // The tools and pen pickers work on the same document as the view. They are destroyed before
    // it, as document_ is declared first in the class.
    viewTools_ = std::make_unique<PictureViewTools>(*pictureView_, document_);
    penPickers_ = std::make_unique<PenPickerController>(document_, *colorPicker_, *widthPicker_);
    pictureCommands_ = std::make_unique<PictureCommands>(document_);
    // The slot uses rollUp_, which is still null here, so nothing may change the document until
    // CreateControllers has run.
    connect(&document_, &PictureDocument::changed, this, &MainWindow::UpdateCommandState);

    trayIcon = new QSystemTrayIcon(ProgramIcon(), this);
    trayIcon->setObjectName("triProgramIcon");
}

void MainWindow::CreateControllers() {
    // The native window is passed as a function, so it is created only when asked for.
    visibility_ = std::make_unique<WindowVisibility>(
        *this, [this]() -> QWindow& { return NativeWindow(); }, *trayIcon, *platform_.desktop);
    RollUpControls rollControls{
        *btnRollForm, *clbVToolbar, *btnOpenInEditor, {pnlBackground, clbVToolbar, clbHToolbar}};
    // Takes the visibility controller by reference, which therefore has to be made first. The
    // picture size is also a function, so each call reads the picture shown at that moment.
    rollUp_ = std::make_unique<RollUp>(*this, std::move(rollControls), *visibility_,
                                       *platform_.desktop, [this] {
                                           const Bitmap32& picture = document_.Picture();
                                           return QSize(picture.Width(), picture.Height());
                                       });
    // The hotkeys call the capture controller directly instead of triggering the actions.
    // Capturing the active window has no action at all: it is reached from here and from the tray
    // menu.
    hotkeyDispatch_ = std::make_unique<HotkeyDispatch>(
        *platform_.hotkeys, HotkeyDispatch::Commands{
                                [this] { capture_.CaptureScreen(); },
                                [this] { capture_.CapturePickedWindow(); },
                                [this] { capture_.CaptureActiveWindow(); },
                                [this] { return capture_.Running(); },
                            });
    // Set only once hotkeyDispatch_ is assigned, because ShowHeldHotkeys reads the held keys
    // through that pointer.
    hotkeyDispatch_->setHeldChangedHandler([this] { ShowHeldHotkeys(); });
    // Registration waits for the first showing, which comes after FormCreate has written the
    // captions; the handler above updates them when the held keys change.
    connect(visibility_.get(), &WindowVisibility::firstShown, this,
            [this] { hotkeyDispatch_->registerHotkeys(); });
    // The tray icon does not take ownership of a context menu, so the window is passed along to
    // the menu.
    if (platform_.trayClickOpensMenu)
        trayIcon->setContextMenu(new TrayMenu(
            {[this] { visibility_->showRequested(true); }, *actCaptureScreen, *actCaptureWindow,
             [this] { Application::RunCommand([this] { capture_.CaptureActiveWindow(); }); },
             *actExit},
            this));
    // A drag under way is ended before the window disappears.
    connect(visibility_.get(), &WindowVisibility::aboutToHide, &document_,
            &PictureDocument::EndDrag);
    // The command state depends on whether the image is shown and on the height of its area, and
    // rolling changes both.
    connect(rollUp_.get(), &RollUp::rolled, this, &MainWindow::UpdateCommandState);
}

void MainWindow::CreateMenus() {
    mnuCapture = menuBar()->addMenu("&Capture");
    mniCaptureScreen = AddMenuItem(mnuCapture, actCaptureScreen, "mniCaptureScreen");
    mniCaptureWindow = AddMenuItem(mnuCapture, actCaptureWindow, "mniCaptureWindow");
    mnuCapture->addSeparator();
    mniCaptureHideToTray = AddMenuItem(mnuCapture, actHideToTray, "mniCaptureHideToTray");
    mniCaptureExit = AddMenuItem(mnuCapture, actExit, "mniCaptureExit");

    mnuImage = menuBar()->addMenu("&Image");
    mniImageSelect = AddMenuItem(mnuImage, actSelect, "mniImageSelect");
    mniImageDraw = AddMenuItem(mnuImage, actDraw, "mniImageDraw");
    mnuImage->addSeparator();
    mniImageUndo = AddMenuItem(mnuImage, actUndo, "mniImageUndo");
    mnuImage->addSeparator();
    mniImageCopy = AddMenuItem(mnuImage, actCopy, "mniImageCopy");
    mniImageCrop = AddMenuItem(mnuImage, actCrop, "mniImageCrop");
    mnuImage->addSeparator();
    mniImageSave = AddMenuItem(mnuImage, actSaveScreenShot, "mniImageSave");
    mniImageSendViaEmail = AddMenuItem(mnuImage, actSendViaEmail, "mniImageSendViaEmail");
    mniImageEditor = AddMenuItem(mnuImage, actOpenInEditor, "mniImageEditor");

    mnuView = menuBar()->addMenu("&View");
    mniViewRollForm = AddMenuItem(mnuView, actRollForm, "mniViewRollForm");

    // The two middle Help items are bound crosswise: the one named for the web site
    // carries the contact command, so the contact item comes first.
    mnuHelp = menuBar()->addMenu("&Help");
    mniHelpHelp = AddMenuItem(mnuHelp, actHelp, "mniHelpHelp");
    mnuHelp->addSeparator();
    mniHelpUpdate = AddMenuItem(mnuHelp, actUpdate, "mniHelpUpdate");
    mniHelpWebsite = AddMenuItem(mnuHelp, actContact, "mniHelpWebsite");
    // The text of actWebsite is set by ApplyCaptions, which runs after the menus are built.
    mniHelpContact = AddMenuItem(mnuHelp, actWebsite, "mniHelpContact");
    mnuHelp->addSeparator();
    mniHelpAbout = AddMenuItem(mnuHelp, actAbout, "mniHelpAbout");
}

void MainWindow::FormCreate() {
    // Comes first because it sets the minimum width that the resize below relies on.
    ApplyCaptions();
    rollUp_->rollUpUnplaced();
    UpdateCommandState();  // the roll command stays disabled until the first placement
    resize(0, height());   // the minimum width set by ApplyCaptions takes over
    // The centre of rect() is half the window's size, so subtracting it gives the top left corner.
    // On a 1920 by 1080 screen at the origin, a 408 by 300 window goes to (959 - 203, 539 - 149) =
    // (756, 390).
    move(QGuiApplication::primaryScreen()->geometry().center() - rect().center());
    actSelect->setShortcut(QKeySequence(Qt::Key_S));
    actDraw->setShortcut(QKeySequence(Qt::Key_D));
    // The first sequence is the primary one and is left empty, so Escape works as an alternative
    // without being reported as the action's shortcut. The visible "Esc" is part of the caption
    // set in ApplyCaptions.
    actHideToTray->setShortcuts({QKeySequence(), QKeySequence(Qt::Key_Escape)});
}

void MainWindow::ApplyCaptions() {
    setWindowTitle(kCaption);
    ShowHeldHotkeys();
    // In a menu item, the text after a tab stands in the shortcut column.
    SetMenuItemCaption(mniCaptureHideToTray, actHideToTray->text() + "\tEsc");
    actWebsite->setText(QString("Pelimond Software") + " &Website");
    UpdateCommandState();
    // The speed buttons show glyphs only; the capture buttons keep their captions.
    for (QToolButton* button : {btnSelect, btnDraw, btnCopy, btnCrop, btnSaveScreenShot,
                                btnOpenInEditor, btnUndo, btnRollForm})
        button->setText("");
    // The widget's width is the client width; the window manager adds its frame
    // outside, so the margin right of the capture buttons equals the one on the left.
    const QRect captureWindow(207, 8, 193, 49);
    // 207 + 193 + 8 gives 408. The rectangle repeats the one given to btnCaptureWindow in
    // CreateControls, and the two must be changed together.
    setMinimumWidth(captureWindow.x() + captureWindow.width() + 8);
}

// Runs from ApplyCaptions and again whenever the held hotkeys change, so it needs the menu items,
// the tray icon and hotkeyDispatch_ to exist.
void MainWindow::ShowHeldHotkeys() {
    const HotkeyDispatch& hotkeys = *hotkeyDispatch_;
    const auto hotkeyColumn = [&](uint32_t identifier, const char* text) {
        return hotkeys.isHeld(identifier) ? QString(text) : QString();
    };
    // The caption starts from the action's text, not from the item's previous caption, so a hotkey
    // that is no longer held loses its column: "&Screen" with PrintScreen appended while held,
    // plain "&Screen" otherwise.
    SetMenuItemCaption(
        mniCaptureScreen,
        actCaptureScreen->text() + hotkeyColumn(hotkeys.screenHotkey(), "\t\t\tPrintScreen"));
    // The item names the window capture's hotkey Shift+PrintScreen; the chord is Ctrl's.
    SetMenuItemCaption(
        mniCaptureWindow,
        actCaptureWindow->text() + hotkeyColumn(hotkeys.windowHotkey(), "\t\tShift+PrintScreen"));
    trayIcon->setToolTip(QString(kCaption) + '\n' + hotkeys.heldHotkeysNote());
}

// Closing the window ends the program; hiding to the tray is a separate command.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    FormClose();
}

void MainWindow::FormClose() { QCoreApplication::quit(); }

// Goes through close() so that Exit and the window's close button share the path over closeEvent
// and FormClose.
void MainWindow::actExitExecute() { close(); }

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Needs no null check, unlike changeEvent: the constructor does not show the window, so the
    // controllers exist by now.
    visibility_->windowShown(*event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    visibility_->windowPainted();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Changes made while the window builds itself come before its controllers.
    if (visibility_) visibility_->windowChanged(*event);
}

void MainWindow::actHideToTrayExecute() { visibility_->hideToTray(); }

// A tag of 0 means the image is rolled away and 1 that it is shown, so the comparison yields the
// opposite of the present state.
void MainWindow::actRollFormExecute() { rollUp_->setImageShown(rollUp_->rollTag() == 0, false); }

// Does no check of its own. Saving, mailing and opening in an editor are held back by
// UpdateCommandState, which disables their actions while editing is not enabled.
void MainWindow::actSaveScreenShotExecute() { saveCommand_.run(document_.Picture()); }

void MainWindow::actSendViaEmailExecute() { handOffCommands_.sendViaEmail(document_.Picture()); }

void MainWindow::actOpenInEditorExecute() { handOffCommands_.openInEditor(document_.Picture()); }

void MainWindow::actHelpExecute() { helpCommands_.showHelp(); }

void MainWindow::actUpdateExecute() { helpCommands_.checkForUpdates(); }

void MainWindow::actContactExecute() { helpCommands_.contactSupport(); }

void MainWindow::actWebsiteExecute() { helpCommands_.openWebSite(); }

// The hotkey note is fetched at each call, so the box names the keys held at that moment.
void MainWindow::actAboutExecute() { helpCommands_.showAbout(hotkeyDispatch_->heldHotkeysNote()); }

// The same entry point as the screen hotkey; the controller reaches back to this window through
// captureAdapter_.
void MainWindow::actCaptureScreenExecute() { capture_.CaptureScreen(); }

void MainWindow::actCaptureWindowExecute() { capture_.CapturePickedWindow(); }

QWindow& MainWindow::NativeWindow() {
    // windowHandle() is null until the native window exists. Once it does, create() returns
    // without making another, so repeated calls give the same window.
    create();
    return *windowHandle();
}

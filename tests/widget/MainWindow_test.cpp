/*
 * Drives the real main window and checks its layout at the start, its menu texts and shortcuts,
 * the choice of tool by keyboard and when the editing commands are enabled. The window starts
 * rolled up to its capture buttons; tests that need the editing tools first put a blank 40 x 30
 * picture in it, which opens the picture area. Texts and sizes are written out as literals, so a
 * change of wording or layout in the window has to be made here as well.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "PictureWindowFixture.h"

namespace {

class MainWindowTest : public PictureWindowTest {
protected:
    // Shows the picture area as the first capture would.
    void ShowPictureArea() { PutPicture(Bitmap32(40, 30)); }

    // Keys go where the user's keys go: to the control that has the focus.
    QWidget* Focus() {
        // Null when no widget of the program has the focus, as when its window is not active; the
        // keys then go to the window itself.
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : form.get();
    }

    // Separators become "-", so one list comparison covers texts, order and grouping. The texts
    // keep their mnemonic marks and tabs.
    QStringList MenuTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* item : menu->actions()) texts << (item->isSeparator() ? "-" : item->text());
        return texts;
    }
};

TEST_F(MainWindowTest, StartsAsANarrowStripWithTheCaptureButtonsOnly) {
    EXPECT_TRUE(form->btnCaptureScreen->isVisible());
    EXPECT_TRUE(form->btnCaptureWindow->isVisible());
    EXPECT_TRUE(form->btnRollForm->isVisible());
    EXPECT_TRUE(form->menuBar()->isVisible());
    EXPECT_FALSE(form->clbHToolbar->isVisible());
    EXPECT_FALSE(form->clbVToolbar->isVisible());
    EXPECT_FALSE(form->pnlBackground->isVisible());

    // Both capture buttons fit with the same margin on either side.
    const int rightEdge = form->btnCaptureWindow->geometry().right() + 1;
    EXPECT_EQ(form->btnCaptureScreen->geometry(), QRect(8, 8, 193, 49));
    // QRect::right() is x + width - 1, hence the 1 added above. The margin on the right must equal
    // the Screen button's x of 8: a right edge at 400 would ask for a minimum width of 408.
    EXPECT_EQ(form->minimumWidth(), rightEdge + form->btnCaptureScreen->x());
    EXPECT_EQ(form->width(), form->minimumWidth());
    // 100 is less than the Screen button alone needs, so the minimum width must win.
    form->resize(100, form->height());
    EXPECT_EQ(form->width(), form->minimumWidth());
    EXPECT_EQ(form->centralWidget()->height(), 80) << "rolled up to the bottom of the roll bar";
    EXPECT_EQ(form->windowTitle(), "Pelimond Screen Shot");
    EXPECT_TRUE(form->btnSelect->text().isEmpty());
    EXPECT_TRUE(form->btnRollForm->text().isEmpty());
    EXPECT_EQ(form->btnCaptureScreen->text(), "&Screen");
}

TEST_F(MainWindowTest, MenusReadAsDesigned) {
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), "&Capture");
    EXPECT_EQ(menus[1]->text(), "&Image");
    EXPECT_EQ(menus[2]->text(), "&View");
    EXPECT_EQ(menus[3]->text(), "&Help");
    // The key names after the tabs are plain text in the menu;
    // ActionsCarryTheirShortcutsAndCategories checks some of the real key sequences.
    EXPECT_EQ(MenuTexts(form->mnuCapture),
              QStringList({"&Screen\t\t\tPrintScreen", "&Window...\t\tShift+PrintScreen", "-",
                           "&Hide To System Tray\tEsc", "E&xit"}));
    EXPECT_EQ(MenuTexts(form->mnuImage),
              QStringList({"&Select tool\tS", "&Draw tool\tD", "-", "&Undo\tCtrl+Z", "-",
                           "&Copy Image/Selection\tCtrl+C", "C&rop Selection\tCtrl+R", "-",
                           "&Save Image...\tCtrl+S", "Send Via E&mail\tCtrl+M",
                           "Open in &External Editor\tCtrl+E"}));
    EXPECT_EQ(MenuTexts(form->mnuView), QStringList({"&Toggle Show/Hide Image\tCtrl+T"}));
    EXPECT_EQ(MenuTexts(form->mnuHelp),
              QStringList({"&Help\tF1", "-", "Check for &Updates", "&Contact Technical Support",
                           "Pelimond Software &Website", "-", "&About"}));
    EXPECT_EQ(form->mniHelpWebsite->text(), "&Contact Technical Support");
}

TEST_F(MainWindowTest, ActionsCarryTheirShortcutsAndCategories) {
    EXPECT_EQ(form->actSaveScreenShot->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(form->actSelect->shortcut(), QKeySequence(Qt::Key_S));
    EXPECT_EQ(form->actDraw->shortcut(), QKeySequence(Qt::Key_D));
    // Looks for Escape among the shortcuts, so the action may have others too.
    EXPECT_TRUE(form->actHideToTray->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    EXPECT_EQ(form->actRollForm->property("category").toString(), "View");
    EXPECT_EQ(form->actExit->property("category").toString(), "Capture");
    // The tool tip is the menu text without its mnemonic mark, tab and key name.
    EXPECT_EQ(form->btnCopy->toolTip(), "Copy Image/Selection");
    EXPECT_EQ(form->btnSaveScreenShot->toolTip(), "Save Image...");
    EXPECT_TRUE(form->btnUndo->toolTip().isEmpty());
    EXPECT_TRUE(form->btnCaptureScreen->toolTip().isEmpty());
    for (QAction* action : form->actions()) {
        if (action->property("category") == "Image") {
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, ToolKeysAndShift) {
    ShowPictureArea();
    // Fetched once, after the picture is shown, so that the press and the release of Shift reach
    // the same widget.
    QWidget* focus = Focus();
    QTest::keyClick(focus, Qt::Key_D);
    EXPECT_EQ(form->Document().ChosenTool(), kDrawTool);
    EXPECT_TRUE(form->actDraw->isChecked());
    EXPECT_TRUE(form->btnDraw->isChecked());
    QTest::keyClick(focus, Qt::Key_S);
    EXPECT_EQ(form->Document().ChosenTool(), kSelectTool);

    // A press without a release keeps Shift down during the checks that follow.
    QTest::keyPress(focus, Qt::Key_Shift);
    EXPECT_TRUE(form->actDraw->isChecked()) << "Shift shows the other tool";
    EXPECT_TRUE(form->Bevel1->isVisible()) << "and its pickers";
    EXPECT_EQ(form->PictureView()->cursor().shape(), Qt::ArrowCursor);
    QTest::keyRelease(focus, Qt::Key_Shift);
    EXPECT_TRUE(form->actSelect->isChecked());
    EXPECT_FALSE(form->Bevel1->isVisible());
    EXPECT_EQ(form->PictureView()->cursor().shape(), Qt::CrossCursor);
    // Shift only lends the other tool: the chosen one is still Select after the release.
    EXPECT_EQ(form->Document().ChosenTool(), kSelectTool);
}

TEST_F(MainWindowTest, CtrlTabTogglesTheToolButNotTabOrCtrlShiftTab) {
    ShowPictureArea();
    QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->Document().ChosenTool(), kDrawTool);
    // Tab and Ctrl+Shift+Tab are tried while Draw is chosen, so a wrong toggle by either would
    // show at once as Select.
    QTest::keyClick(Focus(), Qt::Key_Tab);
    EXPECT_EQ(form->Document().ChosenTool(), kDrawTool);
    // Qt reports Tab with Shift as Key_Backtab, so that is the key to send.
    QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->Document().ChosenTool(), kDrawTool);
    QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->Document().ChosenTool(), kSelectTool);
}

TEST_F(MainWindowTest, EditingCommandsFollowTheRollStateAndSelection) {
    for (QAction* a : {form->actCopy, form->actCrop, form->actUndo, form->actRollForm,
                       form->actSelect, form->actSaveScreenShot})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString() << " before the first shot";
    ShowPictureArea();
    EXPECT_TRUE(form->actCopy->isEnabled());
    EXPECT_TRUE(form->actRollForm->isEnabled());
    EXPECT_FALSE(form->actCrop->isEnabled()) << "no selection yet";
    // Writing the rectangle straight into the state tells nobody, so the commands have to be
    // refreshed by hand. ClearSelection below needs no such call.
    form->Document().State().SelectionRect = Rect{1, 1, 5, 5};
    form->UpdateCommandState();
    EXPECT_TRUE(form->actCrop->isEnabled());
    EXPECT_TRUE(form->btnCrop->isEnabled());
    EXPECT_TRUE(form->mniImageCrop->isEnabled());
    form->Document().ClearSelection();
    EXPECT_FALSE(form->actCrop->isEnabled());

    // With a selection in place, only the rolled-up state can be what disables Crop.
    form->Document().State().SelectionRect = Rect{1, 1, 5, 5};
    form->rollUp().setImageShown(false, false);
    for (QAction* a : {form->actCopy, form->actCrop, form->actUndo})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString() << " while rolled up";
    // Rolling stays possible, as this command is what brings the picture back.
    EXPECT_TRUE(form->actRollForm->isEnabled());
}

}  // namespace

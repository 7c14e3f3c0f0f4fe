/*
 * Tests the help, web site, contact, About and update commands on a real main window, with a
 * FakeShell that records what would be opened. Commands that show a modal window do not return
 * until it closes, so a test first arms WhenModalAppears or AnswerMessageBox and then runs the
 * command; the timer ticks in the window's own event loop and acts on it there. The update check
 * runs once through the menu action with the build's address, and then row by row against a local
 * HTTP server that supplies the reply.
 */
#include "DisplayTestMain.h"
#include "MainWindowUnderTest.h"
#include "TestHttpServer.h"
#include "platform/FakeShell.h"
#include "platform/ModuleDirectory.h"
#include "services/AboutBox.h"
#include "services/MessageBoxes.h"
#include "services/UpdateCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace {

using namespace std::chrono_literals;

// Longer than the 10s handed to UpdateCheck below, so a box that comes up only at the end of that
// time is still answered.
constexpr auto kModalTimeout = 20s;

// Runs `act` on the first modal window that shows up while the caller runs a command
// that waits on it. Gives up after the time-out, so a missing window fails the test
// instead of hanging it.
void WhenModalAppears(std::function<void(QWidget*)> act) {
    // On the heap, because this function returns before the window appears; whichever branch ends
    // the polling also deletes the timer.
    auto* poll = new QTimer;
    const auto deadline = std::chrono::steady_clock::now() + kModalTimeout;
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            poll->deleteLater();
            // Stopped before act runs, since act may spin the event loop itself, as the wait in
            // the About box test does. Another tick would find the same window and call act a
            // second time.
            poll->stop();
            act(modal);
        } else if (std::chrono::steady_clock::now() > deadline) {
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    poll->start(20);
}

// Serves both as the record of a box and as the expected value in a BoxRow. Its defaults, with no
// text and no buttons, match none of the expected boxes, so a box that never came up fails the
// comparison.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Answers the next message box with the given button, recording what it showed.
void AnswerMessageBox(ShownBox& shown, QMessageBox::StandardButton answer) {
    WhenModalAppears([&shown, answer](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << "not a message box: " << modal->metaObject()->className();
        // Copied before the click, which closes the box. The caller's ShownBox is held by
        // reference and must live until the command returns, and the box must have the button
        // asked for, as button() gives null otherwise.
        shown = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->button(answer)->click();
    });
}

class ServicesCommandsTest : public testing::Test, protected MainWindowUnderTest {
protected:
    void SetUp() override {
        // The fake goes in before the window is made, so that it is in place for whatever the
        // window does. Ownership passes to UseShell; the fixture keeps only a plain pointer for
        // reading the record.
        shell = &UseShell(std::make_unique<FakeShell>());
        MakeWindow();
        ASSERT_TRUE(ShowActiveWindow());
    }

    FakeShell* shell = nullptr;
};

TEST_F(ServicesCommandsTest, F1OpensTheHelpFileBesideTheExecutableWhateverTheCurrentFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    // With / as the current folder, a path built relative to it would miss the executable's
    // folder. The old folder is restored before the first check, and the expected path is worked
    // out from /proc/self/exe, independently of ModuleDirectory.
    std::filesystem::current_path("/");
    QTest::keyClick(form.get(), Qt::Key_F1);
    std::filesystem::current_path(before);
    const std::string expected =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() +
        "/Pelimond Screen Shot.chm";
    EXPECT_EQ(ModuleDirectory() + "/Pelimond Screen Shot.chm", expected);
    EXPECT_EQ(shell->Opened(), std::vector<std::string>{expected});
}

TEST_F(ServicesCommandsTest, WebSiteAndContactOpenTheBuildsAddresses) {
    form->actWebsite->trigger();
    form->actContact->trigger();
    // The comparison covers order and number as well. The mail address must be a string literal
    // for the compiler to join it to "mailto:".
    EXPECT_EQ(shell->Opened(), (std::vector<std::string>{PMDS_WEBSITE_ADDRESS,
                                                         "mailto:" PMDS_SUPPORT_MAIL_ADDRESS}));
}

TEST_F(ServicesCommandsTest, AboutBoxShowsVersionAndLinksAndEscClosesIt) {
    bool inspected = false;
    WhenModalAppears([&](QWidget* modal) {
        auto* about = qobject_cast<AboutBox*>(modal);
        ASSERT_NE(about, nullptr);
        inspected = true;
        EXPECT_EQ(about->windowTitle(), "About Pelimond Screen Shot");
        EXPECT_EQ(about->programName->text(), "Pelimond Screen Shot");
        EXPECT_EQ(about->version->text(), "2.01");
        EXPECT_EQ(about->webLink->text(), PMDS_WEBSITE_ADDRESS);
        EXPECT_EQ(about->mailLink->text(), PMDS_SUPPORT_MAIL_ADDRESS);
        EXPECT_EQ(about->closeButton->text(), "&Close");
        EXPECT_EQ(about->size(), QSize(386, 218));
        EXPECT_EQ(about->webLink->cursor().shape(), Qt::PointingHandCursor);
        // Centred over the main window (the window manager's frame aside), once the window
        // manager has placed the box: the box can come up before its place is known.
        const auto offset = [&] {
            return about->frameGeometry().center() - form->frameGeometry().center();
        };
        // The offset is measured afresh on each poll. The limit is on the sum of both distances:
        // 25 across and 15 down still pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return offset().manhattanLength() <= 40; }))
            << offset().x() << "," << offset().y();

        // Neither link closes the box, so both clicks and the key reach the same window, and the
        // web site is recorded before the mail.
        QTest::mouseClick(about->webLink, Qt::LeftButton);
        QTest::mouseClick(about->mailLink, Qt::LeftButton);
        QTest::keyClick(about, Qt::Key_Escape);
    });
    form->actAboutExecute();  // returns when the box is closed
    EXPECT_TRUE(inspected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The mail link starts the same mail as the contact command.
    form->actContact->trigger();
    const auto opened = shell->Opened();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], PMDS_WEBSITE_ADDRESS);
    EXPECT_EQ(opened[1], "mailto:" PMDS_SUPPORT_MAIL_ADDRESS);
    EXPECT_EQ(opened[2], opened[1]);
}

TEST_F(ServicesCommandsTest, CloseButtonClosesTheAboutBox) {
    WhenModalAppears([](QWidget* modal) {
        QTest::mouseClick(qobject_cast<AboutBox*>(modal)->closeButton, Qt::LeftButton);
    });
    // Getting past this call already shows that the button ended the modal loop.
    form->actAboutExecute();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The build's own address lies under the reserved .example domain, which no name server
// resolves: the program's check ends with the connection message.
TEST_F(ServicesCommandsTest, UpdateCommandReportsTheFailedConnectionInAnErrorBox) {
    ShownBox shown;
    AnswerMessageBox(shown, QMessageBox::Ok);
    form->actUpdate->trigger();
    EXPECT_EQ(shown.title, "Error");
    EXPECT_EQ(shown.text, "Checking for update failed. Check your internet connection.");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, QMessageBox::Ok);
}

struct BoxRow {
    const char* name;
    std::string reply;
    QMessageBox::StandardButton answer;
    ShownBox box;
    std::vector<std::string> opened;
};

class UpdateBoxTest : public ServicesCommandsTest, public testing::WithParamInterface<BoxRow> {};

TEST_P(UpdateBoxTest, RealMessageBoxShowsTheOutcome) {
    TestHttpServer server([](TestHttpServer::Connection& connection) {
        connection.Send(TestHttpServer::Response(200, GetParam().reply));
    });
    // The check is built here instead of going through the menu action, so that it can be pointed
    // at the local server. The boxes are real, and the shell is still the fake.
    UpdateCheck check(server.BaseAddress(), 10s);
    QtMessageBoxes boxes(form.get());
    ShownBox shown;
    AnswerMessageBox(shown, GetParam().answer);
    check.Run(boxes, *shell);
    EXPECT_EQ(shown.title, GetParam().box.title);
    EXPECT_EQ(shown.text, GetParam().box.text);
    EXPECT_EQ(shown.icon, GetParam().box.icon);
    EXPECT_EQ(shown.buttons, GetParam().box.buttons);
    EXPECT_EQ(shell->Opened(), GetParam().opened);
}

const char kQuestion[] = "There is a new version on the internet. Do you want to download it now?";

// A reply of "-" means the version is current, and an address leads to the question; Yes opens
// that address as it was sent, No opens nothing. The reply is not trimmed: "-\n" counts as a bad
// one. Its message leaves out the advice about the connection, since a reply did arrive.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateBoxTest,
    testing::Values(
        BoxRow{"Current",
               "-",
               QMessageBox::Ok,
               {"Information", "You have the current version.", QMessageBox::Information,
                QMessageBox::Ok},
               {}},
        BoxRow{"NewVersionYes",
               "http://dl.example.org/pmds",
               QMessageBox::Yes,
               {"Confirm", kQuestion, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
               {"http://dl.example.org/pmds"}},
        BoxRow{"NewVersionNo",
               "http://dl.example.org/pmds",
               QMessageBox::No,
               {"Confirm", kQuestion, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
               {}},
        BoxRow{"BadReply",
               "-\n",
               QMessageBox::Ok,
               {"Error", "Checking for update failed.", QMessageBox::Critical, QMessageBox::Ok},
               {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "picture/fullscreenviewer.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "system/convert.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <optional>

namespace {

// The offscreen screen is 800 x 800 pixels at 96 dots per inch: 15 twips a
// pixel, 12000 x 12000 twips.
constexpr float PaneW = 6000;
// With PaneW this makes a pane of 400 x 300 pixels at 15 twips each. The expected overhangs below
// follow from it: a picture of 7500 x 3000 twips is 1500 too wide and 1500 less tall.
constexpr float PaneH = 4500;

// RGB32 has no alpha, so the fill covers every pixel opaquely. Tests that must tell one picture
// from another give them different sizes or colours, because they compare the images by content.
QImage solidPicture(int w, int h, Qt::GlobalColor colour = Qt::darkRed)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The main window with a pane of known size and a scripted clipboard.
struct Program {
    // Has to stay the first member: members are initialised in the order they are declared, and
    // the two references and the window pointer below are all taken from it.
    testing::TestContext t;
    state::ProgramState &state = t.context.state;
    testing::FakePlatform &clipboard = t.platform;
    app::MainWindow *mainWindow = t.mainWindow();

    // Sets the pane's size and nothing more. Tests that need the bars to have a range call
    // resetScrollBars() themselves once the picture is in place.
    Program()
    {
        testing::controls(mainWindow).pane.setWidthTwips(PaneW);
        testing::controls(mainWindow).pane.setHeightTwips(PaneH);
    }

    // Looks the window up anew on each call and gives null when no viewer is open, which is how
    // the tests see that it has closed. A reference taken from it must not be used after the
    // viewer has gone.
    [[nodiscard]] picture::FullScreenViewer *viewer() const
    {
        return qobject_cast<picture::FullScreenViewer *>(
            t.context.registry.existing(state::WindowId::FullScreenViewer));
    }

    // Presses "查看剪贴板" with this on the clipboard.
    void viewClipboard(const QImage &picture, const QString &text)
    {
        // Both values are put in place before the command runs, since showClipboard() reads the
        // clipboard during the call. A null image stands for no picture, an empty string for no
        // text.
        clipboard.clipboardPicture = picture;
        clipboard.clipboardString = text;
        mainWindow->showClipboard();
    }

    void closeViewer()
    {
        if (picture::FullScreenViewer *shown = viewer())
            shown->close();
        QTRY_VERIFY(!viewer());
    }
};

// isHidden() tells the widget's own state, whatever its window's, so this can be asked before the
// window is exposed. All three controls have to agree.
bool inTextMode(const picture::FullScreenViewer &v)
{
    return !testing::controls(v).textBox.isHidden() && testing::controls(v).picture.isHidden() &&
           !testing::controls(v).exitButton.isHidden();
}

// The reverse of inTextMode() for each control, but not its plain negation: a window showing both
// the text box and the picture is in neither mode and fails both checks.
bool inPictureMode(const picture::FullScreenViewer &v)
{
    return testing::controls(v).textBox.isHidden() && !testing::controls(v).picture.isHidden() &&
           testing::controls(v).exitButton.isHidden();
}

} // namespace

// Qt Test runs each private slot as a test, once for every row of the _data slot of the same name.
// Tests that need a window build their own Program, so no viewer, setting or clipboard content
// passes from one row to the next; resizeFormulas() needs none and calls the layout function
// directly.
class FullScreenViewerTest : public QObject {
    Q_OBJECT
private slots:
    void clipboardTextThatOpensTheViewer_data()
    {
        // The rows fit one rule: with the spaces at the ends put aside, at least two characters
        // must be left. "   a  " leaves one and opens nothing, while "\r\n" counts as two, "\n" as
        // one, and the tab in "\ta" counts as a character.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no text") << "" << false;
        QTest::newRow("one character") << "a" << false;
        QTest::newRow("one character with spaces") << "   a  " << false;
        QTest::newRow("spaces only") << "     " << false;
        QTest::newRow("two letters") << "ab" << true;
        QTest::newRow("two Chinese characters") << QStringLiteral("你好") << true;
        QTest::newRow("two letters with spaces") << " a b " << true;
        QTest::newRow("a line break alone") << "\r\n" << true;
        QTest::newRow("a line break with spaces") << "  \r\n " << true;
        QTest::newRow("a line feed alone") << "\n" << false;
        QTest::newRow("a tab is no space") << "\ta" << true;
    }
    void clipboardTextThatOpensTheViewer()
    {
        QFETCH(QString, text);
        QFETCH(bool, opens);
        // The rule is asked on its own first and then through the command with the same text, so
        // the two cannot drift apart unnoticed.
        QCOMPARE(picture::clipboardTextOpensViewer(text), opens);
        Program p;
        p.viewClipboard(QImage(), text);
        QCOMPARE(p.viewer() != nullptr, opens);
        // In the rows that open nothing viewer() is null and must not be dereferenced.
        if (opens) {
            QVERIFY(p.viewer()->isVisible());
            QVERIFY(inTextMode(*p.viewer()));
        }
    }

    // The clipboard is asked once what it offers, under the busy cursor, and
    // then only for that; an owner that does not answer ends in a message.
    void clipboardIsAskedOnceThenOnlyForWhatItOffers_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("prompts");
        const QString offer = QStringLiteral("clipboardOffer");
        const QString image = QStringLiteral("clipboardImage");
        const QString text = QStringLiteral("clipboardText");
        // With no text on offer the text is not read at all, and no viewer opens to read it a
        // second time.
        QTest::newRow("a picture") << true << "" << true << QStringList{offer, image} << QStringList{};
        // The viewer reads the text again when it loads.
        QTest::newRow("a text") << false << "ab" << true << QStringList{offer, text, text} << QStringList{};
        // The order matters as well as the number: the picture is taken first, then the text to
        // decide whether a viewer opens, then the text once more by the viewer itself.
        QTest::newRow("both") << true << "ab" << true << QStringList{offer, image, text, text} << QStringList{};
        QTest::newRow("nothing") << false << "" << true << QStringList{offer} << QStringList{};
        // Both a picture and a text are set here, yet neither may be asked for once the offer has
        // gone unanswered.
        QTest::newRow("an owner that does not answer")
            << true << "ab" << false << QStringList{offer} << QStringList{QStringLiteral("剪贴板没有响应,请稍后再试!")};
    }
    // Runs the command once and compares the fake clipboard's record of calls, the cursor during
    // and after, the messages, and what the pane and the viewer show at the end.
    void clipboardIsAskedOnceThenOnlyForWhatItOffers()
    {
        QFETCH(bool, picture);
        QFETCH(QString, text);
        QFETCH(bool, answers);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, prompts);
        Program p;
        // Differs from the clipboard's picture in size and colour, so the last branch can tell a
        // pane left alone from one that was replaced or cleared.
        const QImage shownBefore = solidPicture(30, 20, Qt::green);
        testing::controls(p.mainWindow).picture.setPicture(shownBefore);
        p.clipboard.clipboardAnswers = answers;
        // Stays empty when no message comes and is emptied again when one comes without an
        // override cursor. The check on it therefore says only that no message was shown under a
        // busy cursor; that a message came at all is proved by the prompts.
        std::optional<Qt::CursorShape> cursorWithMessage;
        p.t.boxes.whileShown = [&](const testing::ScriptedMessageBoxes::Shown &) {
            const QCursor *cursor = QApplication::overrideCursor();
            cursorWithMessage = cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
        };
        const QImage fromClipboard = solidPicture(60, 50, Qt::darkBlue);
        p.viewClipboard(picture ? fromClipboard : QImage(), text);
        QCOMPARE(p.clipboard.calls, calls);
        // The fake notes the cursor at the moment it is asked for its offer, because by the time
        // the command returns the busy cursor is gone.
        QCOMPARE(p.clipboard.cursorWhileOffered, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        // Override cursors are stacked, and null means an empty stack. A missing restore on either
        // path, answered or not, would leave the program under the busy cursor and fail here.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(p.t.boxes.prompts(), prompts);
        QCOMPARE(cursorWithMessage, std::nullopt);
        if (answers) {
            // An answering clipboard without a picture empties the pane, so the green picture must
            // be gone in the "a text" and "nothing" rows too.
            QCOMPARE(testing::controls(p.mainWindow).picture.picture(), picture ? fromClipboard : QImage());
            // Enough as a condition here, since the rows hold either no text or "ab", which is
            // long enough to open the viewer.
            QCOMPARE(p.viewer() != nullptr, !text.isEmpty());
        } else {
            // Index 0 exists: the comparison of prompts above has already ended the test if no
            // message was shown.
            QCOMPARE(p.t.boxes.shown[0].buttons, widgets::mb::OkOnly);
            QCOMPARE(testing::controls(p.mainWindow).picture.picture(), shownBefore);
            QVERIFY(!p.viewer());
        }
    }

    // Both rows expect the same result. The fitting setting must have no effect on a picture that
    // comes from the clipboard, even one wider than the pane.
    void clipboardPictureWithoutTextIsLaidOutInThePane_data()
    {
        QTest::addColumn<bool>("fitLargePictures");
        QTest::newRow("fitting off") << false;
        QTest::newRow("fitting on: still not fitted") << true;
    }
    void clipboardPictureWithoutTextIsLaidOutInThePane()
    {
        QFETCH(bool, fitLargePictures);
        Program p;
        p.state.settings.fitLargePictures = fitLargePictures;
        app::MainWindow &f = *p.mainWindow;
        // A picture panned earlier: the clipboard's comes back to the corner.
        testing::controls(f).picture.setPicture(solidPicture(900, 900));
        // Gives the bars their range before they are moved: 900 pixels are 13500 twips, so the
        // maxima are 7500 and 9000 and the values 400 and 80 are both within reach.
        f.resetScrollBars();
        testing::controls(f).horizontalBar.setValue(400);
        testing::controls(f).verticalBar.setValue(80);

        const QImage picture = solidPicture(500, 200);
        p.viewClipboard(picture, QString());

        QVERIFY(!p.viewer());
        QCOMPARE(testing::controls(f).picture.picture(), picture);
        // 500 x 200 pixels are 7500 x 3000 twips: 1500 wider than the pane, 1500 less tall.
        QCOMPARE(testing::controls(f).picture.widthTwips(), 7500.f);
        QCOMPARE(testing::controls(f).picture.heightTwips(), 3000.f);
        QCOMPARE(testing::controls(f).picture.leftTwips(), 0.f);
        QCOMPARE(testing::controls(f).picture.topTwips(), 0.f);
        // The bars go back to 0 together with the picture. A value left at 400 beside a picture at
        // the corner would make the next scroll jump.
        QCOMPARE(testing::controls(f).horizontalBar.value(), 0);
        QCOMPARE(testing::controls(f).verticalBar.value(), 0);
        QCOMPARE(testing::controls(f).horizontalBar.maximumTwips(), 1500);
        // The maximum is the picture's height less the pane's, 3000 - 4500, and is kept even
        // though negative. The sign decides whether the bar shows, so this one is hidden while the
        // horizontal bar with 1500 is visible.
        QCOMPARE(testing::controls(f).verticalBar.maximumTwips(), -1500);
        QVERIFY(!testing::controls(f).horizontalBar.isHidden());
        QVERIFY(testing::controls(f).verticalBar.isHidden());
        QVERIFY(!testing::controls(f).picture.isStretched());
    }

    // The command replaces only the image. At its own size a picture of 40 x 30 pixels would make
    // the control 600 x 450 twips; stretched, the control has to keep its 3000 x 2000.
    void clipboardCommandLeavesStretchAndVisibilityAlone()
    {
        Program p;
        app::MainWindow &f = *p.mainWindow;
        testing::controls(f).picture.setPicture(solidPicture(900, 900));
        testing::controls(f).picture.setStretched(true);
        testing::controls(f).picture.setWidthTwips(3000);
        testing::controls(f).picture.setHeightTwips(2000);
        testing::controls(f).picture.setVisible(false);
        p.viewClipboard(solidPicture(40, 30), QString());
        // Stretched into the control's current size, and still hidden.
        QVERIFY(testing::controls(f).picture.isStretched());
        QVERIFY(testing::controls(f).picture.isHidden());
        QCOMPARE(testing::controls(f).picture.widthTwips(), 3000.f);
        QCOMPARE(testing::controls(f).picture.heightTwips(), 2000.f);
        QCOMPARE(testing::controls(f).picture.picture().size(), QSize(40, 30));
    }

    // Without a picture the control shrinks to nothing, so the overhang is negative both ways and
    // both bars hide. The text then opens the viewer, with showPicture left false.
    void twoLettersWithoutPictureClearThePaneAndShowTheText()
    {
        Program p;
        app::MainWindow &f = *p.mainWindow;
        testing::controls(f).picture.setPicture(solidPicture(300, 300));
        p.viewClipboard(QImage(), QStringLiteral("ab"));

        QVERIFY(testing::controls(f).picture.picture().isNull());
        QCOMPARE(testing::controls(f).picture.widthTwips(), 0.f);
        QCOMPARE(testing::controls(f).picture.heightTwips(), 0.f);
        QVERIFY(testing::controls(f).horizontalBar.isHidden());
        QVERIFY(testing::controls(f).verticalBar.isHidden());
        picture::FullScreenViewer *v = p.viewer();
        QVERIFY(v);
        QVERIFY(v->isVisible());
        QVERIFY(inTextMode(*v));
        QCOMPARE(testing::controls(v).textBox.toPlainText(), QStringLiteral("ab"));
        QCOMPARE(p.state.fullScreenViewer.showPicture, false);
    }

    void textIsShownAsItIs_data()
    {
        // Spaces at the ends count for nothing when deciding whether the viewer opens, but they
        // must not be cut from the text shown. The empty line has to survive, and the 5000
        // characters must come back as a single line.
        QTest::addColumn<QString>("text");
        QTest::newRow("leading spaces") << "    缩进的一行";
        QTest::newRow("spaces at both ends") << "  ab  ";
        QTest::newRow("several lines") << "第一行\n  第二行\n\n第四行";
        QTest::newRow("a long line") << QString(5000, QLatin1Char('x'));
    }
    void textIsShownAsItIs()
    {
        QFETCH(QString, text);
        Program p;
        p.viewClipboard(QImage(), text);
        QVERIFY(p.viewer());
        QCOMPARE(testing::controls(p.viewer()).textBox.toPlainText(), text);
    }

    // Fixes the look and behaviour of the viewer's controls in text mode. Without wrapping, long
    // lines are reached with the horizontal bar, and both bars stay in place whatever the length
    // of the text.
    void textBoxAsDesigned()
    {
        Program p;
        p.viewClipboard(QImage(), QStringLiteral("ab"));
        picture::FullScreenViewer &v = *p.viewer();
        QCOMPARE(testing::controls(v).textBox.lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(testing::controls(v).textBox.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(testing::controls(v).textBox.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!testing::controls(v).textBox.isReadOnly());
        // Typing goes into the text, not to the button.
        QCOMPARE(v.focusWidget(), static_cast<QWidget *>(&testing::controls(v).textBox));
        QCOMPARE(testing::controls(v).textBox.accessibleName(), QStringLiteral("剪贴板文本"));
        QCOMPARE(testing::controls(v).picture.accessibleName(), QStringLiteral("全屏图片"));
        QCOMPARE(testing::controls(v).exitButton.text(), QStringLiteral("退出"));
        QCOMPARE(testing::controls(v).exitButton.accessibleName(), QStringLiteral("退出"));
        QCOMPARE(testing::controls(v).exitButton.palette().color(QPalette::Button), QColor(0x80, 0x80, 0x80));
        // 972 x 372 twips are 64.8 x 24.8 pixels. The sizes are kept in twips and come back
        // unrounded, so the comparison is exact although no widget can be that size in pixels.
        QCOMPARE(testing::controls(v).exitButton.widthTwips(), 972.f);
        QCOMPARE(testing::controls(v).exitButton.heightTwips(), 372.f);
    }

    void viewerIsABorderlessWindowCoveringTheScreen()
    {
        Program p;
        p.viewClipboard(QImage(), QStringLiteral("ab"));
        picture::FullScreenViewer &v = *p.viewer();
        QCOMPARE(v.windowTitle(), QStringLiteral("查看剪贴板"));
        QVERIFY(v.isWindow());
        QVERIFY(v.windowFlags() & Qt::FramelessWindowHint);
        // Qt sets WA_QuitOnClose by itself only on windows of type Qt::Window. A tool window needs
        // it set explicitly, so the last check of this test guards against losing it.
        QCOMPARE(v.windowType(), Qt::Tool);
        QVERIFY(v.windowState() & Qt::WindowMaximized);
        QCOMPARE(v.geometry(), v.screen()->availableGeometry());
        // It keeps the program running after the main window has gone.
        QVERIFY(v.testAttribute(Qt::WA_QuitOnClose));
    }

    // Goes through real mouse events, unlike the tests below that call onPictureMousePressed()
    // directly, and so also covers the way from the picture control to that handler.
    void rightButtonOpensThePictureFullScreen_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("opens");
        QTest::newRow("left") << Qt::LeftButton << false;
        QTest::newRow("middle") << Qt::MiddleButton << false;
        QTest::newRow("right") << Qt::RightButton << true;
    }
    void rightButtonOpensThePictureFullScreen()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, opens);
        Program p;
        app::MainWindow &f = *p.mainWindow;
        testing::controls(f).picture.setPicture(solidPicture(120, 80));
        f.resetScrollBars();
        testing::controls(f).picture.setVisible(true);
        // The picture is made visible and the window exposed before the events are sent. The point
        // 10, 10 lies inside the picture of 120 x 80 pixels.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mousePress(&testing::controls(f).picture, button, {}, QPoint(10, 10));
        QTest::mouseRelease(&testing::controls(f).picture, button, {}, QPoint(10, 10));
        QCOMPARE(p.viewer() != nullptr, opens);
        // A left or middle press must leave the flag alone too, or the next clipboard view would
        // open on the picture instead of the text.
        QCOMPARE(p.state.fullScreenViewer.showPicture, opens ? true : false);
        if (opens)
            QVERIFY(inPictureMode(*p.viewer()));
    }

    // The full-screen view lasts until it closes, whichever way it is
    // closed; the next clipboard view shows the clipboard's text again.
    void closingTheFullScreenViewEndsPictureMode_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on the picture") << "click";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("closed by the window manager") << "close";
        QTest::newRow("right button while the text was shown, then 退出") << "exit from text";
    }
    void closingTheFullScreenViewEndsPictureMode()
    {
        QFETCH(QString, how);
        Program p;
        app::MainWindow &f = *p.mainWindow;
        testing::controls(f).picture.setPicture(solidPicture(120, 80));
        // Here the viewer is already open on the text when the picture is asked for. The flag
        // turns true while the window stays in text mode, which is why the two are checked
        // separately.
        if (how == "exit from text") {
            p.viewClipboard(solidPicture(120, 80), QStringLiteral("first"));
            f.onPictureMousePressed(2);
            QVERIFY(inTextMode(*p.viewer()));
        } else {
            f.onPictureMousePressed(2);
            QVERIFY(inPictureMode(*p.viewer()));
        }
        QCOMPARE(p.state.fullScreenViewer.showPicture, true);
        picture::FullScreenViewer &v = *p.viewer();
        // The viewer has to be on screen before it is sent clicks and keys; the reference above is
        // good only until it closes.
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        if (how == "click")
            QTest::mouseClick(&testing::controls(v).picture, Qt::LeftButton, {}, QPoint(10, 10));
        else if (how == "esc")
            QTest::keyClick(&v, Qt::Key_Escape);
        else if (how == "close")
            v.close();
        else
            QTest::mouseClick(&testing::controls(v).exitButton, Qt::LeftButton);
        // Closing may finish only after control returns to the event loop, so this polls until the
        // registry has no viewer left. From here on v refers to a window that is gone and is not
        // touched again.
        QTRY_VERIFY(!p.viewer());
        QCOMPARE(p.state.fullScreenViewer.showPicture, false);

        const QImage fromClipboard = solidPicture(60, 50, Qt::darkBlue);
        // The proof that the mode really ended: were showPicture still true, this view would come
        // up in picture mode and hide the text.
        p.viewClipboard(fromClipboard, QStringLiteral("ab"));
        QVERIFY(inTextMode(*p.viewer()));
        QCOMPARE(testing::controls(p.viewer()).textBox.toPlainText(), QStringLiteral("ab"));
        QCOMPARE(testing::controls(f).picture.picture(), fromClipboard);
    }

    void openingAgainWhileOpenKeepsTheLoadedMode()
    {
        Program p;
        p.viewClipboard(QImage(), QStringLiteral("ab"));
        // A QPointer turns null when its window is destroyed. Comparing with it shows that the
        // same window is still there, not a new one that happens to have the same address.
        QPointer<picture::FullScreenViewer> first = p.viewer();
        p.mainWindow->onPictureMousePressed(2);
        QCOMPARE(p.viewer(), first.data());
        QVERIFY(inTextMode(*first));
        QCOMPARE(testing::controls(first).textBox.toPlainText(), QStringLiteral("ab"));
    }

    // The size comes from the image, not from the control in the pane: 120 x 80 pixels at 15 twips
    // are 1800 x 1200, although the pane shows the picture stretched to 60 x 40 twips.
    void pictureModeShowsThePictureAtItsOwnSizeOnBlack()
    {
        Program p;
        app::MainWindow &f = *p.mainWindow;
        const QImage shown = solidPicture(120, 80, Qt::yellow);
        testing::controls(f).picture.setPicture(shown);
        // Shown fitted in the pane, full screen at its own size.
        testing::controls(f).picture.setStretched(true);
        testing::controls(f).picture.setWidthTwips(60);
        testing::controls(f).picture.setHeightTwips(40);
        f.onPictureMousePressed(2);
        picture::FullScreenViewer &v = *p.viewer();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(testing::controls(v).picture.leftTwips(), 0.f);
        QCOMPARE(testing::controls(v).picture.topTwips(), 0.f);
        QCOMPARE(testing::controls(v).picture.widthTwips(), 1800.f);
        QCOMPARE(testing::controls(v).picture.heightTwips(), 1200.f);
        QCOMPARE(testing::controls(v).picture.picture(), shown);
        QCOMPARE(v.palette().color(QPalette::Window), QColor(Qt::black));
        QVERIFY(v.autoFillBackground());
        // Looks at what is painted: 5, 5 falls inside the 120 x 80 picture at the corner, and 200,
        // 150 lies beyond it both ways, where only the window's background can show.
        const QImage screen = v.grab().toImage();
        QCOMPARE(screen.pixelColor(5, 5), QColor(Qt::yellow));
        QCOMPARE(screen.pixelColor(200, 150), QColor(Qt::black));
    }

    // Without a picture the control would have no area and could not be clicked, leaving no button
    // in sight either, since picture mode hides it. It therefore takes the whole window, 800
    // pixels or 12000 twips each way.
    void emptyPictureCoversTheWindowSoThatAClickCloses()
    {
        Program p;
        p.mainWindow->onPictureMousePressed(2);
        picture::FullScreenViewer &v = *p.viewer();
        // The whole screen.
        QCOMPARE(testing::controls(v).picture.widthTwips(), 12000.f);
        QCOMPARE(testing::controls(v).picture.heightTwips(), 12000.f);
        QTest::mouseClick(&testing::controls(v).picture, Qt::LeftButton, {}, QPoint(v.width() / 2, v.height() / 2));
        QTRY_VERIFY(!p.viewer());
    }

    // On a window W x H twips: the text at 100, 100, (W - 300) x (H - 1000);
    // the button's top at H - 800 and its left at W / 2.
    void resizeFormulas_data()
    {
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("h");
        QTest::addColumn<float>("textWidth");
        QTest::addColumn<float>("textHeight");
        QTest::addColumn<float>("buttonTop");
        QTest::addColumn<float>("buttonLeft");
        QTest::newRow("1280 x 800 pixels") << 19200.f << 12000.f << 18900.f << 11000.f << 11200.f << 9600.f;
        QTest::newRow("800 x 600 pixels") << 12000.f << 9000.f << 11700.f << 8000.f << 8200.f << 6000.f;
        // The odd width shows that the halving is not done in whole numbers: 12345 / 2 has to give
        // 6172.5.
        QTest::newRow("odd width") << 12345.f << 6789.f << 12045.f << 5789.f << 5989.f << 6172.5f;
        QTest::newRow("the designed size: the text has no room")
            << 3744.f << 2496.f << 3444.f << 1496.f << 1696.f << 1872.f;
        // Nothing is clamped in the formulas: 200 - 300 gives a width of -100, and 600 - 1000 a
        // height of -400. Callers have to expect negative sizes.
        QTest::newRow("smaller than its margins") << 200.f << 600.f << -100.f << -400.f << -200.f << 100.f;
    }
    void resizeFormulas()
    {
        QFETCH(float, w);
        QFETCH(float, h);
        QFETCH(float, textWidth);
        QFETCH(float, textHeight);
        QFETCH(float, buttonTop);
        QFETCH(float, buttonLeft);
        const picture::ClipboardViewerLayout l = picture::clipboardViewerLayout(w, h);
        QCOMPARE(l.textLeft, 100.f);
        QCOMPARE(l.textTop, 100.f);
        QCOMPARE(l.textWidth, textWidth);
        QCOMPARE(l.textHeight, textHeight);
        QCOMPARE(l.commandTop, buttonTop);
        QCOMPARE(l.commandLeft, buttonLeft);
    }

    // The window's own sizes, in pixels at 15 twips each.
    void resizingTheWindowLaysItOutAgain_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<bool>("pictureMode");
        QTest::addColumn<float>("textWidth");
        QTest::addColumn<float>("textHeight");
        QTest::addColumn<float>("buttonTop");
        QTest::addColumn<float>("buttonLeft");
        // 10500 x 7500 twips.
        QTest::newRow("text mode 700 x 500") << QSize(700, 500) << false << 10200.f << 6500.f << 6700.f << 5250.f;
        // 9615 x 4995 twips.
        QTest::newRow("text mode 641 x 333") << QSize(641, 333) << false << 9315.f << 3995.f << 4195.f << 4807.5f;
        // The same numbers as in the first row: the text box and the button are laid out in
        // picture mode as well, though both are hidden then.
        QTest::newRow("picture mode 700 x 500") << QSize(700, 500) << true << 10200.f << 6500.f << 6700.f << 5250.f;
    }
    void resizingTheWindowLaysItOutAgain()
    {
        QFETCH(QSize, pixels);
        QFETCH(bool, pictureMode);
        QFETCH(float, textWidth);
        QFETCH(float, textHeight);
        QFETCH(float, buttonTop);
        QFETCH(float, buttonLeft);
        Program p;
        if (pictureMode)
            p.mainWindow->onPictureMousePressed(2);
        else
            p.viewClipboard(QImage(), QStringLiteral("ab"));
        picture::FullScreenViewer &v = *p.viewer();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Laid out for the maximised size first: the screen's 12000 twips.
        QCOMPARE(testing::controls(v).textBox.widthTwips(), 11700.f);

        // The viewer opens maximised, so that state is taken off first; otherwise the size asked
        // for on the next line might not hold.
        v.setWindowState(Qt::WindowNoState);
        v.resize(pixels);
        // The resize reaches the window through events, so the first comparison waits. The ones
        // after it do not, which requires a single layout pass to place the text box and the
        // button together.
        QTRY_COMPARE(testing::controls(v).textBox.widthTwips(), textWidth);
        QCOMPARE(testing::controls(v).textBox.leftTwips(), 100.f);
        QCOMPARE(testing::controls(v).textBox.topTwips(), 100.f);
        QCOMPARE(testing::controls(v).textBox.heightTwips(), textHeight);
        QCOMPARE(testing::controls(v).exitButton.topTwips(), buttonTop);
        QCOMPARE(testing::controls(v).exitButton.leftTwips(), buttonLeft);
    }

    void exitButtonClosesAndDropsTheEdits()
    {
        Program p;
        p.viewClipboard(QImage(), QStringLiteral("ab"));
        picture::FullScreenViewer &v = *p.viewer();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Selecting everything makes the typed word replace "ab" instead of being added to it.
        testing::controls(v).textBox.selectAll();
        QTest::keyClicks(&testing::controls(v).textBox, QStringLiteral("edited"));
        QCOMPARE(testing::controls(v).textBox.toPlainText(), QStringLiteral("edited"));
        QTest::mouseClick(&testing::controls(v).exitButton, Qt::LeftButton);
        QTRY_VERIFY(!p.viewer());
        // Leaving must write nothing back: no image is put on the clipboard, and the text there is
        // still the one from before the edit.
        QVERIFY(!p.clipboard.calls.contains(QStringLiteral("setClipboardImage")));
        QCOMPARE(p.clipboard.clipboardString, QStringLiteral("ab"));

        // Opened again, it shows the clipboard afresh.
        p.viewClipboard(QImage(), QStringLiteral("ab"));
        QCOMPARE(testing::controls(p.viewer()).textBox.toPlainText(), QStringLiteral("ab"));
    }

    void clickOnThePictureCloses()
    {
        Program p;
        testing::controls(p.mainWindow).picture.setPicture(solidPicture(120, 80));
        p.mainWindow->onPictureMousePressed(2);
        picture::FullScreenViewer &v = *p.viewer();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // A click on the black beside the picture does nothing.
        QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(p.viewer());
        QTest::mouseClick(&testing::controls(v).picture, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(!p.viewer());
    }

    // Esc closes the view in both modes, from the text box too.
    void escapeCloses()
    {
        Program p;
        p.viewClipboard(QImage(), QStringLiteral("ab"));
        QVERIFY(QTest::qWaitForWindowExposed(p.viewer()));
        QTest::keyClick(&testing::controls(p.viewer()).textBox, Qt::Key_Escape);
        // The first viewer must be gone before the picture is asked for below. One still open
        // would keep its text mode, as openingAgainWhileOpenKeepsTheLoadedMode() shows.
        QTRY_VERIFY(!p.viewer());

        testing::controls(p.mainWindow).picture.setPicture(solidPicture(120, 80));
        p.mainWindow->onPictureMousePressed(2);
        QVERIFY(QTest::qWaitForWindowExposed(p.viewer()));
        // Another key must not close the view, so it is Esc that counts and not just any key
        // press.
        QTest::keyClick(p.viewer(), Qt::Key_A);
        QVERIFY(p.viewer());
        QTest::keyClick(p.viewer(), Qt::Key_Escape);
        QTRY_VERIFY(!p.viewer());
    }

    // The picture is 600 twips wide, so against a pane of -3e9 the overhang is about 3000000600,
    // past the 2147483647 that 32 bits hold. The failure must not stop the command: the picture is
    // set, the bars are hidden and the text still opens its viewer.
    void layoutFailureStillShowsTheText()
    {
        Program p;
        app::MainWindow &f = *p.mainWindow;
        f.resetScrollBars();
        // A pane so far from the picture's size that the bars' maxima overflow.
        testing::controls(f).pane.setWidthTwips(-3e9f);
        // Shown on purpose, so that finding it hidden afterwards proves that the failed layout hid
        // it and that it was not hidden all along.
        testing::controls(f).horizontalBar.setVisible(true);
        p.viewClipboard(solidPicture(40, 30), QStringLiteral("ab"));
        QCOMPARE(testing::controls(f).picture.picture().size(), QSize(40, 30));
        QCOMPARE(testing::controls(f).picture.leftTwips(), 0.f);
        QVERIFY(testing::controls(f).horizontalBar.isHidden());
        QVERIFY(testing::controls(f).verticalBar.isHidden());
        QVERIFY(p.viewer());
        QVERIFY(inTextMode(*p.viewer()));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FullScreenViewerTest)
#include "tst_fullscreenviewer.moc"

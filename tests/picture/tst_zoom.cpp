// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "picture/zoom.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/panes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <sys/stat.h>

#include <utility>

// The picture pane's zoom and turn: the arithmetic alone, then the pane's
// keys and wheel (a pane of 400 x 300 pixels, 15 twips to the pixel).
namespace {
// The expected numbers below are worked out from this size, such as a bar maximum of 9000 - 6000 =
// 3000, so a change to either side means working those rows out again.
constexpr float PaneW = 6000;
constexpr float PaneH = 4500;
constexpr picture::TwipsSize Pane{PaneW, PaneH};
// The least size a shown side may have. The row "fitted 1 x 65535" needs it: 15 twips at that
// scale would be about 0.07, and the expected width is 15.
constexpr picture::TwipsSize Pixel{15, 15};

// The window a pane test works on. Each test makes its own, so settings, zoom and files do not
// carry over from one test to the next. form is taken from t, so t must stay declared before it.
struct ShownPane {
    testing::TestContext t;
    app::MainWindow *form = t.mainWindow();
    QTemporaryDir dir;
    ShownPane()
    {
        form->show();
        // Fixes the pane at the size the expected values assume, whatever size the window gave it
        // when it was shown.
        testing::controls(form).pane.setTwips(0, 0, PaneW, PaneH);
        testing::controls(form).pane.setFocus();
    }
    // Goes through a real file, so the picture is decoded as a user's would be. The name is built
    // from size and format, as in p80x60.PNG, so a second call with the same three overwrites the
    // first file. A failed QVERIFY returns from this helper alone, not from the test that called
    // it.
    void showPicture(int w, int h, bool fit, const char *format = "PNG")
    {
        // Must come before the file is shown, since the view a new picture starts with depends on
        // it.
        t.context.state.settings.fitLargePictures = fit;
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = dir.filePath(QStringLiteral("p%1x%2.%3").arg(w).arg(h).arg(format));
        QVERIFY(image.save(path, format));
        testing::showPictureFile(form->picturePane(), path);
    }
    // Sends the key to the pane itself, so the tests that use it do not depend on which control
    // has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&testing::controls(form).pane, key, modifiers);
    }
    // The size of the picture control, which may be larger than the pane. It is in twips and can
    // be a fraction: 1406.25 twips is 93.75 pixels.
    [[nodiscard]] QSizeF shown() const
    {
        return {testing::controls(form).picture.widthTwips(), testing::controls(form).picture.heightTwips()};
    }
    // The bars' values in twips, x for the horizontal bar and y for the vertical one.
    [[nodiscard]] QPoint scroll() const
    {
        return {testing::controls(form).horizontalBar.value(), testing::controls(form).verticalBar.value()};
    }
};
} // namespace

// The slots down to turnedScroll() call the functions of picture:: with plain numbers and need no
// window. Those after it build a ShownPane, send keys or wheel events and read the outcome from
// the controls. The pane tests expect the same arithmetic as the tables, so when both fail, look
// at the tables first.
class ZoomTest : public QObject {
    Q_OBJECT
private slots:
    // The smallest scale is the least of 1, pane width / width and pane height / height, taken
    // after the turn. For 18000 x 3000 turned once the sides are 3000 x 18000, so 4500 / 18000 =
    // 0.25 wins; turned twice they are as before and 6000 / 18000 gives a third.
    void bounds_data()
    {
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("h");
        QTest::addColumn<int>("turns");
        QTest::addColumn<double>("smallest");
        QTest::newRow("smaller than the pane: its own size") << 3000.f << 2000.f << 0 << 1.0;
        QTest::newRow("exactly the pane") << PaneW << PaneH << 0 << 1.0;
        QTest::newRow("twice as wide") << 12000.f << 4500.f << 0 << 0.5;
        QTest::newRow("wide, turned: height limits") << 18000.f << 3000.f << 1 << 0.25;
        QTest::newRow("wide, turned back") << 18000.f << 3000.f << 2 << 1.0 / 3.0;
        // 65535 pixels of 15 twips are 983025 twips, which a float still holds exactly.
        QTest::newRow("1 x 65535 pixels") << 15.f << 983025.f << 0 << 4500.0 / 983025.0;
        QTest::newRow("1 x 65535 pixels, turned") << 15.f << 983025.f << 3 << 6000.0 / 983025.0;
    }
    void bounds()
    {
        QFETCH(float, w);
        QFETCH(float, h);
        QFETCH(int, turns);
        QFETCH(double, smallest);
        // The picture is turned and the pane is not, so an odd number of turns swaps which side of
        // the picture meets which side of the pane.
        const picture::ZoomBounds bounds = picture::zoomBounds(picture::turnedSize({w, h}, turns), Pane);
        QCOMPARE(bounds.smallest, smallest);
        QCOMPARE(bounds.largest, 32.0);
    }

    // A step in multiplies by 1.25 and a step out divides by it; the result is then held between
    // 0.5 and 32. So 0.55 / 1.25 = 0.44 becomes 0.5, and 30 x 1.25 = 37.5 becomes 32.
    void steps_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("expected");
        QTest::newRow("one in") << 1.0 << 1 << 1.25;
        QTest::newRow("two in") << 1.0 << 2 << 1.5625;
        QTest::newRow("one out") << 1.0 << -1 << 0.8;
        QTest::newRow("out stops at the fit") << 0.55 << -1 << 0.5;
        QTest::newRow("out at the fit stays") << 0.5 << -3 << 0.5;
        QTest::newRow("in stops at 32") << 30.0 << 1 << 32.0;
        QTest::newRow("in at 32 stays") << 32.0 << 2 << 32.0;
        QTest::newRow("three in from the fit") << 0.5 << 3 << 0.9765625;
    }
    void steps()
    {
        QFETCH(double, scale);
        QFETCH(int, steps);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a tiny relative difference, so 0.8 need not match to the last
        // bit.
        QCOMPARE(picture::steppedScale(scale, steps, {0.5, 32.0}), expected);
    }

    // The shown size and the scroll bars' maxima, turned or not.
    void shownLayout_data()
    {
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("h");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("turns");
        QTest::addColumn<float>("shownW");
        QTest::addColumn<float>("shownH");
        QTest::addColumn<int>("hMax");
        QTest::addColumn<int>("vMax");
        // A maximum is the shown side less the pane's: 9000 - 6000 = 3000 and 3000 - 4500 = -1500.
        // A negative one means room to spare and is passed on as it is, not raised to 0.
        QTest::newRow("own size") << 9000.f << 3000.f << 1.0 << 0 << 9000.f << 3000.f << 3000 << -1500;
        QTest::newRow("turned once") << 9000.f << 3000.f << 1.0 << 1 << 3000.f << 9000.f << -3000 << 4500;
        QTest::newRow("turned twice") << 9000.f << 3000.f << 1.0 << 2 << 9000.f << 3000.f << 3000 << -1500;
        // Doubled to 18000 x 6000, then three turns swap the sides. The width now equals the
        // pane's, so the horizontal maximum is exactly 0.
        QTest::newRow("turned back, doubled") << 9000.f << 3000.f << 2.0 << 3 << 6000.f << 18000.f << 0 << 13500;
        // Above 16777216 a float holds even whole numbers only. 31456800 and 31452300 are both
        // even, so the comparison stays exact.
        QTest::newRow("32 x a 1 x 65535") << 15.f << 983025.f << 32.0 << 0 << 480.f << 31456800.f << -5520 << 31452300;
        QTest::newRow("fitted 1 x 65535: a pixel wide")
            << 15.f << 983025.f << 4500.0 / 983025.0 << 0 << 15.f << 4500.f << -5985 << 0;
        QTest::newRow("32 x 16384 square")
            << 245760.f << 245760.f << 32.0 << 1 << 7864320.f << 7864320.f << 7858320 << 7859820;
    }
    void shownLayout()
    {
        QFETCH(float, w);
        QFETCH(float, h);
        QFETCH(double, scale);
        QFETCH(int, turns);
        QFETCH(float, shownW);
        QFETCH(float, shownH);
        QFETCH(int, hMax);
        QFETCH(int, vMax);
        const picture::TwipsSize shown = picture::shownSize({w, h}, {scale, turns}, Pixel);
        QCOMPARE(shown.width, shownW);
        QCOMPARE(shown.height, shownH);
        // The layout is given the size after the turn, so it needs to know nothing of turns
        // itself.
        const picture::ScrollLayout layout = picture::scrollLayout(shown.width, shown.height, PaneW, PaneH);
        QCOMPARE(layout.hMax, hMax);
        QCOMPARE(layout.vMax, vMax);
    }

    // The point under the anchor lies at value + anchor in the picture. Zooming moves it to (value
    // + anchor) x ratio, and taking the anchor off again gives the new value, rounded and held
    // between 0 and the maximum. For the right edge: (1000 + 6000) x 2 - 6000 = 8000.
    void anchored_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("anchor");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expected");
        QTest::newRow("about the centre, from the corner") << 0 << 3000.0 << 1.25 << 1500 << 750;
        QTest::newRow("about the left edge") << 1000 << 0.0 << 2.0 << 5000 << 2000;
        QTest::newRow("about the right edge") << 1000 << 6000.0 << 2.0 << 50000 << 8000;
        QTest::newRow("out, past the start") << 100 << 3000.0 << 0.8 << 100 << 0;
        QTest::newRow("in, past the end") << 0 << 6000.0 << 32.0 << 100000 << 100000;
        // The maximum is negative here, and the answer must be 0, not -200.
        QTest::newRow("nothing to scroll") << 500 << 3000.0 << 0.5 << -200 << 0;
        // 2250 x 1.25 - 2250 = 562.5, which goes to 562 and not to 563. The pane tests below count
        // on the same rounding.
        QTest::newRow("half a twip rounds to even") << 0 << 2250.0 << 1.25 << 9000 << 562;
    }
    void anchored()
    {
        QFETCH(int, value);
        QFETCH(double, anchor);
        QFETCH(double, ratio);
        QFETCH(int, maximum);
        QFETCH(int, expected);
        QCOMPARE(picture::anchoredScroll(value, anchor, ratio, maximum), expected);
    }

    // A picture shown at 12000 x 9000 in the 6000 x 4500 pane, turned to 9000 x 12000.
    void turnedScroll_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("expectedH");
        QTest::addColumn<int>("expectedV");
        // The point at the pane's middle stays there. It is (3000 + 3000, 2250 + 2250) = (6000,
        // 4500); a clockwise turn takes (x, y) to (9000 - y, x) = (4500, 6000), and taking off
        // half the pane leaves (1500, 3750).
        QTest::newRow("centred stays centred") << 3000 << 2250 << 1 << 1500 << 3750;
        // The middle (3000, 2250) goes to (6750, 3000), which would ask for a scroll of (3750,
        // 750). The turned picture can move 3000 sideways at most, so the first value is cut to
        // that.
        QTest::newRow("top-left quarter, clockwise: to the right, kept within") << 0 << 0 << 1 << 3000 << 750;
        // The other way takes (x, y) to (y, 12000 - x): (3000, 2250) goes to (2250, 9000). Less
        // half the pane that is (-750, 6750), and the negative value is raised to 0.
        QTest::newRow("top-left quarter, the other way: to the bottom") << 0 << 0 << -1 << 0 << 6750;
        QTest::newRow("bottom-right quarter, clockwise: bottom-left") << 6000 << 4500 << 1 << 0 << 6750;
    }
    void turnedScroll()
    {
        QFETCH(int, h);
        QFETCH(int, v);
        QFETCH(int, direction);
        QFETCH(int, expectedH);
        QFETCH(int, expectedV);
        // The limits come from the turned size: 9000 - 6000 = 3000 across and 12000 - 4500 = 7500
        // down.
        const picture::ScrollLayout after = picture::scrollLayout(9000, 12000, PaneW, PaneH);
        const picture::ScrollPosition scroll =
            picture::turnedScroll({h, v}, {12000, 9000}, {9000, 12000}, Pane, direction, after);
        QCOMPARE(scroll.horizontal, expectedH);
        QCOMPARE(scroll.vertical, expectedV);
    }

    // + and = zoom in a step, - out a step, never below the picture's own
    // size when it fits the pane, never beyond 32 times.
    void keysZoomAboutTheCentre()
    {
        ShownPane p;
        // 80 x 60 pixels are 1200 x 900 twips, well inside the pane, so the smallest scale is 1
        // and a step out from here must change nothing.
        p.showPicture(80, 60, false);
        QCOMPARE(p.shown(), QSizeF(1200, 900));
        p.press(Qt::Key_Plus);
        QCOMPARE(p.shown(), QSizeF(1500, 1125));
        p.press(Qt::Key_Equal);
        QCOMPARE(p.shown(), QSizeF(1875, 1406.25));
        p.press(Qt::Key_Minus);
        p.press(Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(p.shown(), QSizeF(1200, 900));
        p.press(Qt::Key_Minus);
        QCOMPARE(p.shown(), QSizeF(1200, 900));
        // Sixteen steps would do, as 1.25 to the 16th is about 35.5; the rest show that further
        // presses stay at 32 times, 1200 x 32 = 38400.
        for (int i = 0; i < 20; ++i)
            p.press(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(p.shown(), QSizeF(38400, 28800));
        QCOMPARE(testing::controls(p.form).horizontalBar.maximumTwips(), 32400);
        QCOMPARE(testing::controls(p.form).verticalBar.maximumTwips(), 24300);
        QVERIFY(testing::controls(p.form).horizontalBar.isVisible());
        // Scrolling moves the picture control inside the pane, so its position is the bar's value
        // with the sign turned.
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), -float(p.scroll().x()));
        QCOMPARE(testing::controls(p.form).picture.topTwips(), -float(p.scroll().y()));
        // With Ctrl the keys are not the pane's.
        p.press(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(p.shown(), QSizeF(38400, 28800));
    }

    // Ctrl and the wheel zoom about the pointer: the picture's point under it stays.
    void ctrlWheelZoomsAboutThePointer()
    {
        ShownPane p;
        p.showPicture(800, 600, false);
        QCOMPARE(p.shown(), QSizeF(12000, 9000));
        // About the centre: the picture's point at the pane's middle stays there.
        p.press(Qt::Key_Plus);
        // From the corner, 3000 x 1.25 - 3000 = 750 across and 562.5 down, rounded to 562.
        QCOMPARE(p.scroll(), QPoint(750, 562));
        p.press(Qt::Key_Minus);
        // The rounding leaves no trace: (562 + 2250) x 0.8 - 2250 = -0.4, which comes out as 0.
        QCOMPARE(p.scroll(), QPoint(0, 0));
        // The position is in pixels of the widget the event is sent to. The delta counts eighths
        // of a degree, 120 to a notch of a usual wheel, and is positive for zooming in.
        const auto wheel = [&](QWidget &over, QPointF at, int delta) {
            QWheelEvent event(at, over.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&over, &event);
        };
        // Sent to the picture, not the pane. With nothing scrolled the two share a corner, so
        // (200, 150) is the pane's middle and the result must equal that of the plus key.
        wheel(testing::controls(p.form).picture, QPointF(200, 150), 120);
        QCOMPARE(p.shown(), QSizeF(15000, 11250));
        QCOMPARE(p.scroll(), QPoint(750, 562));
        // Half a notch is no step; the second half makes one.
        wheel(testing::controls(p.form).pane, QPointF(0, 0), 60);
        QCOMPARE(p.shown(), QSizeF(15000, 11250));
        wheel(testing::controls(p.form).pane, QPointF(0, 0), 60);
        QCOMPARE(p.shown(), QSizeF(18750, 14062.5));
        // With the pointer in the corner the anchor is 0, so the values just grow by 1.25: 937.5
        // rounds to 938 and 702.5 to 702, to the even number both times.
        QCOMPARE(p.scroll(), QPoint(938, 702));
        // Two notches in one event are two steps out. About the far corner (938 + 6000) x 0.64 -
        // 6000 is negative, so the scroll ends at 0.
        wheel(testing::controls(p.form).pane, QPointF(400, 300), -240);
        QCOMPARE(p.shown(), QSizeF(12000, 9000));
        QCOMPARE(p.scroll(), QPoint(0, 0));
    }

    // R turns clockwise, Shift+R back; the bars follow; a fitted picture stays fitted.
    void turnsFollowTheBars()
    {
        ShownPane p;
        p.showPicture(800, 600, false);
        p.press(Qt::Key_R);
        QCOMPARE(p.shown(), QSizeF(9000, 12000));
        QCOMPARE(testing::controls(p.form).horizontalBar.maximumTwips(), 3000);
        QCOMPARE(testing::controls(p.form).verticalBar.maximumTwips(), 7500);
        // The case "top-left quarter, clockwise" of turnedScroll_data(), now through the key and
        // the bars.
        QCOMPARE(p.scroll(), QPoint(3000, 750));
        p.press(Qt::Key_R, Qt::ShiftModifier);
        // The scroll position is not compared, as the cut to 3000 in the first turn keeps the turn
        // back from restoring the old one.
        QCOMPARE(p.shown(), QSizeF(12000, 9000));
        QCOMPARE(testing::controls(p.form).horizontalBar.maximumTwips(), 6000);

        p.showPicture(1200, 300, true);
        QCOMPARE(p.shown(), QSizeF(6000, 1500));
        QVERIFY(!testing::controls(p.form).horizontalBar.isVisible());
        p.press(Qt::Key_R);
        // The fit is worked out anew for the turned sides: 4500 x 18000 needs a scale of 0.25,
        // where the unturned picture had a third. Keeping the old scale would give 1500 x 6000,
        // taller than the pane.
        QCOMPARE(p.shown(), QSizeF(1125, 4500));
        QVERIFY(!testing::controls(p.form).horizontalBar.isVisible());
        QVERIFY(!testing::controls(p.form).verticalBar.isVisible());
        QCOMPARE(testing::controls(p.form).picture.grab().toImage().size(), QSize(75, 300));
    }

    // 1 shows the picture's own size about the centre; 0 the view the settings
    // give; a new picture, a turned one included, starts at the designed view.
    void ownSizeSettingsViewAndNewPicture()
    {
        ShownPane p;
        p.showPicture(800, 600, true);
        QCOMPARE(p.shown(), QSizeF(6000, 4500));
        QVERIFY(testing::controls(p.form).picture.isStretched());
        p.press(Qt::Key_1);
        QCOMPARE(p.shown(), QSizeF(12000, 9000));
        // From the fit at 0.5 to 1 the ratio is 2, so the scroll is 3000 x 2 - 3000 and 2250 x 2 -
        // 2250.
        QCOMPARE(p.scroll(), QPoint(3000, 2250));
        p.press(Qt::Key_0);
        QCOMPARE(p.shown(), QSizeF(6000, 4500));
        QVERIFY(!testing::controls(p.form).picture.hasViewPainter());
        QVERIFY(!testing::controls(p.form).horizontalBar.isVisible());

        p.press(Qt::Key_R);
        p.press(Qt::Key_Plus);
        QCOMPARE(p.shown(), QSizeF(4218.75, 5625));
        p.press(Qt::Key_0);
        // 0 gives back the fitted scale but keeps the turn: 9000 x 12000 at 0.375. That is why the
        // view painter is still there, while the unturned view above had none.
        QCOMPARE(p.shown(), QSizeF(3375, 4500));
        QVERIFY(testing::controls(p.form).picture.hasViewPainter());

        p.showPicture(100, 50, false);
        QCOMPARE(p.shown(), QSizeF(1500, 750));
        QVERIFY(!testing::controls(p.form).picture.hasViewPainter());
        p.press(Qt::Key_Plus);
        QCOMPARE(p.shown(), QSizeF(1875, 937.5));
    }

    // A slideshow step shows the next picture at the designed view, also when
    // it is the same picture again.
    void aSlideshowStepStartsAtTheDesignedView()
    {
        ShownPane p;
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        // The only picture in the folder, so every slideshow step comes back to it.
        QVERIFY(image.save(p.dir.filePath(QStringLiteral("only.bmp")), "BMP"));
        p.t.context.state.settings.fitLargePictures = false;
        testing::controls(p.form).folderList.setPath(p.dir.path());
        QVERIFY(testing::toggleSlideshow(*p.form));
        QVERIFY(testing::stepSlideshow(*p.form));
        QCOMPARE(p.shown(), QSizeF(900, 600));
        testing::controls(p.form).pane.setFocus();
        p.press(Qt::Key_R);
        p.press(Qt::Key_Plus);
        QCOMPARE(p.shown(), QSizeF(750, 1125));
        QVERIFY(testing::stepSlideshow(*p.form));
        QCOMPARE(p.shown(), QSizeF(900, 600));
        QVERIFY(!testing::controls(p.form).picture.hasViewPainter());
        QVERIFY(testing::toggleSlideshow(*p.form));
    }

    // The clipboard's picture keeps the size the designed view gave the last
    // one (stretched), not the zoomed size.
    void clipboardStartsAtTheDesignedView()
    {
        ShownPane p;
        p.showPicture(800, 600, true);
        // Ten steps from 6000 wide give about 55900, far from the size expected after the
        // clipboard is shown.
        for (int i = 0; i < 10; ++i)
            p.press(Qt::Key_Plus);
        QVERIFY(p.shown().width() > 50000);
        // At its own size this would be 150 x 150 twips, so it cannot be mistaken for a stretched
        // picture.
        p.t.platform.clipboardPicture = QImage(10, 10, QImage::Format_RGB32);
        p.form->showClipboard();
        QCOMPARE(p.shown(), QSizeF(6000, 4500));
        QVERIFY(!testing::controls(p.form).picture.hasViewPainter());
        QCOMPARE(p.scroll(), QPoint(0, 0));
    }

    // A fitted photo is decoded small; zoomed past the copy's pixels it is
    // decoded whole by a worker and then drawn from the whole picture.
    void zoomedPastTheCopyDecodesTheWholePicture()
    {
        ShownPane p;
        QVERIFY(QTest::qWaitForWindowExposed(p.form));
        p.showPicture(3200, 2400, true, "JPEG");
        // 400 x 300 pixels is what the fitted view needs, an eighth of each side of the file.
        QCOMPARE(testing::controls(p.form).picture.picture().size(), QSize(400, 300));
        // One step in needs 500 x 375 pixels, more than the copy has.
        p.press(Qt::Key_Plus);
        testing::controls(p.form).picture.repaint();
        // Waits with the event loop running, so that the worker's picture can arrive.
        QTRY_COMPARE(testing::controls(p.form).picture.picture().size(), QSize(3200, 2400));
        QCOMPARE(testing::controls(p.form).picture.picture().size(), QSize(3200, 2400));
    }

    // Zooming and turning change the view only: the file keeps its bytes,
    // its time and its inode, and nothing is written beside it, also when
    // the whole picture is decoded again for a zoom past the fitted copy.
    void zoomingAndTurningNeverChangeTheFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("fit");
        QTest::newRow("a PNG at its own size") << "PNG" << false;
        QTest::newRow("a JPEG decoded small to fit") << "JPEG" << true;
    }
    void zoomingAndTurningNeverChangeTheFile()
    {
        QFETCH(QString, format);
        QFETCH(bool, fit);
        ShownPane p;
        QVERIFY(QTest::qWaitForWindowExposed(p.form));
        p.showPicture(3200, 2400, fit, qPrintable(format));
        // Must match the name showPicture() builds from the size and the format.
        const QString path = p.dir.filePath(QStringLiteral("p3200x2400.%1").arg(format));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

        // The first pair is written out so that its type is settled for the bare braces after it.
        // The keys mix steps and turns both ways, and leave the picture turned once when 0 is
        // pressed.
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_Plus, Qt::NoModifier},
                                             {Qt::Key_R, Qt::NoModifier},
                                             {Qt::Key_Plus, Qt::NoModifier},
                                             {Qt::Key_R, Qt::ShiftModifier},
                                             {Qt::Key_Minus, Qt::NoModifier},
                                             {Qt::Key_R, Qt::NoModifier},
                                             {Qt::Key_0, Qt::NoModifier}})
            p.press(key, modifiers);
        // At its own size the picture is shown from all its pixels.
        p.press(Qt::Key_1);
        testing::controls(p.form).picture.repaint();
        QTRY_COMPARE(testing::controls(p.form).picture.picture().size(), QSize(3200, 2400));

        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // A file replaced by a new one of the same name would have another inode even with equal
        // bytes. The access time is left out, since reading the file may change it.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == bytes);
        // Hidden entries are listed too, so a temporary file left behind would show up here.
        QCOMPARE(QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
    }

    // A picture red on its left half and blue on its right, drawn zoomed and
    // turned: each half where the view puts it.
    void drawnZoomedAndTurned_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QPoint>("red");
        QTest::addColumn<QPoint>("blue");
        QTest::newRow("own size") << QList<Qt::Key>{Qt::Key_1} << QSize(80, 40) << QPoint(10, 20) << QPoint(70, 20);
        QTest::newRow("clockwise: left half on top")
            << QList<Qt::Key>{Qt::Key_R} << QSize(40, 80) << QPoint(20, 10) << QPoint(20, 70);
        QTest::newRow("half a turn: left half on the right")
            << QList<Qt::Key>{Qt::Key_R, Qt::Key_R} << QSize(80, 40) << QPoint(70, 20) << QPoint(10, 20);
        // 1.25 three times is 1.953125, so 80 x 40 pixels become 156.25 x 78.125, drawn as 156 x
        // 78. The two points lie far from the seam at 78, where scaling may mix the colours.
        QTest::newRow("three steps in") << QList<Qt::Key>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus} << QSize(156, 78)
                                        << QPoint(10, 40) << QPoint(146, 40);
    }
    void drawnZoomedAndTurned()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(QSize, drawn);
        QFETCH(QPoint, red);
        QFETCH(QPoint, blue);
        ShownPane p;
        QImage halves(80, 40, QImage::Format_RGB32);
        halves.fill(Qt::blue);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                halves.setPixelColor(x, y, Qt::red);
        // The picture goes straight into the control without a file, so the form has to be told by
        // resetScrollBars(). It must also be visible before the keys are sent, or they would only
        // beep.
        testing::controls(p.form).picture.setPicture(halves);
        p.form->resetScrollBars();
        testing::controls(p.form).picture.setVisible(true);
        for (Qt::Key key : keys)
            p.press(key);
        const QImage image = testing::controls(p.form).picture.grab().toImage();
        QCOMPARE(image.size(), drawn);
        QCOMPARE(image.pixelColor(red), QColor(Qt::red));
        QCOMPARE(image.pixelColor(blue), QColor(Qt::blue));
    }

    // A picture four times the pane's width, zoomed out to fit: drawn at once
    // from the picture itself, then from its halvings once a worker has made
    // them; each half of it where it belongs both times.
    void zoomedOutIsDrawnFromHalvings()
    {
        ShownPane p;
        QVERIFY(QTest::qWaitForWindowExposed(p.form));
        QImage halves(1600, 800, QImage::Format_RGB32);
        halves.fill(Qt::blue);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 800; ++x)
                halves.setPixelColor(x, y, Qt::red);
        testing::controls(p.form).picture.setPicture(halves);
        p.form->resetScrollBars();
        testing::controls(p.form).picture.setVisible(true);
        // 24000 x 12000 twips fit at 0.25. The seventh step reaches that limit and the eighth
        // stays there.
        for (int i = 0; i < 8; ++i)
            p.press(Qt::Key_Minus);
        QCOMPARE(p.shown(), QSizeF(6000, 3000));
        // The points are the middles of the two halves in a drawing of 400 x 200 pixels.
        const auto expectHalves = [&] {
            const QImage image = testing::controls(p.form).picture.grab().toImage();
            QCOMPARE(image.size(), QSize(400, 200));
            QCOMPARE(image.pixelColor(100, 100), QColor(Qt::red));
            QCOMPARE(image.pixelColor(300, 100), QColor(Qt::blue));
        };
        expectHalves();
        // Shows that the first drawing did not wait for the halvings: they are still being made
        // after it has been checked.
        QVERIFY(p.form->picturePane().isPreparingView());
        QTRY_VERIFY(!p.form->picturePane().isPreparingView());
        expectHalves();
    }

    // With the focus on a control that has no use for the key, the pointer
    // over the pane makes it the pane's; a list keeps the letters it is typed.
    void keysReachThePaneUnderThePointer()
    {
        ShownPane p;
        QVERIFY(QTest::qWaitForWindowExposed(p.form));
        p.showPicture(80, 60, false);
        testing::controls(p.form).clipboardButton.setFocus();
        // Where the pointer is, as Qt marks it on entering and leaving (the
        // offscreen platform keeps no pointer of its own).
        testing::controls(p.form).pane.setAttribute(Qt::WA_UnderMouse, false);
        QTest::keyClick(&testing::controls(p.form).clipboardButton, Qt::Key_Plus);
        QCOMPARE(p.shown(), QSizeF(1200, 900));
        testing::controls(p.form).pane.setAttribute(Qt::WA_UnderMouse, true);
        QTest::keyClick(&testing::controls(p.form).clipboardButton, Qt::Key_Plus);
        QCOMPARE(p.shown(), QSizeF(1500, 1125));
        // A scroll bar has no use for R either, so the key reaches the pane and turns 1500 x 1125
        // to 1125 x 1500.
        QTest::keyClick(&testing::controls(p.form).horizontalBar, Qt::Key_R);
        QCOMPARE(p.shown(), QSizeF(1125, 1500));
        testing::controls(p.form).fileList.setFocus();
        // The pane is still marked as under the pointer, so it is the list's own use of letters
        // that keeps the picture from turning.
        QTest::keyClick(&testing::controls(p.form).fileList, Qt::Key_R);
        QCOMPARE(p.shown(), QSizeF(1125, 1500));
    }

    void keysWithoutAPictureBeep()
    {
        ShownPane p;
        testing::controls(p.form).picture.setVisible(false);
        // Drops the calls made while the window was set up, so that the comparison below sees
        // those of the two keys alone.
        p.t.platform.calls.clear();
        p.press(Qt::Key_Plus);
        p.press(Qt::Key_R);
        QCOMPARE(p.t.platform.calls, (QStringList{"beep", "beep"}));
    }
};

// Makes the QApplication the widgets need. The moc output is included after the class because the
// class is declared in this source file and not in a header.
QTEST_MAIN(ZoomTest)
#include "tst_zoom.moc"

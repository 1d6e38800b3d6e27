// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "picture/panelayout.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/panes.h"
#include "system/convert.h"
#include "system/error.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {
// With PaneH this gives a pane of 400 x 300 pixels at 15 twips each. The rows below are written
// relative to these two, so most expected values follow if the pane's size changes, but those
// given as plain numbers do not.
constexpr float PaneW = 6000;
constexpr float PaneH = 4500;

// A main window whose pane has a known size. The context is declared before the window pointer
// because members are initialised in that order and the window comes from the context.
struct Pane {
    testing::TestContext t;
    app::MainWindow *form = t.mainWindow();
    Pane()
    {
        testing::controls(form).pane.setWidthTwips(PaneW);
        testing::controls(form).pane.setHeightTwips(PaneH);
    }
    // A picture of the given size in twips, as a loaded picture would set it.
    void setPictureTwips(float w, float h)
    {
        // Takes off the stretching that an earlier fitting may have left. Only the control's size
        // is set, with no image behind it, so sizes that are no whole number of pixels can be
        // tried. The bars stay as they were until resetScrollBars() is called.
        testing::controls(form).picture.setStretched(false);
        testing::controls(form).picture.setWidthTwips(w);
        testing::controls(form).picture.setHeightTwips(h);
    }
    QString writePicture(QTemporaryDir &dir, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // The size is part of the name, so several pictures can lie in one directory without
        // replacing each other. The caller owns the directory and must keep it as long as the file
        // is needed.
        const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(w).arg(h));
        image.save(path);
        return path;
    }
};
} // namespace

// Tests of placing, scrolling, fitting, loading and copying a picture in the main window's pane.
// The rules are also called directly as scrollLayout() and fitToPane(), where extreme numbers are
// easier to give than real pictures.
class PicturePaneTest : public QObject {
    Q_OBJECT
private slots:
    void scrollLayout_data()
    {
        QTest::addColumn<float>("iw");
        QTest::addColumn<float>("ih");
        QTest::addColumn<int>("hMax");
        QTest::addColumn<int>("vMax");
        QTest::addColumn<bool>("hVisible");
        QTest::addColumn<bool>("vVisible");
        // In all rows the maximum is the picture's side less the pane's, and the bar shows only
        // when that is above 0. A picture of exactly the pane's size therefore has no bars.
        QTest::newRow("exactly the pane") << PaneW << PaneH << 0 << 0 << false << false;
        QTest::newRow("wider only") << PaneW + 1000 << PaneH - 10 << 1000 << -10 << true << false;
        QTest::newRow("taller only") << PaneW - 1 << PaneH + 1 << -1 << 1 << false << true;
        // Overhangs of 2.5 and 3.5 become 2 and 4. Rounding halves up would give 3 for the first,
        // cutting the fraction off would give 3 for the second.
        QTest::newRow("both, half rounds to even") << PaneW + 2.5f << PaneH + 3.5f << 2 << 4 << true << true;
        QTest::newRow("smaller") << 3252.f << 1452.f << -2748 << -3048 << false << false;
        // 45000 is more than the 32767 a signed 16-bit value can hold, so the range must not pass
        // through one.
        QTest::newRow("far beyond 16 bits") << PaneW + 45000 << PaneH << 45000 << 0 << true << false;
    }
    // Sets the control's size, runs the layout once, and checks the bars' range, visibility, value
    // and place as well as the picture's return to the corner.
    void scrollLayout()
    {
        QFETCH(float, iw);
        QFETCH(float, ih);
        QFETCH(int, hMax);
        QFETCH(int, vMax);
        QFETCH(bool, hVisible);
        QFETCH(bool, vVisible);
        Pane p;
        testing::controls(p.form).horizontalBar.setValue(0);
        p.setPictureTwips(iw, ih);
        p.form->resetScrollBars();
        auto &f = *p.form;
        QCOMPARE(testing::controls(f).horizontalBar.maximumTwips(), hMax);
        QCOMPARE(testing::controls(f).verticalBar.maximumTwips(), vMax);
        QCOMPARE(!testing::controls(f).horizontalBar.isHidden(), hVisible);
        QCOMPARE(!testing::controls(f).verticalBar.isHidden(), vVisible);
        QCOMPARE(testing::controls(f).horizontalBar.value(), 0);
        QCOMPARE(testing::controls(f).verticalBar.value(), 0);
        QCOMPARE(testing::controls(f).picture.leftTwips(), 0.f);
        QCOMPARE(testing::controls(f).picture.topTwips(), 0.f);
        // The bars follow the pane's size, not its position.
        QCOMPARE(testing::controls(f).horizontalBar.leftTwips(), 0.f);
        // The horizontal bar lies directly under the pane and is as wide as it; the vertical one
        // stands at the pane's right edge and is as tall. Hidden bars are placed too, since these
        // checks hold for every row.
        QCOMPARE(testing::controls(f).horizontalBar.topTwips(), PaneH);
        QCOMPARE(testing::controls(f).horizontalBar.widthTwips(), PaneW);
        QCOMPARE(testing::controls(f).verticalBar.topTwips(), 0.f);
        QCOMPARE(testing::controls(f).verticalBar.leftTwips(), PaneW);
        QCOMPARE(testing::controls(f).verticalBar.heightTwips(), PaneH);
        QCOMPARE(testing::controls(f).horizontalBar.heightTwips(), 252.f);
    }

    void overhangBeyond32BitsFailsAfterPlacingTheBars()
    {
        // An overhang of nearly 3e9 does not fit in 32 bits, whose largest value is 2147483647. It
        // has to end in an error and not in a wrapped number; the cast only drops the unused
        // result.
        QVERIFY_THROWS_EXCEPTION(sys::Error, (void)picture::scrollLayout(3e9f, 10, 100, 100));
    }

    void scrollBarsMoveThePicture()
    {
        Pane p;
        p.setPictureTwips(PaneW + 3000, PaneH + 2000);
        p.form->resetScrollBars();
        // Needs the layout before it, which sets the maximum to 3000. The picture's left edge is
        // the bar's value with the sign turned, so the far end is at -3000.
        testing::controls(p.form).horizontalBar.setValue(testing::controls(p.form).horizontalBar.maximumTwips());
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), -3000.f);
        testing::controls(p.form).verticalBar.setValue(400);
        QCOMPARE(testing::controls(p.form).picture.topTwips(), -400.f);
        // Laying out again brings a panned picture back to the corner, even when its size has not
        // changed.
        p.form->resetScrollBars();
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), 0.f);
        QCOMPARE(testing::controls(p.form).picture.topTwips(), 0.f);
    }

    // A bar reached with Tab pans the picture from the keyboard: the arrows
    // by the small step, the page keys by the large one, Home and End to
    // the ends.
    void focusedBarsPanWithTheKeys()
    {
        Pane p;
        p.form->show();
        // Keyboard focus is given only within the active window, so being exposed is not enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(p.form));
        p.setPictureTwips(PaneW + 3000, PaneH + 2000);
        p.form->resetScrollBars();
        testing::controls(p.form).horizontalBar.setFocus();
        QCOMPARE(QApplication::focusWidget(), &testing::controls(p.form).horizontalBar);
        QTest::keyClick(&testing::controls(p.form).horizontalBar, Qt::Key_Right);
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), -80.f);
        // The moves add up from one key to the next: Right takes 80, Page Down 400 more to -480,
        // Left gives 80 back to -400, and End goes to the overhang of 3000.
        QTest::keyClick(&testing::controls(p.form).horizontalBar, Qt::Key_PageDown);
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), -480.f);
        QTest::keyClick(&testing::controls(p.form).horizontalBar, Qt::Key_Left);
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), -400.f);
        QTest::keyClick(&testing::controls(p.form).horizontalBar, Qt::Key_End);
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), -3000.f);
        // The vertical bar has its own focus and value. Its keys start from 0, whatever the
        // horizontal bar has done.
        testing::controls(p.form).verticalBar.setFocus();
        QTest::keyClick(&testing::controls(p.form).verticalBar, Qt::Key_Down);
        QCOMPARE(testing::controls(p.form).picture.topTwips(), -80.f);
        QTest::keyClick(&testing::controls(p.form).verticalBar, Qt::Key_Home);
        QCOMPARE(testing::controls(p.form).picture.topTwips(), 0.f);
    }

    // The wheel over the picture pans it as its bars would: down and up, and
    // across with Shift; with the bar hidden it does nothing.
    void wheelOverThePicturePansIt()
    {
        Pane p;
        p.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.form));
        p.setPictureTwips(PaneW + 3000, PaneH + 2000);
        p.form->resetScrollBars();
        // Sends one wheel event straight to the given widget. An angle of -120 is one notch
        // towards the user, and the empty pixel delta makes it an ordinary mouse wheel, not a
        // touchpad.
        const auto turn = [&](QWidget &over, Qt::KeyboardModifiers modifiers) {
            const QPointF at(5, 5);
            QWheelEvent wheel(at, over.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&over, &wheel);
        };
        turn(testing::controls(p.form).picture, Qt::NoModifier);
        // One notch moves three small steps. The bar's own step is read instead of a fixed number,
        // so the test follows a change of the step but not of the factor.
        const float step = 3 * float(testing::controls(p.form).verticalBar.singleStep());
        QCOMPARE(testing::controls(p.form).verticalBar.value(), std::int32_t(step));
        QCOMPARE(testing::controls(p.form).picture.topTwips(), -step);
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), 0.f);
        // With Shift the same notch goes to the horizontal bar. The top edge keeps the offset from
        // the first turn, which shows that only one direction moves at a time.
        turn(testing::controls(p.form).picture, Qt::ShiftModifier);
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), -step);
        QCOMPARE(testing::controls(p.form).picture.topTwips(), -step);

        // Now smaller than the pane both ways, so the layout hides both bars. The wheel is turned
        // over the pane itself this time and must not shift the picture.
        p.setPictureTwips(PaneW - 1000, PaneH - 1000);
        p.form->resetScrollBars();
        turn(testing::controls(p.form).pane, Qt::NoModifier);
        QCOMPARE(testing::controls(p.form).picture.topTwips(), 0.f);
    }

    void fitting_data()
    {
        QTest::addColumn<float>("iw");
        QTest::addColumn<float>("ih");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        // The smaller of the two ratios wins, so the whole picture fits. Here they are 6000 /
        // 12000 = 0.5 and 4500 / 4500 = 1, and the result is 6000 x 2250.
        QTest::newRow("twice as wide, as tall: width limits") << PaneW * 2 << PaneH << PaneW << PaneH / 2;
        QTest::newRow("equal ratios: height branch") << PaneW * 2 << PaneH * 2 << PaneW << PaneH;
        // 7200 x 13500 twips: the ratios are about 0.83 for the width and 0.33 for the height, so
        // the height limits and the width becomes 2400.
        QTest::newRow("taller: height limits")
            << PaneW * 1.2f << PaneH * 3 << PaneW * 1.2f * (PaneH / (PaneH * 3)) << PaneH;
        // One side too large is enough to start fitting. 9000 x 2250 is scaled by two thirds to
        // 6000 x 1500, although its height had room already.
        QTest::newRow("wider, smaller in height") << PaneW * 1.5f << PaneH / 2 << PaneW << PaneH / 3;
    }
    void fitting()
    {
        QFETCH(float, iw);
        QFETCH(float, ih);
        QFETCH(float, width);
        QFETCH(float, height);
        Pane p;
        p.setPictureTwips(iw, ih);
        p.form->resetScrollBars();
        // Pans the picture first, so that the check for the corner afterwards means something.
        // Every row is wider than the pane by more than 80, so the value is within the bar's
        // range.
        testing::controls(p.form).horizontalBar.setValue(80);
        p.form->placePicture();
        QCOMPARE(testing::controls(p.form).picture.widthTwips(), width);
        QCOMPARE(testing::controls(p.form).picture.heightTwips(), height);
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), 0.f);
        QCOMPARE(testing::controls(p.form).picture.topTwips(), 0.f);
        QVERIFY(testing::controls(p.form).horizontalBar.isHidden());
        QVERIFY(testing::controls(p.form).verticalBar.isHidden());
        // Hidden bars keep their values until the next layout.
        QCOMPARE(testing::controls(p.form).horizontalBar.value(), 80);
    }

    // The fitting rule itself, at 96 dots per inch (15 twips a pixel) and at
    // 120 (12 twips): a side that the proportions make thinner than a pixel
    // is drawn one pixel thick; one of a few pixels keeps its width.
    void fittedSideIsAtLeastOnePixel_data()
    {
        QTest::addColumn<float>("iw");
        QTest::addColumn<float>("ih");
        QTest::addColumn<float>("pixel");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        // The scale is 4500 / 983025, which would leave the width at about 0.07 twips. It is
        // raised to one pixel, 15 twips, while the height still fills the pane.
        QTest::newRow("1 x 65535 pixels at 96 dpi") << 15.f << 983025.f << 15.f << 15.f << PaneH;
        QTest::newRow("65535 x 1 pixels at 96 dpi") << 983025.f << 15.f << 15.f << PaneW << 15.f;
        QTest::newRow("1 x 65535 pixels at 120 dpi") << 12.f << 786420.f << 12.f << 12.f << PaneH;
        QTest::newRow("65535 x 1 pixels at 120 dpi") << 786420.f << 12.f << 12.f << PaneW << 12.f;
        QTest::newRow("2 x 4000 pixels: 2.25 twips become one pixel") << 30.f << 60000.f << 15.f << 15.f << PaneH;
        // Shows that the least size applies only below a pixel: 600 x 4500 / 60000 gives 45 twips,
        // which is kept.
        QTest::newRow("40 x 4000 pixels: three pixels stay three") << 600.f << 60000.f << 15.f << 45.f << PaneH;
    }
    void fittedSideIsAtLeastOnePixel()
    {
        QFETCH(float, iw);
        QFETCH(float, ih);
        QFETCH(float, pixel);
        QFETCH(float, width);
        QFETCH(float, height);
        // The pixel's size is passed once for each direction, so the rule needs neither a window
        // nor a screen of the resolution being tried.
        const picture::Fit fit = picture::fitToPane(iw, ih, PaneW, PaneH, pixel, pixel);
        QVERIFY(fit.changes);
        QCOMPARE(fit.width, width);
        QCOMPARE(fit.height, height);
    }

    // A real picture of one column, fitted: the pane draws that column.
    void aPictureOnePixelWideIsDrawnFitted()
    {
        QTemporaryDir dir;
        Pane p;
        // Any load after this is fitted when the picture is larger than the pane; -1 counts as
        // switched on.
        p.t.context.state.settings.fitLargePictures = -1;
        testing::showPictureFile(p.form->picturePane(), p.writePicture(dir, 1, 65535));
        auto &f = *p.form;
        QVERIFY(!testing::controls(f).picture.isHidden());
        QVERIFY(testing::controls(f).picture.isStretched());
        QCOMPARE(testing::controls(f).picture.pictureSize(), QSize(1, 65535));
        // The pane is 400 x 300 pixels at 96 dots per inch.
        QCOMPARE(testing::controls(f).picture.width(), 1);
        QCOMPARE(testing::controls(f).picture.height(), 300);
        // Loaded into the same pane straight after the tall one, so the one pixel width of the
        // first fitting must not carry over to the second picture.
        testing::showPictureFile(p.form->picturePane(), p.writePicture(dir, 65535, 1));
        QCOMPARE(testing::controls(f).picture.width(), 400);
        QCOMPARE(testing::controls(f).picture.height(), 1);
    }

    void fittingASmallerPictureKeepsItsPannedPosition()
    {
        Pane p;
        p.setPictureTwips(PaneW + 1000, PaneH + 1000);
        p.form->resetScrollBars();
        testing::controls(p.form).horizontalBar.setValue(400);
        p.setPictureTwips(PaneW - 100, PaneH - 100);
        // The picture fits already, so there is nothing to change: neither its place nor the bars
        // are touched. The bar still shows the 1000 of the earlier, larger picture, and only
        // resetScrollBars() would bring it up to date.
        p.form->placePicture();
        QCOMPARE(testing::controls(p.form).picture.leftTwips(), -400.f);
        QCOMPARE(testing::controls(p.form).picture.widthTwips(), PaneW - 100);
        QVERIFY(!testing::controls(p.form).horizontalBar.isHidden());
        QCOMPARE(testing::controls(p.form).horizontalBar.maximumTwips(), 1000);
    }

    void loadingRuleShowsAPictureAtItsOwnSizeOrFitted()
    {
        QTemporaryDir dir;
        Pane p;
        // 3000 pixels wider than the pane's 400 (at 15 twips a pixel): it
        // can be panned all the way, beyond a 16-bit bar's range.
        const QString wide = p.writePicture(dir, 3400, 50);
        testing::showPictureFile(p.form->picturePane(), wide);
        auto &f = *p.form;
        QVERIFY(!testing::controls(f).picture.isHidden());
        QVERIFY(!testing::controls(f).picture.isStretched());
        QCOMPARE(testing::controls(f).picture.picture().width(), 3400);
        // 3400 pixels at 15 twips are 51000, and less the pane's 6000 that leaves 45000 to pan.
        QCOMPARE(testing::controls(f).picture.widthTwips(), 51000.f);
        QVERIFY(!testing::controls(f).horizontalBar.isHidden());
        QCOMPARE(testing::controls(f).horizontalBar.maximumTwips(), 45000);
        testing::controls(f).horizontalBar.setValue(testing::controls(f).horizontalBar.maximumTwips());
        QCOMPARE(testing::controls(f).picture.leftTwips(), -float(testing::controls(f).horizontalBar.maximumTwips()));

        // The same file again with fitting on. The picture was panned to the far end before, and
        // the visible bar from the first load has to go.
        p.t.context.state.settings.fitLargePictures = -1;
        testing::showPictureFile(p.form->picturePane(), wide);
        QVERIFY(testing::controls(f).picture.isStretched());
        QVERIFY(!testing::controls(f).picture.isHidden());
        QCOMPARE(testing::controls(f).picture.widthTwips(), PaneW);
        QVERIFY(testing::controls(f).horizontalBar.isHidden());
    }

    // A photo four times the pane's 400 pixels wide, of four quarters in
    // four colours, fitted: the pane paints the whole photo at 400 x 200
    // pixels, each quarter where it belongs, from a copy decoded that small
    // (brought down on the worker where the format's reader cannot decode it
    // small itself); the copy is the whole photo.
    void aFittedPictureIsDecodedSmallButCopiedWhole_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("JPEG, decoded small") << QByteArray("JPEG");
        QTest::newRow("BMP, brought down after") << QByteArray("BMP");
    }
    void aFittedPictureIsDecodedSmallButCopiedWhole()
    {
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        Pane p;
        const QList<QColor> quarters{Qt::red, Qt::green, Qt::blue, Qt::yellow}; // by rows, left to right
        QImage photo(1600, 800, QImage::Format_RGB32);
        // Whole-number division picks the quarter: the row of quarters counts twice, the column
        // once. The pixel 900, 500 gives 1 * 2 + 1 = 3, which is yellow.
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixelColor(x, y, quarters[(y / 400) * 2 + x / 800]);
        const QString path = dir.filePath("big." + format.toLower());
        QVERIFY(photo.save(path, format.constData(), 90));
        p.t.context.state.settings.fitLargePictures = -1;
        testing::showPictureFile(p.form->picturePane(), path);
        auto &f = *p.form;
        // pictureSize() tells the size of the picture in the file, while picture() holds the
        // smaller copy that is painted. Code that needs the real dimensions has to ask the former.
        QCOMPARE(testing::controls(f).picture.pictureSize(), QSize(1600, 800));
        QCOMPARE(testing::controls(f).picture.widthTwips(), PaneW);
        QCOMPARE(testing::controls(f).picture.heightTwips(), PaneW / 2);
        QVERIFY(testing::controls(f).picture.isStretched());
        QVERIFY(testing::controls(f).picture.picture().width() < 1600);
        // The middle of each quarter, in a picture of `size`, is its colour
        // (give or take JPEG's rounding).
        const auto expectQuarters = [&](const QImage &picture, QSize size) {
            // A failed check inside the lambda leaves only the lambda. The failure is recorded,
            // but the test goes on with the lines after the call.
            QCOMPARE(picture.size(), size);
            for (int quarter = 0; quarter < 4; ++quarter) {
                // The middles lie at a quarter and three quarters of each side. Quarter 3 of a 400
                // x 200 picture is looked at in 300, 150, far from the edges where scaling and
                // JPEG mix the colours.
                const QPoint at(size.width() * (1 + 2 * (quarter % 2)) / 4,
                                size.height() * (1 + 2 * (quarter / 2)) / 4);
                const QColor shown = picture.pixelColor(at);
                const QColor expected = quarters[quarter];
                QVERIFY2(std::abs(shown.red() - expected.red()) <= 8 &&
                             std::abs(shown.green() - expected.green()) <= 8 &&
                             std::abs(shown.blue() - expected.blue()) <= 8,
                         qPrintable(QStringLiteral("%1 at %2, %3 where %4 belongs")
                                        .arg(shown.name())
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(expected.name())));
            }
        };
        expectQuarters(testing::controls(f).picture.grab().toImage(), QSize(400, 200));
        f.picturePane().copyPictureToClipboard();
        // The copy is finished by work that goes on after the call, so it has to be waited for
        // before the clipboard is looked at.
        QVERIFY(testing::viewWorkDone(f.picturePane()));
        expectQuarters(p.t.platform.clipboardPicture, QSize(1600, 800));
        QCOMPARE(p.t.boxes.prompts(), QStringList{picture::CopiedToClipboard});
        // After the copy the control holds the photo at full size, in place of the small one it
        // was painted from.
        QCOMPARE(testing::controls(f).picture.picture().size(), QSize(1600, 800));
    }

    void aFileThatIsNoPictureLeavesThePaneHidden()
    {
        QTemporaryDir dir;
        Pane p;
        // A good picture is shown first, so the pane is visible beforehand and the hidden state at
        // the end can come only from the failed load.
        testing::showPictureFile(p.form->picturePane(), p.writePicture(dir, 20, 20));
        p.t.context.state.settings.fitLargePictures = -1;
        QFile text(dir.filePath("note.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just text");
        // Closing writes out the buffered text, so the loader finds the content and not an empty
        // file. The name ends in .png, but what counts is what the file holds.
        text.close();
        QVERIFY_THROWS_EXCEPTION(sys::Error, testing::showPictureFile(p.form->picturePane(), text.fileName()));
        QVERIFY(testing::controls(p.form).picture.isHidden());
        QVERIFY(!testing::controls(p.form).picture.isStretched());
    }

    void doubleClickBeepsCopiesThenTells()
    {
        QTemporaryDir dir;
        Pane p;
        testing::showPictureFile(p.form->picturePane(), p.writePicture(dir, 40, 30));
        // Adds the message to the same list in which the platform notes its calls. That single
        // list is what lets the order of beep, copy and message be checked.
        p.t.boxes.whileShown = [&](const testing::ScriptedMessageBoxes::Shown &) {
            p.t.platform.calls.append("message");
        };
        p.form->picturePane().copyPictureToClipboard();
        QCOMPARE(p.t.platform.calls, (QStringList{"beep", "setClipboardImage", "message"}));
        QCOMPARE(p.t.boxes.shown.size(), 1);
        QCOMPARE(p.t.boxes.shown[0].prompt, QStringLiteral("图片已经复制到剪贴板里面!"));
        QCOMPARE(p.t.boxes.shown[0].buttons, widgets::mb::OkOnly);
        QCOMPARE(p.t.boxes.shown[0].title, QStringLiteral("Veskarin"));
        QCOMPARE(p.t.platform.clipboardPicture.size(), QSize(40, 30));
    }

    void doubleClickFailuresAreToldNotHidden()
    {
        Pane p;
        // The beep comes before the check for a picture, so it is heard here as well. No clipboard
        // call may follow it, only the message.
        p.form->picturePane().copyPictureToClipboard(); // no picture yet
        QCOMPARE(p.t.platform.calls, QStringList{"beep"});
        QCOMPARE(p.t.boxes.prompts(), QStringList{"没有可以复制的图片!"});

        QTemporaryDir dir;
        testing::showPictureFile(p.form->picturePane(), p.writePicture(dir, 10, 10));
        // Lets the fake refuse the image, so this copy fails at the clipboard and not for want of
        // a picture. The prompts pile up over the test, hence the look at the last one.
        p.t.platform.clipboardWritable = false;
        p.form->picturePane().copyPictureToClipboard();
        QCOMPARE(p.t.boxes.prompts().last(), QStringLiteral("无法把图片复制到剪贴板!"));
    }
};

// Starts a QApplication and runs the slots in the order they are declared. The generated moc code
// has to be included after the class, which exists only in this source file.
QTEST_MAIN(PicturePaneTest)
#include "tst_picturepane.moc"

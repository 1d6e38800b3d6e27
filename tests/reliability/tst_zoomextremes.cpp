// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "formats/picture.h"
#include "reliability/child.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/panes.h"
#include "support/watchdog.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// The pane's view zoomed to both ends on the extreme pictures the program
// takes (one pixel wide and 65535 high; 16384 x 16384): every end is drawn
// without a failure, and drawing it needs no memory that grows with the zoom
// (32 times a 16384-pixel square would be a terabyte).
class ZoomExtremesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    void bothEndsOfTheZoom_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fit");
        QTest::newRow("1 x 65535, fitted") << QSize(1, 65535) << true;
        QTest::newRow("1 x 65535, own size") << QSize(1, 65535) << false;
        QTest::newRow("16384 square, fitted") << QSize(16384, 16384) << true;
        QTest::newRow("16384 square, own size") << QSize(16384, 16384) << false;
    }
    void bothEndsOfTheZoom()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("extreme.png"));
        {
            // One bit a pixel keeps the fixture small: 32 MB decoded.
            QImage picture(size, QImage::Format_Mono);
            picture.fill(1);
            QVERIFY(picture.save(path, "PNG"));
        }
        testing::TestContext t;
        auto *form = t.mainWindow();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        testing::controls(form).pane.setTwips(0, 0, 6000, 4500);
        testing::controls(form).pane.setFocus();
        t.context.state.settings.fitLargePictures = fit;
        testing::showPictureFile(form->picturePane(), path);
        (void)testing::controls(form).pane.grab();
        const float ownWidth = float(size.width()) * 15;
        const float ownHeight = float(size.height()) * 15;

        // The peak from here on: what the zoomed views take beyond the designed one.
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
        clearRefs.close();
        const qint64 before = reliability::residentKilobytes();

        for (int i = 0; i < 40; ++i)
            QTest::keyClick(&testing::controls(form).pane, Qt::Key_Plus);
        QCOMPARE(testing::controls(form).picture.widthTwips(), ownWidth * 32);
        QCOMPARE(testing::controls(form).picture.heightTwips(), ownHeight * 32);
        QVERIFY(!testing::controls(form).pane.grab().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!form->picturePane().isPreparingView(), testing::hangLimitMs(60000));
        QTest::keyClick(&testing::controls(form).pane, Qt::Key_R);
        QCOMPARE(testing::controls(form).picture.widthTwips(), ownHeight * 32);
        QVERIFY(!testing::controls(form).pane.grab().isNull());
        // The last corner of the picture, where the scroll bars end.
        testing::controls(form).horizontalBar.setValue(testing::controls(form).horizontalBar.maximum());
        testing::controls(form).verticalBar.setValue(testing::controls(form).verticalBar.maximum());
        QVERIFY(!testing::controls(form).pane.grab().isNull());
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(&testing::controls(form).pane, Qt::Key_Minus);
        // Fitted: the side that limits is the pane's, the other at least a pixel.
        QVERIFY(testing::controls(form).picture.widthTwips() <= 6000 &&
                testing::controls(form).picture.heightTwips() <= 4500);
        QVERIFY(testing::controls(form).picture.widthTwips() >= 15 &&
                testing::controls(form).picture.heightTwips() >= 15);
        QVERIFY(!testing::controls(form).pane.grab().isNull());
        // The halvings a view this small is drawn from, made meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!form->picturePane().isPreparingView(), testing::hangLimitMs(60000));
        QVERIFY(!testing::controls(form).pane.grab().isNull());
        QTest::keyClick(&testing::controls(form).pane, Qt::Key_1);
        QVERIFY(!testing::controls(form).pane.grab().isNull());
        QTest::keyClick(&testing::controls(form).pane, Qt::Key_0);
        QVERIFY(!testing::controls(form).pane.grab().isNull());
        QVERIFY(testing::controls(form).picture.isVisible());

        // What the views may take: the halvings of the whole picture (a third of
        // it at four bytes a pixel) and bands of 16 MB, whatever the zoom. The
        // sanitizers' quarantine keeps what was freed: only a plain build measures.
        const qint64 allowedKilobytes = qint64(size.width()) * size.height() * 4 / 2 / 1024 + 64 * 1024;
        if (!testing::UnderAddressSanitizer && peakReset) {
            const qint64 grown = reliability::peakResidentKilobytes() - before;
            qInfo("peak %lld KiB above the designed view", grown);
            QVERIFY2(grown < allowedKilobytes, qPrintable(QStringLiteral("%1 MiB more at the peak").arg(grown / 1024)));
        }
    }
};

QTEST_MAIN(ZoomExtremesTest)
#include "tst_zoomextremes.moc"

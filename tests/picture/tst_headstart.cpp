// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture a start names, decoded ahead of the window: the request that
// takes it gets the file as it lies on disk at that moment, and only the
// first request is served from it.

#include "formats/picture.h"
#include "picture/headstart.h"
#include "support/files.h"
#include "support/pictures.h"
#include "system/workers.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

QByteArray png(QSize size)
{
    return testing::encodePicture(testing::filledPicture(size.width(), size.height(), QColor(40, 120, 200)), "PNG");
}

// The loader, counting its decodes; a decode may be held until released.
struct CountingDecoder {
    std::shared_ptr<std::atomic<int>> decodes = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QSemaphore> gate;

    [[nodiscard]] formats::PictureDecoder decoder() const
    {
        return [decodes = decodes, gate = gate](const QString &path, const QSize &bounds) {
            ++*decodes;
            if (gate)
                gate->acquire();
            return formats::loadPictureWithin(path, bounds);
        };
    }
};

// What came between the start of the head start and the request.
enum class Between { Nothing, OtherBounds, FileReplaced, Dropped, EarlierRequest };

} // namespace

Q_DECLARE_METATYPE(Between)

class TestHeadStart : public QObject {
    Q_OBJECT

private slots:
    void requestAfterTheHeadStart_data()
    {
        QTest::addColumn<Between>("between");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<int>("decodes");
        QTest::newRow("nothing: the head start's picture") << Between::Nothing << QSize(300, 200) << 1;
        QTest::newRow("other bounds: decoded for them") << Between::OtherBounds << QSize(150, 100) << 2;
        QTest::newRow("the file replaced: the new one") << Between::FileReplaced << QSize(90, 60) << 2;
        QTest::newRow("dropped: decoded again") << Between::Dropped << QSize(300, 200) << 2;
        QTest::newRow("a second request: decoded again") << Between::EarlierRequest << QSize(300, 200) << 2;
    }
    void requestAfterTheHeadStart()
    {
        QFETCH(Between, between);
        QFETCH(QSize, shown);
        QFETCH(int, decodes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("start.png"));
        QVERIFY(testing::writeFile(path, png(QSize(300, 200))));
        const CountingDecoder counting;
        picture::PictureHeadStart headStart(counting.decoder(), path, QSize());
        QVERIFY(sys::pictureWorkers().waitForDone(30000));
        const formats::PictureDecoder decode = headStart.decoder();
        QSize bounds;
        if (between == Between::OtherBounds)
            bounds = QSize(150, 150);
        if (between == Between::FileReplaced) {
            // Written beside it and renamed over it, as an editor saves.
            QVERIFY(testing::writeFile(path + QStringLiteral(".new"), png(QSize(90, 60))));
            QVERIFY(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                                QFile::encodeName(path).constData()) == 0);
        }
        if (between == Between::Dropped)
            headStart.drop();
        if (between == Between::EarlierRequest)
            QCOMPARE(decode(path, QSize()).image.size(), QSize(300, 200));
        QCOMPARE(decode(path, bounds).image.size(), shown);
        QCOMPARE(counting.decodes->load(), decodes);
    }

    // A request that comes while the head start is decoding waits for it on
    // its own worker, and takes its picture rather than decoding again.
    void requestDuringTheHeadStartWaitsForIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("start.png"));
        QVERIFY(testing::writeFile(path, png(QSize(300, 200))));
        CountingDecoder counting;
        counting.gate = std::make_shared<QSemaphore>(0);
        picture::PictureHeadStart headStart(counting.decoder(), path, QSize());
        QTRY_COMPARE(counting.decodes->load(), 1);
        const formats::PictureDecoder decode = headStart.decoder();
        QFuture<QSize> asked = QtConcurrent::run([&] { return decode(path, QSize()).image.size(); });
        // Enough for a decode of the request's own, had it begun one.
        counting.gate->release(2);
        QCOMPARE(asked.result(), QSize(300, 200));
        QCOMPARE(counting.decodes->load(), 1);
    }

    // A file that is no picture fails the request as the head start found it.
    void failureIsTheHeadStartsFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("start.png"));
        QVERIFY(testing::writeFile(path, "no picture, only words\n"));
        const CountingDecoder counting;
        const picture::PictureHeadStart headStart(counting.decoder(), path, QSize());
        QVERIFY(sys::pictureWorkers().waitForDone(30000));
        try {
            (void)headStart.decoder()(path, QSize());
            QFAIL("a text was shown as a picture");
        } catch (const formats::PictureError &error) {
            QCOMPARE(error.fault(), formats::PictureFault::NoPicture);
        }
        QCOMPARE(counting.decodes->load(), 1);
    }
};

QTEST_MAIN(TestHeadStart)
#include "tst_headstart.moc"

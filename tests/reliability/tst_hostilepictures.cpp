// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small files built to cost far more than they show, or to show what they
// must not: each way in (an SVG's references and held pictures, a HEIF
// grid, a PNG's text, JPEG XL layers, an icon's inner picture) passes the
// bounds a plain picture passes, and a file that lies about what it is or
// how it stands is shown as it is.

#include "reliability/fixtures.h"
#include "support/picturefaults.h"
#include "support/pictureformats.h"

#include "formats/picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace reliability;
using formats::PictureFault;
using testing::writeFile;

Q_DECLARE_METATYPE(std::optional<PictureFault>)

namespace {

const QRgb Blue = qRgb(0, 0, 255);
const QRgb Red = qRgb(255, 0, 0);

// Whether a file is opened while this watches it.
class OpenWatch {
public:
    explicit OpenWatch(const QString &path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    [[nodiscard]] bool opened() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

// A blue drawing of 40 x 30 with an <image> over all of it that names
// `reference`, between `before` and `after` (anything else the drawing holds).
QByteArray drawingNaming(const QString &reference, const QString &before = {}, const QString &after = {})
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"40\" height=\"30\"><rect width=\"40\" height=\"30\" fill=\"#0000ff\"/>%1"
                          "<image x=\"0\" y=\"0\" width=\"40\" height=\"30\" xlink:href=\"%2\"/>%3</svg>\n")
        .arg(before, reference, after)
        .toUtf8();
}

QImage redPicture()
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Red);
    return red;
}

QString heldPng(const QByteArray &png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

class HostilePicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        formats::configurePictureLimits();
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("private")));
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("private/secret.png")),
                          testing::encodePicture(redPicture(), "PNG")));
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("beside.png")), testing::encodePicture(redPicture(), "PNG")));
    }

    // However the drawing is written or compressed, and wherever its root
    // comes, the picture it names is neither opened nor drawn.
    void svgOpensNoFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named");
        const QString secret = dir_.filePath(QStringLiteral("private/secret.png"));
        const QString beside = dir_.filePath(QStringLiteral("beside.png"));
        // A quote before it, its match after it: a filter of words reads it
        // as a part of the drawing.
        QTest::newRow("a quoted word around it")
            << drawingNaming(secret, QStringLiteral("<desc>href='#</desc>"), QStringLiteral("<desc>'</desc>"))
            << secret;
        QTest::newRow("an attribute's quote around it")
            << drawingNaming(secret, QStringLiteral("<g id=\"a href='#\"/>"), QStringLiteral("<g id=\"'\"/>"))
            << secret;
        QTest::newRow("a name beside the drawing") << drawingNaming(QStringLiteral("beside.png")) << beside;
        QTest::newRow("a file URL") << drawingNaming(QStringLiteral("file://") + secret) << secret;
        QTest::newRow("blanks around it")
            << drawingNaming(QStringLiteral("  ") + secret + QStringLiteral(" ")) << secret;
        QTest::newRow("data without base64") << drawingNaming(QStringLiteral("data") + secret) << secret;
        QTest::newRow("gzip-compressed") << testing::gzipped(drawingNaming(secret)) << secret;
        QTest::newRow("its root after a long comment")
            << QByteArray("<!--") + QByteArray(6000, 'c') + QByteArray("-->\n") + drawingNaming(secret) << secret;
        QTest::newRow("held in the drawing as a drawing")
            << drawingNaming(QStringLiteral("data:image/svg+xml;base64,") +
                             QString::fromLatin1(drawingNaming(secret).toBase64()))
            << secret;
        const QByteArray entity = QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY where \"") +
                                  secret.toUtf8() + QByteArray("\">]>\n") + drawingNaming(QStringLiteral("&where;"));
        QTest::newRow("through an entity") << entity << secret;
    }
    void svgOpensNoFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        // Named as a PNG: what the file holds makes it a drawing.
        const QString path = dir_.filePath(QStringLiteral("drawing.png"));
        QVERIFY(writeFile(path, bytes));
        const OpenWatch watch(named);
        QVERIFY(watch.valid());
        const QImage shown = formats::loadPicture(path);
        QCOMPARE(shown.size(), QSize(40, 30));
        QCOMPARE(shown.pixel(20, 15), Blue);
        QVERIFY2(!watch.opened(), "the named picture was opened");
    }

    // A picture held in the drawing is drawn; pictures held in it pass the
    // limits a file passes, one by one and together.
    void svgHeldPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<PictureFault>>("fault");
        const std::optional<PictureFault> shown;
        QTest::newRow("a small PNG") << drawingNaming(heldPng(testing::encodePicture(redPicture(), "PNG"))) << shown;
        QTest::newRow("two PNGs of 12000 x 12000, the limit passed together")
            << drawingNaming(heldPng(plainPng(12000, 12000)), QStringLiteral("<image width=\"1\" height=\"1\" "
                                                                             "xlink:href=\"%1\"/>")
                                                                  .arg(heldPng(plainPng(12000, 12000))))
            << std::optional(PictureFault::TooLarge);
        QTest::newRow("a PNG declaring 100000 x 100000")
            << drawingNaming(heldPng(pngDeclaring(100000, 100000))) << std::optional(PictureFault::TooLarge);
        QTest::newRow("a JPEG of 3000 scans")
            << drawingNaming(QStringLiteral("data:image/jpeg;base64,") +
                             QString::fromLatin1(progressiveJpegWithScans(6000, 6000, 3, 3000).toBase64()))
            << std::optional(PictureFault::Damaged);
        QTest::newRow("an icon around a PNG of 17000 x 17000")
            << drawingNaming(QStringLiteral("data:image/x-icon;base64,") +
                             QString::fromLatin1(icoAround(plainPng(17000, 17000)).toBase64()))
            << std::optional(PictureFault::TooLarge);
    }
    void svgHeldPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<PictureFault>, fault);
        const QString path = dir_.filePath(QStringLiteral("holds.svg"));
        QVERIFY(writeFile(path, bytes));
        QCOMPARE(testing::faultLoading(path, {}), fault);
        if (!fault)
            QCOMPARE(formats::loadPicture(path).pixel(20, 15), Red);
    }

    // A grid of tiles is as large as its tiles' layout, whatever its 'ispe'
    // box declares: one of 33 x 33 tiles of 512 x 512 is refused before a
    // tile is decoded. The same grid, small, shows.
    void heicGridIsAsLargeAsItsTiles_data()
    {
        QTest::addColumn<QSize>("tile");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<std::optional<PictureFault>>("fault");
        QTest::newRow("2 x 2 of 64 x 64") << QSize(64, 64) << 2 << std::optional<PictureFault>();
        QTest::newRow("33 x 33 of 512 x 512") << QSize(512, 512) << 33 << std::optional(PictureFault::TooLarge);
    }
    void heicGridIsAsLargeAsItsTiles()
    {
        QFETCH(QSize, tile);
        QFETCH(int, tiles);
        QFETCH(std::optional<PictureFault>, fault);
        const QByteArray grid = testing::heicGrid(testing::heicOf(testing::busyPicture(tile.width(), tile.height())),
                                                  tile, tiles, tiles, QSize(128, 128));
        QVERIFY(!grid.isEmpty());
        const QString path = dir_.filePath(QStringLiteral("grid.heic"));
        QVERIFY(writeFile(path, grid));
        QCOMPARE(testing::faultLoading(path, {}), fault);
        if (!fault)
            QCOMPARE(formats::loadPicture(path).size(), QSize(tile.width() * tiles, tile.height() * tiles));
    }

    // Compressed text chunks are left uninflated: the picture shows, and
    // none of their text came with it.
    void pngTextIsNotInflated_data()
    {
        QTest::addColumn<bool>("international");
        QTest::newRow("zTXt") << false;
        QTest::newRow("iTXt") << true;
    }
    void pngTextIsNotInflated()
    {
        QFETCH(bool, international);
        const QByteArray png = pngWithCompressedText(testing::encodePicture(testing::busyPicture(60, 40), "PNG"), 40,
                                                     testing::zlibCompressed(QByteArray(7900000, 'x')), international);
        QVERIFY(png.size() < 1000000);
        const QString path = dir_.filePath(QStringLiteral("texts.png"));
        QVERIFY(writeFile(path, png));
        const QImage image = formats::loadPicture(path);
        QCOMPARE(image.size(), QSize(60, 40));
        QVERIFY2(image.text(QStringLiteral("Comment")).isEmpty(), "the text was inflated");
    }

    // The layers the first picture is composed of are bounded, as a JPEG's
    // scans are: 299 of them over 2048 x 2048 are refused; three show.
    void jxlLayersAreBounded_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("layers");
        QTest::addColumn<std::optional<PictureFault>>("fault");
        QTest::newRow("3 layers") << 64 << 3 << std::optional<PictureFault>();
        QTest::newRow("299 layers over 2048 x 2048") << 2048 << 299 << std::optional(PictureFault::Damaged);
    }
    void jxlLayersAreBounded()
    {
        QFETCH(int, side);
        QFETCH(int, layers);
        QFETCH(std::optional<PictureFault>, fault);
        const QByteArray jxl = testing::jxlWithLayers(testing::busyPicture(side, side), layers);
        QVERIFY(!jxl.isEmpty());
        const QString path = dir_.filePath(QStringLiteral("layers.jxl"));
        QVERIFY(writeFile(path, jxl));
        QCOMPARE(testing::faultLoading(path, {}), fault);
        if (!fault)
            QCOMPARE(formats::loadPicture(path).size(), QSize(side, side));
    }

    // An icon's inner picture passes the size check, PNG or bitmap.
    void iconInnerPictureIsChecked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<PictureFault>>("fault");
        QTest::newRow("a PNG of 48 x 32")
            << icoAround(testing::encodePicture(testing::busyPicture(48, 32), "PNG")) << std::optional<PictureFault>();
        QTest::newRow("a PNG of 17000 x 17000")
            << icoAround(plainPng(17000, 17000)) << std::optional(PictureFault::TooLarge);
        QTest::newRow("a PNG of 20000 x 20000")
            << icoAround(plainPng(20000, 20000)) << std::optional(PictureFault::TooLarge);
        QTest::newRow("a bitmap declaring 70000 x 70000")
            << icoAround(bitmapInfoDeclaring(70000, 70000)) << std::optional(PictureFault::TooLarge);
    }
    void iconInnerPictureIsChecked()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<PictureFault>, fault);
        const QString path = dir_.filePath(QStringLiteral("icon.ico"));
        QVERIFY(writeFile(path, bytes));
        QCOMPARE(testing::faultLoading(path, {}), fault);
        if (!fault)
            QCOMPARE(formats::loadPicture(path).size(), QSize(48, 32));
    }

    // A scanner's 16-bit grey TIFF names its maker as cameras do; it is no
    // camera's RAW file and shows at its own size with its own tones.
    void scannerTiffIsNoCameraRaw_data()
    {
        QTest::addColumn<QByteArray>("make");
        QTest::newRow("EPSON") << QByteArray("EPSON");
        QTest::newRow("Canon") << QByteArray("Canon");
        QTest::newRow("NIKON") << QByteArray("NIKON");
    }
    void scannerTiffIsNoCameraRaw()
    {
        QFETCH(QByteArray, make);
        const QString path = dir_.filePath(QStringLiteral("scan.tif"));
        QVERIFY(writeFile(path, testing::greyTiff(QSize(300, 200), 16, make)));
        const QImage image = formats::loadPicture(path);
        QCOMPARE(image.size(), QSize(300, 200));
        QVERIFY(qGray(image.pixel(0, 100)) < 8);
        QVERIFY(qGray(image.pixel(150, 100)) > 110 && qGray(image.pixel(150, 100)) < 145);
        QVERIFY(qGray(image.pixel(299, 100)) > 247);
    }

    // The orientation of the thumbnail (IFD1) does not turn the picture, on
    // libjpeg-turbo's road nor on Qt's (a stray byte after the start).
    void thumbnailOrientationTurnsNothing_data()
    {
        QTest::addColumn<bool>("qtRoad");
        QTest::newRow("libjpeg-turbo") << false;
        QTest::newRow("Qt's reader") << true;
    }
    void thumbnailOrientationTurnsNothing()
    {
        QFETCH(bool, qtRoad);
        QByteArray jpeg = jpegWithExif(testing::encodePicture(testing::quarteredPicture(80, 60), "JPEG"),
                                       exifWithThumbnailOrientation(6));
        if (qtRoad)
            jpeg = jpeg.left(2) + QByteArray(1, '\0') + jpeg.mid(2);
        const QString path = dir_.filePath(QStringLiteral("thumbnail-turned.jpg"));
        QVERIFY(writeFile(path, jpeg));
        const QImage image = formats::loadPicture(path);
        QCOMPARE(image.size(), QSize(80, 60));
        QCOMPARE(testing::quarterColours(image), QStringLiteral("RG/BW"));
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(HostilePicturesTest)
#include "tst_hostilepictures.moc"

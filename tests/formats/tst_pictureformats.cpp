// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// HEIC, AVIF, JPEG XL, SVG and camera RAW files through the one picture
// loader: their own size, turned as the file says, fitted when asked, and
// refused for the same reasons as any other picture. What a file holds
// decides, never its name.

#include "formats/picture.h"
#include "formats/svgrender.h"
#include "reliability/fixtures.h"
#include "support/picturefaults.h"
#include "support/pictureformats.h"
#include "support/watchdog.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <functional>
#include <optional>

namespace {

using formats::PictureFault;
using testing::faultLoading;
using testing::quarteredPicture;
using testing::scrambled;

QByteArray jpegOf(const QImage &image)
{
    return testing::encodePicture(image, "JPEG");
}

// The JPEG holds the quarters as stored, upright, and the orientation goes to the DNG apart from
// it. A row with orientation 6 or 8 therefore expects the two sides swapped: 160 x 120 shows as
// 120 x 160.
QByteArray dngWithPreview(int width, int height, int orientation)
{
    return testing::dngFile(jpegOf(quarteredPicture(width, height)), QSize(width, height), orientation);
}

QByteArray cr2WithPreview(int width, int height, int orientation)
{
    return testing::cr2File(jpegOf(quarteredPicture(width, height)), QSize(width, height), orientation);
}

// An ISO media file's major brand (its 'ftyp' box's first four letters) replaced.
QByteArray withMajorBrand(QByteArray file, const char *brand)
{
    // Bytes 0 to 3 are the box's length and 4 to 7 spell 'ftyp', so the brand starts at 8. A brand
    // of four letters keeps the file's length, and with it every offset its boxes hold. The file
    // is taken by value, so the caller's bytes stay as they were.
    return file.replace(8, 4, brand);
}

QByteArray cutInHalf(const QByteArray &bytes)
{
    return bytes.left(bytes.size() / 2);
}

} // namespace

// Qt Test carries a column's values as QVariant, which needs the type declared to Qt's meta-type
// system, outside any namespace.
Q_DECLARE_METATYPE(std::optional<PictureFault>)

class PictureFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot once before the first test, so the limits stand before any
        // picture is loaded. The rows that expect TooLarge depend on that order.
        formats::configurePictureLimits();
        QVERIFY(dir_.isValid());
    }

    // Each file is named as another format, so that only its content can
    // make it show.
    void shownTurnedAndFitted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("bounds");
        QTest::addColumn<QSize>("fullSize");
        QTest::addColumn<QSize>("imageSize");
        // The colours of the four quarters, upper two then lower two, left to right, so that a
        // turn or a mirroring shows as another order of the same letters.
        QTest::addColumn<QString>("quarters");
        const QImage stored = quarteredPicture(80, 60);
        // A default QSize is -1 x -1, which isEmpty() reports as empty; the test takes that as a
        // request for the picture unfitted.
        const QSize whole;
        QTest::newRow("HEIC") << testing::heicOf(stored) << whole << QSize(80, 60) << QSize(80, 60) << "RG/BW";
        // Orientation 6 turns RG/BW clockwise: the left column B, R read upwards becomes the upper
        // row, and W, G the lower one, which gives BR/WG. The sides swap with it, 80 x 60 to 60 x
        // 80.
        QTest::newRow("HEIC turned a quarter clockwise")
            << testing::heicOf(stored, 6) << whole << QSize(60, 80) << QSize(60, 80) << "BR/WG";
        QTest::newRow("HEIC mirrored") << testing::heicOf(stored, 2) << whole << QSize(80, 60) << QSize(80, 60)
                                       << "GR/WB";
        // The tighter side decides the scale: 200 / 800 is a quarter and 200 / 600 a third, so the
        // picture comes at a quarter, 200 x 150, and does not fill the bounds.
        QTest::newRow("HEIC fitted") << testing::heicOf(quarteredPicture(800, 600)) << QSize(200, 200)
                                     << QSize(800, 600) << QSize(200, 150) << "RG/BW";
        // A larger picture after the first, mirrored: neither it nor its size shows.
        QTest::newRow("HEIC sequence: its first picture")
            << testing::heicOf(
                   QList<QImage>{stored, quarteredPicture(120, 90).mirrored(true, false), quarteredPicture(160, 120)})
            << whole << QSize(80, 60) << QSize(80, 60) << "RG/BW";
        QTest::newRow("AVIF") << testing::avifOf(stored) << whole << QSize(80, 60) << QSize(80, 60) << "RG/BW";
        // Orientation 3 reverses both rows and columns, so RG/BW reads WB/GR while the size stays
        // the same.
        QTest::newRow("AVIF turned half round")
            << testing::avifOf(stored, 3) << whole << QSize(80, 60) << QSize(80, 60) << "WB/GR";
        QTest::newRow("JPEG XL") << testing::jxlOf(stored) << whole << QSize(80, 60) << QSize(80, 60) << "RG/BW";
        // Orientation 8 turns the other way from 6: the right column G, W becomes the upper row
        // and R, B the lower one.
        QTest::newRow("JPEG XL turned a quarter back")
            << testing::jxlOf(stored, 8) << whole << QSize(60, 80) << QSize(60, 80) << "GW/RB";
        QTest::newRow("JPEG XL mirrored")
            << testing::jxlOf(stored, 2) << whole << QSize(80, 60) << QSize(80, 60) << "GR/WB";
        QTest::newRow("JPEG XL of 16 bits")
            << testing::jxlOf(stored, 1, 1, true) << whole << QSize(80, 60) << QSize(80, 60) << "RG/BW";
        QTest::newRow("JPEG XL animation: its first frame")
            << testing::jxlOf(stored, 1, 3) << whole << QSize(80, 60) << QSize(80, 60) << "RG/BW";
        QTest::newRow("JPEG XL fitted") << testing::jxlOf(quarteredPicture(800, 600)) << QSize(100, 300)
                                        << QSize(800, 600) << QSize(100, 75) << "RG/BW";
        // The view box is square and the drawing twice as wide as high. Without
        // preserveAspectRatio "none" the square would be centred with empty bands beside it, and
        // the quarters would not fill the picture.
        QTest::newRow("SVG of its width and height")
            << testing::svgDrawing("width=\"200\" height=\"100\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\"")
            << whole << QSize(200, 100) << QSize(200, 100) << "RG/BW";
        QTest::newRow("SVG of its viewBox")
            << testing::svgDrawing("viewBox=\"0 0 100 100\"") << whole << QSize(100, 100) << QSize(100, 100) << "RG/BW";
        QTest::newRow("SVG fitted: drawn at the fitted size")
            << testing::svgDrawing("width=\"400\" height=\"200\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\"")
            << QSize(100, 100) << QSize(400, 200) << QSize(100, 50) << "RG/BW";
        QTest::newRow("DNG preview") << dngWithPreview(160, 120, 1) << whole << QSize(160, 120) << QSize(160, 120)
                                     << "RG/BW";
        QTest::newRow("DNG preview, camera held a quarter clockwise")
            << dngWithPreview(160, 120, 6) << whole << QSize(120, 160) << QSize(120, 160) << "BR/WG";
        QTest::newRow("DNG preview, camera held a quarter back")
            << dngWithPreview(160, 120, 8) << whole << QSize(120, 160) << QSize(120, 160) << "GW/RB";
        // The preview decoded at a quarter, which is the fitted size itself.
        QTest::newRow("DNG preview fitted")
            << dngWithPreview(1600, 1200, 1) << QSize(400, 300) << QSize(1600, 1200) << QSize(400, 300) << "RG/BW";
        // The bounds are upright, like the picture once turned. Fitted before turning, 1600 x 1200
        // would come to 300 x 225 and end as 225 x 300; fitted as it is shown, 1200 x 1600 comes
        // to exactly 300 x 400.
        QTest::newRow("DNG preview fitted, held a quarter clockwise")
            << dngWithPreview(1600, 1200, 6) << QSize(300, 400) << QSize(1200, 1600) << QSize(300, 400) << "BR/WG";
        QTest::newRow("CR2 preview") << cr2WithPreview(160, 120, 1) << whole << QSize(160, 120) << QSize(160, 120)
                                     << "RG/BW";
        QTest::newRow("CR2 preview, camera held a quarter clockwise")
            << cr2WithPreview(160, 120, 6) << whole << QSize(120, 160) << QSize(120, 160) << "BR/WG";
    }
    void shownTurnedAndFitted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, bounds);
        QFETCH(QSize, fullSize);
        QFETCH(QSize, imageSize);
        QFETCH(QString, quarters);
        // An encoder that fails gives no bytes; stopping here tells that apart from a loader that
        // refuses a good file.
        QVERIFY2(!bytes.isEmpty(), "the encoder made nothing");
        const QString path = dir_.filePath(QStringLiteral("named-as.jpg"));
        QVERIFY(testing::writeFile(path, bytes));
        // loadPicture gives an image alone, so the full size is left empty on that road and is
        // compared below only for the rows with bounds.
        const formats::FittedPicture picture = bounds.isEmpty() ? formats::FittedPicture{formats::loadPicture(path), {}}
                                                                : formats::loadPictureWithin(path, bounds);
        QCOMPARE(picture.image.size(), imageSize);
        if (!bounds.isEmpty())
            QCOMPARE(picture.fullSize, fullSize);
        QCOMPARE(testing::quarterColours(picture.image), quarters);
    }

    // A phone's HEIC: a 12 MP grid of 512 x 512 tiles, each coded on its own
    // (decoded on several threads at once). Every tile lands where it
    // belongs, and the tiles reaching past the canvas are cut to it.
    void phonesGridOfTilesIsOnePicture()
    {
        constexpr int Tile = 512;
        // 4032 x 3024 is no multiple of 512: it takes 8 columns and 6 rows, the last column with
        // 448 pixels on the canvas and the last row with 464.
        QImage picture(4032, 3024, QImage::Format_RGB32);
        // The hue steps by 45 a column and the brightness by 25 a row, so each of the 48 tiles has
        // its own colour and a misplaced one is noticed. The brightness ends at 225 in row 5,
        // within the 255 that fromHsv takes.
        const auto colourOf = [](int column, int row) {
            return QColor::fromHsv((column * 45 + row * 13) % 360, 200, 100 + row * 25).rgb();
        };
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, colourOf(x / Tile, y / Tile));
        const QByteArray grid = testing::heicTiled(picture, Tile);
        QVERIFY(!grid.isEmpty());
        const QString path = dir_.filePath(QStringLiteral("phone.heic"));
        QVERIFY(testing::writeFile(path, grid));
        const QImage decoded = formats::loadPicture(path);
        // The canvas, not the 4096 x 3072 that the whole tiles would cover.
        QCOMPARE(decoded.size(), QSize(4032, 3024));
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 8; ++column) {
                // The middle of the part of the tile on the canvas.
                const QPoint at(std::min(column * Tile + Tile / 2, (column * Tile + 4032) / 2),
                                std::min(row * Tile + Tile / 2, (row * Tile + 3024) / 2));
                // In the last column the tile's own middle is 3840, but the visible part runs from
                // 3584 to 4032 and its middle is 3808, which the smaller value picks. In the last
                // row it is 2792 instead of 2816.
                const QColor shown = decoded.pixelColor(at);
                const QColor expected = QColor(colourOf(column, row));
                // A few levels of difference are left for the coding and the colour conversion.
                // Sampling in the middle keeps clear of the blending at a tile's edges.
                QVERIFY2(std::abs(shown.red() - expected.red()) <= 6 &&
                             std::abs(shown.green() - expected.green()) <= 6 &&
                             std::abs(shown.blue() - expected.blue()) <= 6,
                         qPrintable(QStringLiteral("tile %1, %2: %3 where %4 belongs")
                                        .arg(column)
                                        .arg(row)
                                        .arg(shown.name(), expected.name())));
            }
    }

    // Drawn, not stretched: the edge between two quarters stays one pixel sharp.
    void fittedSvgIsSharp()
    {
        const QString path = dir_.filePath(QStringLiteral("sharp.svg"));
        QVERIFY(
            testing::writeFile(path, testing::svgDrawing("width=\"4000\" height=\"4000\" viewBox=\"0 0 100 100\"")));
        const formats::FittedPicture picture = formats::loadPictureWithin(path, QSize(200, 200));
        QCOMPARE(picture.image.size(), QSize(200, 200));
        QCOMPARE(picture.fullSize, QSize(4000, 4000));
        // The view box's 100 units cover 200 pixels, so the edge at 50 falls exactly between
        // pixels 99 and 100. Pure red and pure green on either side leave no room for the mixed
        // pixels that scaling an image would make.
        QCOMPARE(picture.image.pixel(99, 10), qRgb(255, 0, 0));
        QCOMPARE(picture.image.pixel(100, 10), qRgb(0, 255, 0));
    }

    // A drawing whose picture is a pipe that nobody writes shows without it;
    // were the pipe opened, the load would wait for ever, which the watchdog
    // ends by opening the pipe's other side.
    void svgNamingAPipeDoesNotHang()
    {
        const QString pipe = dir_.filePath(QStringLiteral("never-written"));
        // Opening a pipe for reading waits until someone opens it for writing, which is what would
        // hold up a loader that followed the link.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString path = dir_.filePath(QStringLiteral("names-a-pipe.svg"));
        // The text passed as attributes closes the svg tag itself and goes on with an image
        // element, whose last bracket is left to the helper.
        QVERIFY(testing::writeFile(
            path, testing::svgDrawing(
                      QStringLiteral("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" height=\"30\"><image "
                                     "xlink:href=\"%1\" width=\"40\" height=\"30\"/")
                          .arg(pipe))));
        // The load needs a thread of its own for the wait below to run out; a deferred task would
        // not start until get(). The path is declared first and so outlives the task that refers
        // to it.
        auto loading = std::async(std::launch::async, [&] { return formats::loadPicture(path); });
        const bool answered =
            loading.wait_for(std::chrono::milliseconds(testing::hangLimitMs(20000))) == std::future_status::ready;
        // This has to come before the check: a failed check returns, and the future's destructor
        // would then wait for the stuck thread. Without O_NONBLOCK the open could itself wait if
        // no reader were there.
        if (!answered)
            ::close(::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK));
        QVERIFY2(answered, "the drawing's picture was read from the pipe");
        QCOMPARE(loading.get().size(), QSize(40, 30));
    }

    // A RAW file without a preview shows its sensor's data developed at half
    // size, turned as the camera was held.
    void rawWithoutPreviewIsDevelopedAtHalfSize_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::newRow("upright") << 1 << QSize(32, 24);
        QTest::newRow("held a quarter clockwise") << 6 << QSize(24, 32);
    }
    void rawWithoutPreviewIsDevelopedAtHalfSize()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const QString path = dir_.filePath(QStringLiteral("sensor-only.dng"));
        // With no preview bytes and no preview size, the sensor's data is all the loader has to
        // show.
        QVERIFY(testing::writeFile(path, testing::dngFile({}, {}, orientation)));
        QCOMPARE(formats::loadPicture(path).size(), size);
    }

    void faults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<PictureFault>>("fault");
        // Fine detail compresses badly, which leaves enough coded data for the cuts and the
        // scrambling to hit.
        const QImage stored = testing::busyPicture(200, 150);
        const QByteArray heic = testing::heicOf(stored);
        const QByteArray avif = testing::avifOf(stored);
        const QByteArray jxl = testing::jxlOf(stored);
        const QByteArray dng = dngWithPreview(200, 150, 1);
        const QByteArray svg = testing::svgDrawing("width=\"200\" height=\"150\"");
        const auto damaged = std::optional<PictureFault>(PictureFault::Damaged);
        const auto tooLarge = std::optional<PictureFault>(PictureFault::TooLarge);
        const auto noPicture = std::optional<PictureFault>(PictureFault::NoPicture);
        // Left empty, it stands for a file that loads without a fault.
        const std::optional<PictureFault> shown;
        // The scrambling starts at byte 24, past the 'ftyp' letters and the major brand, so the
        // file is still recognised as HEIC and fails as a damaged one, not as an unknown one.
        QTest::newRow("HEIC, its boxes scrambled") << scrambled(heic, 24, 200) << damaged;
        QTest::newRow("HEIC cut in half") << cutInHalf(heic) << damaged;
        QTest::newRow("HEIC declaring 70000 x 70000") << testing::heifDeclaring(heic, QSize(70000, 70000)) << tooLarge;
        // Each side alone is far below 70000, but together they make 400 million pixels, 1.6 GB at
        // four bytes each. The coded data is still that of 200 x 150, so the declared size has to
        // be judged first for the answer to be TooLarge.
        QTest::newRow("HEIC declaring 20000 x 20000") << testing::heifDeclaring(heic, QSize(20000, 20000)) << tooLarge;
        QTest::newRow("AVIF, its boxes scrambled") << scrambled(avif, 24, 200) << damaged;
        QTest::newRow("AVIF cut in half") << cutInHalf(avif) << damaged;
        QTest::newRow("AVIF declaring 20000 x 20000") << testing::heifDeclaring(avif, QSize(20000, 20000)) << tooLarge;
        QTest::newRow("JPEG XL scrambled") << scrambled(jxl, 8, jxl.size()) << damaged;
        QTest::newRow("JPEG XL cut in half") << cutInHalf(jxl) << damaged;
        QTest::newRow("JPEG XL declaring 20000 x 20000")
            << testing::jxlHeaderDeclaring(QSize(20000, 20000)) << tooLarge;
        QTest::newRow("SVG cut in half") << cutInHalf(svg) << damaged;
        // It opens as an SVG does, so it counts as a broken drawing and not as a file without a
        // picture.
        QTest::newRow("SVG, no XML") << QByteArray("<svg width=\"10\" height=\"10\"><rect <<<") << damaged;
        QTest::newRow("SVG declaring 70000 x 70000")
            << testing::svgDrawing("width=\"70000\" height=\"70000\"") << tooLarge;
        // The first 8 bytes are the TIFF header with the byte order and the place of the first
        // directory; they stay, and what they lead to is spoilt.
        QTest::newRow("DNG, its directory scrambled") << scrambled(dng, 8, 100) << damaged;
        // What was decoded of a cut preview shows, as of a cut JPEG.
        QTest::newRow("DNG cut in half") << cutInHalf(dng) << shown;
        // There is no preview to fall back on, so the sensor's own size, about 4.3 thousand
        // million pixels, is what gets refused.
        QTest::newRow("DNG with a sensor of 65535 x 65535")
            << testing::dngFile({}, {}, 1, QSize(65535, 65535)) << tooLarge;
        QTest::newRow("DNG with a preview declaring 65500 x 65500")
            << testing::dngFile(reliability::jpegClaiming(65500, 65500), QSize(65500, 65500), 1) << tooLarge;
        // HEIF boxes that libheif would decode, under the brand of Canon's CR3:
        // the camera's file goes to LibRaw, which finds no raw file in it.
        QTest::newRow("a CR3 is not taken for HEIF") << withMajorBrand(heic, "crx ") << damaged;
        // The four letters are enough to send the text to the RAW road, where its failure counts
        // as damage.
        QTest::newRow("ORF's letters, then nothing of one") << QByteArray("IIRO and some words") << damaged;
        QTest::newRow("a text that speaks of <svg>") << QByteArray("<p>an <svg> is a drawing</p>\n") << noPicture;
        QTest::newRow("HTML with a drawing inside")
            << QByteArray("<!DOCTYPE html>\n<html><body><svg width=\"10\" height=\"10\"></svg></body></html>")
            << noPicture;
        // "ftyp" stands at byte 4 and "heic" at byte 8, just where an ISO media file has them, so
        // the text is taken for HEIF and then found broken.
        QTest::newRow("a text beginning ftyp's way") << QByteArray("abcdftypheic is what the letters say\n") << damaged;
    }
    void faults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<PictureFault>, fault);
        const QString path = dir_.filePath(QStringLiteral("named-as.heic"));
        QVERIFY(testing::writeFile(path, bytes));
        // The whole and the fitted load have to agree on the fault, so that asking for a smaller
        // picture neither hides damage nor lets an oversized file through.
        QCOMPARE(faultLoading(path, QSize()), fault);
        QCOMPARE(faultLoading(path, QSize(50, 50)), fault);
    }

private:
    // The directory and what the tests wrote in it, the pipe included, are removed when the test
    // object is destroyed.
    QTemporaryDir dir_;
};

QTEST_MAIN(PictureFormatsTest)
#include "tst_pictureformats.moc"

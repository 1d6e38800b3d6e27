// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures decoded by libpng directly: every kind a PNG can hold gives
// the pixels Qt's own reader gives, whole in the same format, fitted within
// a level of Qt's smooth scaling; damage is refused as damaged, a declared
// size over the limit as too large, before the pixels are decoded.

#include "formats/picture.h"
#include "formats/pngdecode.h"
#include "reliability/fixtures.h"
#include "support/picturefaults.h"
#include "support/pictureformats.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <png.h>
#include <vector>

namespace {

using formats::PictureFault;

// The kinds of PNG: colour type, bits a sample, interlaced, and a
// transparent colour (tRNS) for the kinds without an alpha channel.
struct Kind {
    int colourType;
    int bitDepth;
    bool interlaced = false;
    bool transparentColour = false;
};

// A picture of smooth light with hard edges, whose alpha falls from left to right.
QImage scene(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 7 + y * 3) % 256, (x * y / 5) % 256, ((x / 16 + y / 16) % 2) * 200 + 30,
                                 255 - x * 255 / width));
    return image;
}

void writeToBuffer(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void noFlush(png_structp) {}

// Samples of one pixel of the scene in the kind's layout (big-endian 16 bits).
void putSample(std::vector<png_byte> &row, int value8, int bitDepth)
{
    if (bitDepth == 16) {
        const int value = value8 * 257;
        row.push_back(png_byte(value >> 8));
        row.push_back(png_byte(value & 0xFF));
    } else {
        row.push_back(png_byte(value8));
    }
}

// The scene written as a PNG of that kind with libpng's own writer: a
// palette of 16 colours, grey of fewer bits reduced to its levels.
QByteArray pngOf(const QImage &image, const Kind &kind)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, writeToBuffer, noFlush);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), kind.bitDepth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(16);
    std::vector<png_byte> alphas(16);
    for (int i = 0; i < 16; ++i) {
        palette[size_t(i)] = {png_byte(i * 17), png_byte(255 - i * 17), png_byte((i * 53) % 256)};
        alphas[size_t(i)] = png_byte(i * 17);
    }
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), 16);
        if (kind.transparentColour)
            png_set_tRNS(png, info, alphas.data(), 16, nullptr);
    } else if (kind.transparentColour) {
        png_color_16 transparent{};
        transparent.red = transparent.green = transparent.blue = transparent.gray = 0;
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_write_info(png, info);
    const int levels = (1 << std::min(kind.bitDepth, 8)) - 1;
    std::vector<std::vector<png_byte>> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        std::vector<png_byte> &row = rows[size_t(y)];
        int packed = 0, bits = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int grey = qGray(pixel);
            if (kind.colourType == PNG_COLOR_TYPE_PALETTE || (kind.colourType == 0 && kind.bitDepth < 8)) {
                const int index =
                    kind.colourType == PNG_COLOR_TYPE_PALETTE ? (x / 7 + y / 5) % 16 : grey * levels / 255;
                packed = (packed << kind.bitDepth) | (index & levels);
                bits += kind.bitDepth;
                if (bits == 8 || x == image.width() - 1) {
                    row.push_back(png_byte(packed << (8 - bits)));
                    packed = bits = 0;
                }
                continue;
            }
            if (kind.colourType & PNG_COLOR_MASK_COLOR) {
                putSample(row, qRed(pixel), kind.bitDepth);
                putSample(row, qGreen(pixel), kind.bitDepth);
                putSample(row, qBlue(pixel), kind.bitDepth);
            } else {
                putSample(row, grey, kind.bitDepth);
            }
            if (kind.colourType & PNG_COLOR_MASK_ALPHA)
                putSample(row, qAlpha(pixel), kind.bitDepth);
        }
    }
    std::vector<png_bytep> pointers;
    for (std::vector<png_byte> &row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

QImage premultiplied(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The largest difference of a level between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage first = premultiplied(a), second = premultiplied(b);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

QImage qtDecode(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// The chunk of that type in a PNG: its offset, or -1.
qsizetype chunkOffset(const QByteArray &png, const char *type)
{
    for (qsizetype at = 8; at + 12 <= png.size();) {
        if (png.mid(at + 4, 4) == type)
            return at;
        at += 12 + qFromBigEndian<quint32>(png.constData() + at);
    }
    return -1;
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(std::optional<PictureFault>)

class PngDecodeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    void everyKindGivesQtsPixels_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("RGB, 8 bits") << Kind{PNG_COLOR_TYPE_RGB, 8};
        QTest::newRow("RGB with a transparent colour") << Kind{PNG_COLOR_TYPE_RGB, 8, false, true};
        QTest::newRow("RGBA, 8 bits") << Kind{PNG_COLOR_TYPE_RGB_ALPHA, 8};
        QTest::newRow("RGB, 16 bits") << Kind{PNG_COLOR_TYPE_RGB, 16};
        QTest::newRow("RGBA, 16 bits") << Kind{PNG_COLOR_TYPE_RGB_ALPHA, 16};
        QTest::newRow("grey, 8 bits") << Kind{PNG_COLOR_TYPE_GRAY, 8};
        QTest::newRow("grey with a transparent level") << Kind{PNG_COLOR_TYPE_GRAY, 8, false, true};
        QTest::newRow("grey, 16 bits") << Kind{PNG_COLOR_TYPE_GRAY, 16};
        QTest::newRow("grey, 4 bits") << Kind{PNG_COLOR_TYPE_GRAY, 4};
        QTest::newRow("grey, 1 bit") << Kind{PNG_COLOR_TYPE_GRAY, 1};
        QTest::newRow("grey and alpha") << Kind{PNG_COLOR_TYPE_GRAY_ALPHA, 8};
        QTest::newRow("palette, 8 bits") << Kind{PNG_COLOR_TYPE_PALETTE, 8};
        QTest::newRow("palette, 4 bits, with transparency") << Kind{PNG_COLOR_TYPE_PALETTE, 4, false, true};
        QTest::newRow("RGB, interlaced") << Kind{PNG_COLOR_TYPE_RGB, 8, true};
        QTest::newRow("RGBA, interlaced") << Kind{PNG_COLOR_TYPE_RGB_ALPHA, 8, true};
    }
    void everyKindGivesQtsPixels()
    {
        QFETCH(Kind, kind);
        const QByteArray png = pngOf(scene(301, 203), kind);
        QVERIFY(!png.isEmpty());
        const QImage expected = qtDecode(png);
        QVERIFY(!expected.isNull());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kind.png"));
        QVERIFY(testing::writeFile(path, png));

        const formats::FittedPicture whole = formats::loadPictureWithin(path, QSize());
        QCOMPARE(whole.image.format(), expected.format());
        QCOMPARE(whole.image.size(), QSize(301, 203));
        QCOMPARE(largestDifference(whole.image, expected), 0);

        const formats::FittedPicture fitted = formats::loadPictureWithin(path, QSize(100, 100));
        QCOMPARE(fitted.fullSize, QSize(301, 203));
        QCOMPARE(fitted.image.size(), QSize(100, 67));
        const QImage scaled =
            premultiplied(expected).scaled(QSize(100, 67), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(largestDifference(fitted.image, scaled) <= 1,
                 qPrintable(QString::number(largestDifference(fitted.image, scaled))));
        // Fitted, every kind but an interlaced one is brought down by libpng's road itself.
        const std::optional<formats::FittedPicture> direct = formats::png::decode(
            png, QSize(100, 100), [](const QSize &size, QImage::Format format) { return QImage(size, format); });
        QCOMPARE(direct.has_value(), !kind.interlaced);
    }

    // A large picture fitted comes at the fitted size, its rows averaged as
    // they came, never held whole: what it shows is the whole picture's.
    void aLargePictureFittedIsTheWholeBroughtDown()
    {
        const QImage picture = scene(3000, 2000).convertToFormat(QImage::Format_RGB32);
        const QByteArray png = pngOf(picture, Kind{PNG_COLOR_TYPE_RGB, 8});
        const std::optional<formats::FittedPicture> fitted =
            formats::png::decode(png, QSize(640, 640), [](const QSize &size, QImage::Format format) {
                // Only the fitted picture is ever asked for.
                return size.width() <= 640 ? QImage(size, format) : QImage();
            });
        QVERIFY(fitted);
        QCOMPARE(fitted->image.size(), QSize(640, 426));
        const QImage scaled = picture.scaled(QSize(640, 426), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(largestDifference(fitted->image, scaled) <= 1);
    }

    // Damage anywhere in the image data is refused as damaged, by either
    // thread of the decode; a damaged transparency chunk is left out, as
    // libpng leaves it; a size over the limit is refused before decoding.
    void damageAndSizes_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<std::optional<PictureFault>>("fault");
        const QByteArray good = pngOf(scene(400, 300), Kind{PNG_COLOR_TYPE_RGB_ALPHA, 8});
        const qsizetype idat = chunkOffset(good, "IDAT");
        QByteArray badChecksum = good;
        badChecksum[idat + 9] = char(badChecksum[idat + 9] ^ 0x40);
        QByteArray badFilter = pngOf(scene(400, 300), Kind{PNG_COLOR_TYPE_RGB_ALPHA, 8});
        {
            // Rows whose filter byte is 9: the data inflates, libpng refuses it.
            QByteArray rows;
            for (int y = 0; y < 300; ++y)
                rows += char(9) + QByteArray(400 * 4, '\x10');
            badFilter = good.left(idat) + reliability::pngChunk("IDAT", testing::zlibCompressed(rows)) +
                        reliability::pngChunk("IEND", {});
        }
        const QByteArray grey = pngOf(scene(400, 300), Kind{PNG_COLOR_TYPE_GRAY, 8, false, true});
        QByteArray badTransparency = grey;
        const qsizetype trns = chunkOffset(grey, "tRNS");
        badTransparency[trns + 9] = char(badTransparency[trns + 9] ^ 0x01);
        QTest::newRow("whole") << good << std::optional<PictureFault>();
        QTest::newRow("cut in its image data") << good.left(idat + 200) << std::optional(PictureFault::Damaged);
        QTest::newRow("image data that fails its checksum") << badChecksum << std::optional(PictureFault::Damaged);
        QTest::newRow("rows of an unknown filter") << badFilter << std::optional(PictureFault::Damaged);
        QTest::newRow("transparency that fails its checksum") << badTransparency << std::optional<PictureFault>();
        QTest::newRow("declaring 20000 x 20000")
            << reliability::pngDeclaring(20000, 20000) << std::optional(PictureFault::TooLarge);
        QTest::newRow("a bomb of 30000 x 30000")
            << reliability::plainPng(30000, 30000) << std::optional(PictureFault::TooLarge);
        QTest::newRow("declaring no rows") << reliability::pngDeclaring(16, 0) << std::optional(PictureFault::Damaged);
    }
    void damageAndSizes()
    {
        QFETCH(QByteArray, png);
        QFETCH(std::optional<PictureFault>, fault);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(testing::writeFile(path, png));
        QCOMPARE(testing::faultLoading(path, {}), fault);
        QCOMPARE(testing::faultLoading(path, QSize(100, 100)), fault);
    }

    // An animation shows its default picture, as Qt's reader shows it; its
    // frames' chunks are passed over.
    void anAnimationShowsItsDefaultPicture()
    {
        const QByteArray still = pngOf(scene(120, 80), Kind{PNG_COLOR_TYPE_RGB_ALPHA, 8});
        const qsizetype idat = chunkOffset(still, "IDAT");
        QByteArray control(8, '\0');
        qToBigEndian<quint32>(2, control.data());
        const QByteArray frame = reliability::pngChunk("fcTL", QByteArray(26, '\0'));
        const QByteArray frameData = reliability::pngChunk("fdAT", QByteArray(4, '\0') + QByteArray(64, '\x55'));
        const QByteArray animation = still.left(idat) + reliability::pngChunk("acTL", control) + frame +
                                     still.mid(idat, chunkOffset(still, "IEND") - idat) + frame + frameData +
                                     reliability::pngChunk("IEND", {});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("animation.png"));
        QVERIFY(testing::writeFile(path, animation));
        QCOMPARE(largestDifference(formats::loadPicture(path), qtDecode(still)), 0);
    }
};

QTEST_MAIN(PngDecodeTest)
#include "tst_pngdecode.moc"

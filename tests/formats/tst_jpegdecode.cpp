// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG pictures go through libjpeg-turbo directly; what they show must be what
// Qt's reader shows for the same file: the same pixels within the rounding of
// the decoders, the same EXIF orientation, the same size, the same failures.

#include "formats/jpegdecode.h"
#include "formats/jpegexif.h"
#include "formats/picture.h"
#include "reliability/fixtures.h"
#include "support/pictures.h"
#include "system/error.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <turbojpeg.h>

#include <cstring>
#include <optional>
#include <vector>

Q_DECLARE_METATYPE(std::optional<formats::PictureFault>)

namespace {

using formats::jpeg::Scale;

// Red grows to the right, green downwards: each of the eight ways of turning
// and mirroring gives another picture, and without edges the decoders'
// rounding stays small even when one of them scales.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = 30 + 200 * x / qMax(1, width - 1), g = 30 + 200 * y / qMax(1, height - 1);
            line[x] = qRgb(r, g, 60 + (r + g) / 4);
        }
    }
    return image;
}

// Detail everywhere, so that a cut file loses real scan data.
QImage busy(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7) % 256, (y * 5) % 256, ((x / 8 + y / 8) % 2) * 200);
    }
    return image;
}

QByteArray encoded(const QImage &image, bool progressive = false, int quality = 92)
{
    return testing::encodePicture(image, "JPEG", progressive, quality);
}

QByteArray be16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A TIFF structure holding IFD0 with one orientation entry.
QByteArray tiffWithOrientation(quint16 orientation, bool bigEndian)
{
    QByteArray tiff(8 + 2 + 12 + 4, '\0');
    auto put16 = [&](int at, quint16 v) {
        bigEndian ? qToBigEndian(v, tiff.data() + at) : qToLittleEndian(v, tiff.data() + at);
    };
    auto put32 = [&](int at, quint32 v) {
        bigEndian ? qToBigEndian(v, tiff.data() + at) : qToLittleEndian(v, tiff.data() + at);
    };
    tiff[0] = tiff[1] = bigEndian ? 'M' : 'I';
    put16(2, 42);
    put32(4, 8);
    put16(8, 1);
    put16(10, 0x0112);
    put16(12, 3);
    put32(14, 1);
    put16(18, orientation);
    put32(22, 0);
    return tiff;
}

QByteArray app1(const QByteArray &payload)
{
    return QByteArray::fromHex("ffe1") + be16(quint16(payload.size() + 2)) + payload;
}

QByteArray exifSegment(const QByteArray &tiff)
{
    return app1(QByteArray("Exif\0\0", 6) + tiff);
}

// A segment spliced in right after the start-of-image marker.
QByteArray withSegment(const QByteArray &jpeg, const QByteArray &segment)
{
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray oriented(const QByteArray &jpeg, int orientation, bool bigEndian = false)
{
    return withSegment(jpeg, exifSegment(tiffWithOrientation(quint16(orientation), bigEndian)));
}

// A picture whose frame header claims another size than its data has.
QByteArray claiming(const QByteArray &jpeg, quint16 width, quint16 height)
{
    return reliability::withClaimedSize(jpeg, width, height);
}

class Files {
public:
    [[nodiscard]] QString path(const QString &name) const { return dir_.filePath(name); }
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private:
    QTemporaryDir dir_;
};

// What Qt's own reader shows for the file, orientation applied.
QImage qtReads(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

struct Difference {
    double mean = 0;
    int max = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    Difference d;
    if (x.size() != y.size())
        return {255, 255};
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qAbs(qRed(p[col]) - qRed(q[col])), dg = qAbs(qGreen(p[col]) - qGreen(q[col])),
                      db = qAbs(qBlue(p[col]) - qBlue(q[col]));
            sum += dr + dg + db;
            d.max = qMax(d.max, qMax(dr, qMax(dg, db)));
        }
    }
    d.mean = double(sum) / (3.0 * x.width() * x.height());
    return d;
}

QByteArray describe(const Difference &d)
{
    return QByteArray("mean ") + QByteArray::number(d.mean, 'f', 2) + " max " + QByteArray::number(d.max);
}

// Both readers use the same library: whole decodes agree (up to rounding,
// should Qt's reader choose another IDCT); reduced ones differ by the scaled
// IDCT against a smooth scale of the whole picture.
constexpr double WholeMean = 0.5;
constexpr int WholeMax = 4;
constexpr double ReducedMean = 1.5;
constexpr int ReducedMax = 8;

// A CMYK picture, which libjpeg-turbo's decoder leaves to Qt's reader.
QByteArray cmykJpeg(int width, int height)
{
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char *p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = static_cast<unsigned char>(x * 255 / width);
            p[1] = static_cast<unsigned char>(y * 255 / height);
            p[2] = 128;
            p[3] = 200;
        }
    tjhandle compressor = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    const int result =
        tjCompress2(compressor, pixels.data(), width, 0, height, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 90, 0);
    QByteArray bytes = result == 0 ? QByteArray(reinterpret_cast<const char *>(jpeg), qsizetype(size)) : QByteArray();
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

// libjpeg-turbo's own decode, without the fallback to Qt's reader.
std::optional<formats::FittedPicture> turboDecode(const QByteArray &jpeg, const QSize &bounds)
{
    return formats::jpeg::decode(jpeg, bounds, [](const QSize &size, QImage::Format format) {
        QImage image(size, format);
        if (!image.isNull())
            std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
        return image;
    });
}

// The smallest frame and scan headers: a frame of width x height with one
// component, a scan over that component.
QByteArray frameHeader(quint16 width, quint16 height)
{
    return QByteArray::fromHex("ffc0000b08") + be16(height) + be16(width) + QByteArray::fromHex("01011100");
}
const QByteArray OneComponentScan = QByteArray::fromHex("ffda000801010000003f00");

// What feeding the whole stream at once counts; feeding it byte by byte or
// in pieces must count the same.
struct Counted {
    int scans;
    qint64 blockPasses;
    QSize frame;
    friend bool operator==(const Counted &, const Counted &) = default;
};
Counted counted(const formats::jpeg::ScanCount &count)
{
    return {count.scans(), count.blockPasses(), count.frameSize()};
}
Counted countedInPieces(const QByteArray &jpeg, qsizetype piece)
{
    formats::jpeg::ScanCount count;
    for (qsizetype at = 0; at < jpeg.size(); at += piece)
        count.feed(QByteArrayView(jpeg).sliced(at, std::min(piece, jpeg.size() - at)));
    return counted(count);
}

// Stray bytes after the start of the image: libjpeg reads past them, but
// the file no longer begins as TurboJPEG's road expects, so Qt's reader
// takes it.
QByteArray withStrayByte(const QByteArray &jpeg)
{
    return jpeg.left(2) + QByteArray(1, '\0') + jpeg.mid(2);
}

std::optional<formats::PictureFault> faultOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const formats::PictureError &error) {
        return error.fault();
    }
    return std::nullopt;
}

QString messageOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const sys::Error &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

class JpegDecodeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    void signature_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("jpeg");
        QTest::newRow("JPEG") << QByteArray::fromHex("ffd8ffe000104a464946") << true;
        QTest::newRow("start of image alone") << QByteArray::fromHex("ffd8") << false;
        QTest::newRow("start of image, then no marker") << QByteArray::fromHex("ffd800") << false;
        QTest::newRow("PNG") << QByteArray::fromHex("89504e470d0a1a0a") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void signature()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, jpeg);
        QCOMPARE(formats::jpeg::hasSignature(head), jpeg);
    }

    void coveringScale_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("needed");
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("denom");
        QTest::newRow("24 MP into a pane of 1200 x 800") << QSize(6000, 4000) << QSize(1200, 800) << 1 << 4;
        QTest::newRow("exactly a quarter") << QSize(6000, 4000) << QSize(1500, 1000) << 1 << 4;
        QTest::newRow("a quarter, 2% short: 24 MP maximised on full HD")
            << QSize(6000, 4000) << QSize(1519, 1013) << 1 << 4;
        QTest::newRow("a quarter would be over 2% short: half") << QSize(6000, 4000) << QSize(1531, 1000) << 1 << 2;
        QTest::newRow("an eighth") << QSize(6000, 4000) << QSize(750, 500) << 1 << 8;
        QTest::newRow("height decides") << QSize(6000, 4000) << QSize(10, 2050) << 1 << 1;
        QTest::newRow("2 MP into the pane: 3/4 would be slower") << QSize(1800, 1200) << QSize(1350, 900) << 1 << 1;
        QTest::newRow("12 MP into the pane: 3/8 would be slower") << QSize(4200, 2800) << QSize(1350, 900) << 1 << 2;
        QTest::newRow("rounded up: 101 / 8 is 13") << QSize(101, 101) << QSize(13, 13) << 1 << 8;
        QTest::newRow("14 needs a quarter") << QSize(101, 101) << QSize(14, 13) << 1 << 4;
        QTest::newRow("whole size needs all") << QSize(333, 217) << QSize(333, 217) << 1 << 1;
    }
    void coveringScale()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, needed);
        QFETCH(int, num);
        QFETCH(int, denom);
        const Scale scale = formats::jpeg::coveringScale(stored, needed);
        QCOMPARE(scale, (Scale{num, denom}));
        QVERIFY(formats::jpeg::scaledSide(stored.width(), scale) >= needed.width() * 0.98);
        QVERIFY(formats::jpeg::scaledSide(stored.height(), scale) >= needed.height() * 0.98);
    }

    // Whole and reduced decodes against Qt's reader: the whole picture pixel
    // for pixel within rounding, a reduced one (left at the decoder's scale,
    // for the pane to stretch) against Qt's whole picture smoothly scaled to
    // the same size.
    void picturesLookAsQtShowsThem_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<QSize>("bounds");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<int>("format");
        const QImage colour = gradient(333, 217);
        const QImage gray = colour.convertToFormat(QImage::Format_Grayscale8);
        const int rgb = QImage::Format_RGB32;
        const int grayscale = QImage::Format_Grayscale8;
        QTest::newRow("whole, baseline") << colour << false << QSize() << QSize(333, 217) << rgb;
        QTest::newRow("whole, progressive") << colour << true << QSize() << QSize(333, 217) << rgb;
        QTest::newRow("fits its bounds: whole") << colour << false << QSize(400, 400) << QSize(333, 217) << rgb;
        QTest::newRow("a half would not cover the bounds: whole")
            << colour << true << QSize(200, 200) << QSize(333, 217) << rgb;
        QTest::newRow("reduced by 1/2") << colour << false << QSize(100, 100) << QSize(167, 109) << rgb;
        QTest::newRow("reduced by 1/8") << gradient(1600, 1200) << true << QSize(200, 400) << QSize(200, 150) << rgb;
        QTest::newRow("reduced by 1/4, 2% short of the bounds")
            << gradient(404, 404) << false << QSize(103, 103) << QSize(101, 101) << rgb;
        QTest::newRow("grayscale, whole") << gray << false << QSize() << QSize(333, 217) << grayscale;
        QTest::newRow("grayscale, reduced") << gray << false << QSize(100, 100) << QSize(167, 109) << grayscale;
    }
    void picturesLookAsQtShowsThem()
    {
        QFETCH(QImage, source);
        QFETCH(bool, progressive);
        QFETCH(QSize, bounds);
        QFETCH(QSize, decoded);
        QFETCH(int, format);
        const QByteArray jpeg = encoded(source, progressive);
        Files files;
        const QString path = files.put(QStringLiteral("p.jpg"), jpeg);
        const QImage qt = qtReads(path);
        QCOMPARE(qt.size(), source.size());
        const std::optional<formats::FittedPicture> turbo = turboDecode(jpeg, bounds);
        QVERIFY(turbo);
        QCOMPARE(turbo->image.size(), decoded);

        const formats::FittedPicture fitted = formats::loadPictureWithin(path, bounds);
        QCOMPARE(fitted.fullSize, source.size());
        QCOMPARE(fitted.image.size(), decoded);
        QCOMPARE(int(fitted.image.format()), format);
        const bool whole = decoded == source.size();
        const QImage expected = whole ? qt : qt.scaled(decoded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const Difference d = difference(fitted.image, expected);
        QVERIFY2(d.mean <= (whole ? WholeMean : ReducedMean) && d.max <= (whole ? WholeMax : ReducedMax),
                 describe(d).constData());
        if (!whole)
            return;
        const QImage loaded = formats::loadPicture(path);
        QCOMPARE(loaded.format(), qt.format());
        const Difference full = difference(loaded, qt);
        QVERIFY2(full.mean <= WholeMean && full.max <= WholeMax, describe(full).constData());
    }

    // Each EXIF orientation stands the picture up as Qt's reader does, in both
    // byte orders; the size reported is the upright one, also when reduced.
    void exifOrientationIsApplied_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<bool>("sideways");
        for (int orientation = 1; orientation <= 8; ++orientation) {
            for (const bool bigEndian : {false, true}) {
                const QByteArray tag =
                    QByteArray::number(orientation) + (bigEndian ? ", big-endian" : ", little-endian");
                QTest::newRow(tag.constData()) << orientation << bigEndian << (orientation >= 5);
            }
        }
    }
    void exifOrientationIsApplied()
    {
        QFETCH(int, orientation);
        QFETCH(bool, bigEndian);
        QFETCH(bool, sideways);
        const QImage source = gradient(240, 160);
        const QByteArray jpeg = oriented(encoded(source), orientation, bigEndian);
        QCOMPARE(formats::jpeg::exifOrientation(jpeg), orientation);
        Files files;
        const QString path = files.put(QStringLiteral("o.jpg"), jpeg);
        const QImage qt = qtReads(path);
        const QSize upright = sideways ? source.size().transposed() : source.size();
        QCOMPARE(qt.size(), upright);

        QVERIFY(turboDecode(jpeg, QSize()));
        QCOMPARE(turboDecode(jpeg, QSize())->fullSize, upright);
        const QImage whole = formats::loadPicture(path);
        QCOMPARE(whole.size(), upright);
        const Difference d = difference(whole, qt);
        QVERIFY2(d.mean <= WholeMean && d.max <= WholeMax, describe(d).constData());

        // A quarter is exactly the fitted size here.
        const formats::FittedPicture fitted = formats::loadPictureWithin(path, QSize(60, 60));
        QCOMPARE(fitted.fullSize, upright);
        const QSize shown = upright.scaled(QSize(60, 60), Qt::KeepAspectRatio);
        QCOMPARE(fitted.image.size(), shown);
        const Difference r =
            difference(fitted.image, qt.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QVERIFY2(r.mean <= ReducedMean && r.max <= ReducedMax, describe(r).constData());
    }

    // Where the orientation may stand and what is no orientation at all.
    void exifParser_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<int>("orientation");
        const QByteArray soi = QByteArray::fromHex("ffd8");
        const QByteArray jfif = QByteArray::fromHex("ffe000104a46494600010100000100010000");
        const QByteArray scan = QByteArray::fromHex("ffda0008010100003f00") + QByteArray(16, '\x55');
        const QByteArray six = tiffWithOrientation(6, false);
        QTest::newRow("after SOI") << soi + exifSegment(six) + scan << 6;
        QTest::newRow("after JFIF") << soi + jfif + exifSegment(six) + scan << 6;
        QTest::newRow("after fill bytes") << soi + QByteArray::fromHex("ffff") + exifSegment(six) + scan << 6;
        QTest::newRow("a non-Exif APP1 first")
            << soi + app1("http://ns.adobe.com/xap/1.0/ <x/>") + exifSegment(six) + scan << 6;
        QTest::newRow("none") << soi + jfif + scan << 0;
        QTest::newRow("only after the scan") << soi + scan + exifSegment(six) << 0;
        QTest::newRow("not a JPEG") << exifSegment(six) << 0;

        // In IFD1 only, after an IFD0 without it: the thumbnail's, which does
        // not turn the picture.
        QByteArray chained(8 + 2 + 12 + 4 + 2 + 12 + 4, '\0');
        chained.replace(0, 8,
                        QByteArray::fromHex("4949"
                                            "2a00"
                                            "08000000"));
        chained.replace(8, 2, QByteArray::fromHex("0100"));
        chained.replace(10, 12,
                        QByteArray::fromHex("0001"
                                            "0300"
                                            "01000000"
                                            "4000"
                                            "0000")); // width
        chained.replace(22, 4, QByteArray::fromHex("1a000000"));
        chained.replace(26, 2, QByteArray::fromHex("0100"));
        chained.replace(28, 12,
                        QByteArray::fromHex("1201"
                                            "0300"
                                            "01000000"
                                            "0300"
                                            "0000"));
        QTest::newRow("in the next IFD") << soi + exifSegment(chained) + scan << 0;

        // Damage: every length and offset that points outside is ignored.
        QByteArray badOffset = six;
        qToLittleEndian(quint32(5000), badOffset.data() + 4);
        QTest::newRow("IFD offset beyond the segment") << soi + exifSegment(badOffset) + scan << 0;
        QByteArray manyEntries = six;
        qToLittleEndian(quint16(40000), manyEntries.data() + 8);
        manyEntries[10] = 0; // the first entry is no longer the orientation
        QTest::newRow("entry count beyond the segment") << soi + exifSegment(manyEntries) + scan << 0;
        QTest::newRow("IFD cut short") << soi + exifSegment(six.left(14)) + scan << 0;
        QTest::newRow("TIFF header cut short") << soi + exifSegment(six.left(5)) + scan << 0;
        QByteArray segmentTooLong = soi + exifSegment(six);
        qToBigEndian(quint16(60000), segmentTooLong.data() + 4);
        QTest::newRow("segment length beyond the file") << segmentTooLong << 0;
        QByteArray segmentTooShort = soi + exifSegment(six) + scan;
        qToBigEndian(quint16(1), segmentTooShort.data() + 4);
        QTest::newRow("segment length below 2") << segmentTooShort << 0;
        QByteArray magic = six;
        magic[2] = 43;
        QTest::newRow("not 42") << soi + exifSegment(magic) + scan << 0;
        QByteArray order = six;
        order[0] = order[1] = 'X';
        QTest::newRow("unknown byte order") << soi + exifSegment(order) + scan << 0;
        QTest::newRow("orientation 9") << soi + exifSegment(tiffWithOrientation(9, false)) + scan << 0;
        QTest::newRow("orientation 0") << soi + exifSegment(tiffWithOrientation(0, true)) + scan << 0;
        QByteArray asLong = six;
        qToLittleEndian(quint16(4), asLong.data() + 12);
        QTest::newRow("orientation as a LONG") << soi + exifSegment(asLong) + scan << 0;
        QByteArray twoValues = six;
        qToLittleEndian(quint32(2), twoValues.data() + 14);
        QTest::newRow("orientation with two values") << soi + exifSegment(twoValues) + scan << 0;
        QByteArray loop = chained;
        loop.replace(28, 2, QByteArray::fromHex("0001"));     // IFD1 no longer holds it...
        loop.replace(40, 4, QByteArray::fromHex("08000000")); // ...and points back to IFD0
        QTest::newRow("IFDs that go round") << soi + exifSegment(loop) + scan << 0;
        QTest::newRow("Exif header alone") << soi + app1(QByteArray("Exif\0\0", 6)) + scan << 0;
    }
    void exifParser()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(int, orientation);
        // Copied to a buffer of its own size, so that a read beyond it is caught.
        const QByteArray exact(jpeg.constData(), jpeg.size());
        QCOMPARE(formats::jpeg::exifOrientation(exact), orientation);
    }

    // A picture whose EXIF data points outside itself is shown as stored.
    void damagedExifIsIgnored()
    {
        const QImage source = gradient(120, 80);
        QByteArray tiff = tiffWithOrientation(6, true);
        qToBigEndian(quint32(0x7FFFFFF0), tiff.data() + 4);
        const QByteArray jpeg = withSegment(encoded(source), exifSegment(tiff));
        Files files;
        const QString path = files.put(QStringLiteral("bad-exif.jpg"), jpeg);
        const QImage whole = formats::loadPicture(path);
        QCOMPARE(whole.size(), source.size());
        const Difference d = difference(whole, qtReads(path));
        QVERIFY2(d.mean <= WholeMean, describe(d).constData());
        QCOMPARE(formats::loadPictureWithin(path, QSize(60, 60)).fullSize, source.size());
    }

    // A cut file shows what was decoded, as Qt's reader shows it: in a
    // baseline file the rows before the cut as they are in the whole file, in
    // a progressive one the whole picture at the precision of its first scans.
    void truncatedPictureShowsWhatDecoded_data()
    {
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<double>("topMean");
        QTest::newRow("baseline") << false << WholeMean;
        QTest::newRow("progressive") << true << 8.0;
    }
    void truncatedPictureShowsWhatDecoded()
    {
        QFETCH(bool, progressive);
        QFETCH(double, topMean);
        const QImage source = busy(400, 300);
        const QByteArray jpeg = encoded(source, progressive);
        Files files;
        const QImage uncut = qtReads(files.put(QStringLiteral("whole.jpg"), jpeg));
        const QString path = files.put(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2));
        const QImage qt = qtReads(path);
        QCOMPARE(qt.size(), source.size());
        QVERIFY(turboDecode(jpeg.left(jpeg.size() / 2), QSize()));
        const QImage whole = formats::loadPicture(path);
        QCOMPARE(whole.size(), source.size());
        const Difference d = difference(whole, qt);
        QVERIFY2(d.mean <= WholeMean && d.max <= WholeMax, describe(d).constData());
        const Difference top = difference(whole.copy(0, 0, 400, 40), uncut.copy(0, 0, 400, 40));
        QVERIFY2(top.mean <= topMean, describe(top).constData());

        const formats::FittedPicture fitted = formats::loadPictureWithin(path, QSize(100, 100));
        QCOMPARE(fitted.fullSize, source.size());
        QCOMPARE(fitted.image.size(), QSize(100, 75));
    }

    // Damage after which the decoder stops: when it had written every row
    // (the failure came at the end) they are shown, as they are in the file
    // before its damage, even where Qt's reader gives up on the file; when
    // it had not, the file goes to Qt's reader, which fails on it too. A
    // warning alone (stray bytes) leaves the whole picture, a black last row
    // included, as Qt's reader shows it.
    void damageThatStopsTheDecoder_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QByteArray>("undamaged");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("shownByQt");
        const QByteArray brokenTable = QByteArray::fromHex("ffc400147f") + QByteArray(20, '\x01');
        const QImage colour = busy(400, 300);
        const QImage gray = colour.convertToFormat(QImage::Format_Grayscale8);
        const auto cutAndBroken = [&](const QByteArray &jpeg) { return jpeg.left(jpeg.size() / 2) + brokenTable; };
        QTest::newRow("baseline: rows written, then the failure")
            << cutAndBroken(encoded(colour)) << encoded(colour) << true << false;
        QTest::newRow("progressive: failure before any row")
            << cutAndBroken(encoded(colour, true)) << encoded(colour, true) << false << false;
        QTest::newRow("grayscale progressive: failure before any row")
            << cutAndBroken(encoded(gray, true)) << encoded(gray, true) << false << false;
        QImage blackBottom = gray;
        for (int y = 150; y < 300; ++y)
            std::fill_n(blackBottom.scanLine(y), blackBottom.width(), uchar(0));
        QByteArray stray = encoded(blackBottom);
        stray.insert(stray.indexOf(QByteArray::fromHex("ffda")), QByteArray::fromHex("000102"));
        QTest::newRow("grayscale, black at the bottom, stray bytes") << stray << encoded(blackBottom) << true << true;
    }
    void damageThatStopsTheDecoder()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(QByteArray, undamaged);
        QFETCH(bool, shown);
        QFETCH(bool, shownByQt);
        QCOMPARE(bool(turboDecode(jpeg, QSize())), shown);
        Files files;
        const QString path = files.put(QStringLiteral("damaged.jpg"), jpeg);
        const QImage qt = qtReads(path);
        QCOMPARE(!qt.isNull(), shownByQt);
        if (!shown) {
            QCOMPARE(messageOf([&] { (void)formats::loadPicture(path); }), QStringLiteral("无效的图片"));
            return;
        }
        const QImage picture = formats::loadPicture(path);
        QCOMPARE(picture.size(), QSize(400, 300));
        const QImage before = qtReads(files.put(QStringLiteral("undamaged.jpg"), undamaged));
        const Difference top = difference(picture.copy(0, 0, 400, 40), before.copy(0, 0, 400, 40));
        QVERIFY2(top.mean <= WholeMean && top.max <= WholeMax, describe(top).constData());
        if (shownByQt) {
            const Difference d = difference(picture, qt);
            QVERIFY2(d.mean <= WholeMean && d.max <= WholeMax, describe(d).constData());
        }
        QCOMPARE(formats::loadPictureWithin(path, QSize(100, 100)).image.size(), QSize(100, 75));
    }

    // Refused from the header, before the decoder or its picture is allocated:
    // the message says too large, not damaged.
    void overLargePictureIsRefused_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        const QByteArray small = encoded(busy(32, 32));
        QTest::newRow("65500 x 65500") << claiming(small, 65500, 65500);
        QTest::newRow("one column too many") << claiming(small, 16385, 16384);
        QTest::newRow("one row too many, sideways by EXIF") << oriented(claiming(small, 16384, 16385), 6);
    }
    void overLargePictureIsRefused()
    {
        QFETCH(QByteArray, jpeg);
        Files files;
        const QString path = files.put(QStringLiteral("huge.jpg"), jpeg);
        const QString TooLarge = QStringLiteral("图片太大");
        QCOMPARE(messageOf([&] { (void)formats::loadPicture(path); }), TooLarge);
        QCOMPARE(messageOf([&] { (void)formats::loadPictureWithin(path, QSize(800, 600)); }), TooLarge);
    }

    // Scans are counted as the decoders will read them: segments skipped by
    // their lengths, a scan's data up to the next marker, nothing after the
    // end of the image. Each scan counts the blocks of its components at the
    // frame's full size.
    void scansAreCountedAsTheDecoderReadsThem_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<int>("scans");
        QTest::addColumn<qlonglong>("blockPasses");
        QTest::addColumn<QSize>("frame");
        const QByteArray soi = QByteArray::fromHex("ffd8"), eoi = QByteArray::fromHex("ffd9");
        // 40 x 40 is 5 x 5 blocks, three components in its one scan.
        const QByteArray baseline = encoded(busy(40, 40));
        QTest::newRow("baseline") << baseline << 1 << 75LL << QSize(40, 40);
        // 333 x 217 is 42 x 28 blocks; libjpeg's progression for colour has
        // ten scans, the two DC scans over all three components: 14 x 1176.
        QTest::newRow("progressive colour") << encoded(gradient(333, 217), true) << 10 << 16464LL << QSize(333, 217);
        // For grey, six scans of the one component.
        QTest::newRow("progressive grey")
            << encoded(gradient(333, 217).convertToFormat(QImage::Format_Grayscale8), true) << 6 << 7056LL
            << QSize(333, 217);
        // 64 x 48 is 8 x 6 blocks: a DC scan over three, then nine of one.
        QTest::newRow("made: ten scans") << reliability::progressiveJpegWithScans(64, 48, 3, 10) << 10 << 576LL
                                         << QSize(64, 48);
        // 4096 x 4096 is 512 x 512 blocks; the count stops at the 101st scan.
        QTest::newRow("made: 2647 scans, counted to the limit")
            << reliability::progressiveJpegWithScans(4096, 4096, 3, 2647) << 101 << 27000832LL << QSize(4096, 4096);
        QTest::newRow("a scan marker inside a segment is no scan")
            << withSegment(baseline, app1(OneComponentScan + OneComponentScan)) << 1 << 75LL << QSize(40, 40);
        QByteArray stray = baseline;
        stray.insert(stray.indexOf(QByteArray::fromHex("ffda")), QByteArray::fromHex("000102ffff"));
        QTest::newRow("stray and fill bytes before a marker") << stray << 1 << 75LL << QSize(40, 40);
        QTest::newRow("stuffed bytes and restart markers inside a scan")
            << soi + frameHeader(8, 8) + OneComponentScan + QByteArray::fromHex("12ff0034ffd056ffff00") +
                   OneComponentScan + QByteArray(1, '\0') + eoi
            << 2 << 2LL << QSize(8, 8);
        QTest::newRow("nothing after the end of the image") << baseline + baseline << 1 << 75LL << QSize(40, 40);
        QTest::newRow("a second start of image ends it")
            << soi + frameHeader(8, 8) + OneComponentScan + soi + OneComponentScan << 1 << 1LL << QSize(8, 8);
        QTest::newRow("a segment length below 2 skips nothing")
            << soi + QByteArray::fromHex("ffe10001") + frameHeader(16, 8) + OneComponentScan + eoi << 1 << 2LL
            << QSize(16, 8);
        QTest::newRow("a segment running past the end")
            << soi + frameHeader(8, 8) + QByteArray::fromHex("ffe1ffff") + OneComponentScan << 0 << 0LL << QSize(8, 8);
        QTest::newRow("cut inside a scan header")
            << soi + frameHeader(8, 8) + OneComponentScan.left(6) << 0 << 0LL << QSize(8, 8);
        QTest::newRow("a scan before any frame covers no block") << soi + OneComponentScan + eoi << 1 << 0LL << QSize();
        QTest::newRow("no start of image")
            << QByteArray::fromHex("00d8") + frameHeader(8, 8) + OneComponentScan << 0 << 0LL << QSize();
        QTest::newRow("empty") << QByteArray() << 0 << 0LL << QSize();
    }
    void scansAreCountedAsTheDecoderReadsThem()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(int, scans);
        QFETCH(qlonglong, blockPasses);
        QFETCH(QSize, frame);
        // Copied to a buffer of its own size, so that a read beyond it is caught.
        const QByteArray exact(jpeg.constData(), jpeg.size());
        const Counted whole = counted(formats::jpeg::countScans(exact));
        QCOMPARE(whole.scans, scans);
        QCOMPARE(whole.blockPasses, blockPasses);
        QCOMPARE(whole.frame, frame);
        if (jpeg.size() < 100000)
            QVERIFY(countedInPieces(exact, 1) == whole);
        QVERIFY(countedInPieces(exact, 7) == whole);
        QVERIFY(countedInPieces(exact, 4096) == whole);
    }

    // At most 100 scans, and at most 32 passes over a component of the
    // largest picture (2048 x 2048 blocks) in all.
    void scanLimits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("components");
        QTest::addColumn<int>("scans");
        QTest::addColumn<bool>("exceeds");
        QTest::newRow("100 scans") << 64 << 64 << 1 << 100 << false;
        QTest::newRow("101 scans") << 64 << 64 << 1 << 101 << true;
        QTest::newRow("largest picture, 32 scans of one component") << 16384 << 16384 << 1 << 32 << false;
        QTest::newRow("largest picture, 33 scans of one component") << 16384 << 16384 << 1 << 33 << true;
        // The DC scan counts three components: 3 + 29 passes.
        QTest::newRow("largest picture in colour, 30 scans") << 16384 << 16384 << 3 << 30 << false;
        QTest::newRow("largest picture in colour, 31 scans") << 16384 << 16384 << 3 << 31 << true;
        QTest::newRow("libjpeg's ten scans on the largest picture in colour") << 16384 << 16384 << 3 << 10 << false;
    }
    void scanLimits()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, components);
        QFETCH(int, scans);
        QFETCH(bool, exceeds);
        const QByteArray jpeg = reliability::progressiveJpegWithScans(width, height, components, scans);
        QCOMPARE(formats::jpeg::countScans(jpeg).exceedsLimits(), exceeds);
    }

    // A JPEG beyond the scan limits is damaged to the loader, on each road:
    // libjpeg-turbo's, and Qt's for what libjpeg-turbo does not take (four
    // components, stray bytes after the start of the image). The same files
    // with the scans of an ordinary picture are shown, grey (every sample
    // 128: as CMYK, 128 x 128 / 255 of each colour).
    void tooManyScansTakeTheRoadOfADamagedPicture_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<std::optional<formats::PictureFault>>("fault");
        QTest::addColumn<int>("grey");
        using formats::PictureFault;
        using reliability::progressiveJpegWithScans;
        const std::optional<PictureFault> shown, damaged = PictureFault::Damaged;
        QTest::newRow("10 scans") << progressiveJpegWithScans(600, 400, 3, 10) << shown << 128;
        QTest::newRow("100 scans") << progressiveJpegWithScans(600, 400, 3, 100) << shown << 128;
        QTest::newRow("101 scans") << progressiveJpegWithScans(600, 400, 3, 101) << damaged << 0;
        QTest::newRow("2647 scans over 4096 x 4096") << progressiveJpegWithScans(4096, 4096, 3, 2647) << damaged << 0;
        QTest::newRow("stray byte, 10 scans")
            << withStrayByte(progressiveJpegWithScans(600, 400, 3, 10)) << shown << 128;
        QTest::newRow("stray byte, 2647 scans")
            << withStrayByte(progressiveJpegWithScans(4096, 4096, 3, 2647)) << damaged << 0;
        QTest::newRow("four components, 10 scans") << progressiveJpegWithScans(600, 400, 4, 10) << shown << 64;
        QTest::newRow("four components, 3000 scans") << progressiveJpegWithScans(4096, 4096, 4, 3000) << damaged << 0;
        // Refused for its frame first.
        QTest::newRow("17000 x 17000 and 101 scans")
            << progressiveJpegWithScans(17000, 17000, 1, 101) << std::optional(PictureFault::TooLarge) << 0;
    }
    void tooManyScansTakeTheRoadOfADamagedPicture()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(std::optional<formats::PictureFault>, fault);
        QFETCH(int, grey);
        Files files;
        const QString path = files.put(QStringLiteral("scans.jpg"), jpeg);
        QImage whole;
        QCOMPARE(faultOf([&] { whole = formats::loadPicture(path); }), fault);
        formats::FittedPicture fitted;
        QCOMPARE(faultOf([&] { fitted = formats::loadPictureWithin(path, QSize(300, 300)); }), fault);
        if (fault)
            return;
        QCOMPARE(whole.size(), QSize(600, 400));
        QCOMPARE(qGray(whole.pixel(300, 200)), grey);
        QCOMPARE(fitted.fullSize, QSize(600, 400));
    }

    // A file longer than the loader holds whole (here 300 MB, its tail a hole
    // of zeros after the end of the image) is counted as it is read, and then
    // read by Qt's reader from the file.
    void aJpegTooLongToHoldWholeIsCountedAsItIsRead_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<std::optional<formats::PictureFault>>("fault");
        QTest::newRow("an ordinary picture") << encoded(gradient(120, 80)) << std::optional<formats::PictureFault>();
        QTest::newRow("2647 scans") << reliability::progressiveJpegWithScans(4096, 4096, 3, 2647)
                                    << std::optional(formats::PictureFault::Damaged);
    }
    void aJpegTooLongToHoldWholeIsCountedAsItIsRead()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(std::optional<formats::PictureFault>, fault);
        Files files;
        QFile file(files.put(QStringLiteral("long.jpg"), jpeg));
        QVERIFY(file.resize(300LL * 1024 * 1024));
        QImage whole;
        QCOMPARE(faultOf([&] { whole = formats::loadPicture(file.fileName()); }), fault);
        if (!fault)
            QCOMPARE(whole.size(), QSize(120, 80));
    }

    // What libjpeg-turbo leaves alone goes to Qt's reader with the same bytes,
    // with the same result and the same failures as before.
    void otherPicturesStayWithQt()
    {
        Files files;
        const QByteArray cmyk = cmykJpeg(64, 48);
        QVERIFY(!cmyk.isEmpty());
        QVERIFY(!turboDecode(cmyk, QSize()));
        const QString cmykPath = files.put(QStringLiteral("cmyk.jpg"), cmyk);
        const QImage qt = qtReads(cmykPath);
        QCOMPARE(qt.size(), QSize(64, 48));
        QCOMPARE(formats::loadPicture(cmykPath), qt);
        QCOMPARE(formats::loadPictureWithin(cmykPath, QSize(32, 32)).fullSize, QSize(64, 48));

        // A PNG named .jpg is decoded by its content.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(busy(30, 20).save(&buffer, "PNG"));
        const QString pngPath = files.put(QStringLiteral("png.jpg"), png);
        QCOMPARE(formats::loadPicture(pngPath), qtReads(pngPath));

        const QString Invalid = QStringLiteral("无效的图片");
        const QString junk = files.put(QStringLiteral("junk.jpg"), QByteArray::fromHex("ffd8ffe0") + "junk junk");
        QCOMPARE(messageOf([&] { (void)formats::loadPicture(junk); }), Invalid);
        QCOMPARE(messageOf([&] { (void)formats::loadPictureWithin(junk, QSize(10, 10)); }), Invalid);
        // Headers that break before the frame: libjpeg-turbo gives up, and so does Qt.
        QByteArray badTable = encoded(busy(40, 40));
        const qsizetype table = badTable.indexOf(QByteArray::fromHex("ffc4"));
        QVERIFY(table > 0);
        badTable[table + 4] = '\x7f';
        const QString badTablePath = files.put(QStringLiteral("bad-table.jpg"), badTable.left(table + 40));
        QCOMPARE(messageOf([&] { (void)formats::loadPicture(badTablePath); }), Invalid);
        QCOMPARE(messageOf([&] { (void)formats::loadPicture(files.put(QStringLiteral("soi.jpg"), "\xff\xd8\xff")); }),
                 Invalid);
        QCOMPARE(messageOf([&] { (void)formats::loadPicture(files.path(QStringLiteral("gone.jpg"))); }),
                 QStringLiteral("文件未找到"));
    }
};

QTEST_MAIN(JpegDecodeTest)
#include "tst_jpegdecode.moc"

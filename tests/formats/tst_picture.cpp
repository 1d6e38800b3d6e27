// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader says why a file gave no picture: none in it at all, one
// declaring more than the limit, or one whose data cannot be decoded. Only
// the first is offered to the text viewer, so a text must never be taken for
// a damaged picture, however its first letters look.

#include "formats/picture.h"
#include "reliability/fixtures.h"
#include "support/picturefaults.h"
#include "system/error.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

using formats::PictureFault;
using testing::faultLoading;

// Encodes a 200 x 150 picture and keeps the first half of its bytes, rounded down. Had the encoder
// given nothing, the half would be empty too, and the rows built on it would fail, since empty
// bytes count as NoPicture.
QByteArray cut(const char *format)
{
    const QByteArray whole = testing::encodePicture(testing::busyPicture(200, 150), format);
    return whole.left(whole.size() / 2);
}

} // namespace

// The columns of a data table are stored by metatype. The macro has to stand at global scope,
// outside the unnamed namespace, and before the first column of this type.
Q_DECLARE_METATYPE(std::optional<PictureFault>)

class PictureTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests, so the limits are set by the time the
    // TooLarge rows load.
    void initTestCase() { formats::configurePictureLimits(); }

    void signatures_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("picture");
        QTest::newRow("JPEG") << QByteArray::fromHex("ffd8ffe0") << true;
        QTest::newRow("PNG") << QByteArray::fromHex("89504e470d0a1a0a") << true;
        QTest::newRow("PNG's first seven bytes") << QByteArray::fromHex("89504e470d0a1a") << false;
        QTest::newRow("GIF87a") << QByteArray("GIF87a") << true;
        QTest::newRow("GIF89a") << QByteArray("GIF89a") << true;
        QTest::newRow("GIF, other version") << QByteArray("GIF90a") << false;
        // The length is given because the literal holds zero bytes: without it the array would end
        // after five bytes, before the kind at bytes 8 to 11.
        QTest::newRow("WebP") << QByteArray("RIFF\x10\0\0\0WEBP", 12) << true;
        QTest::newRow("RIFF of a sound") << QByteArray("RIFF\x10\0\0\0WAVE", 12) << false;
        // Ten bytes end inside the four-letter kind, so a partial match must not count.
        QTest::newRow("RIFF cut before its kind") << QByteArray("RIFF\x10\0\0\0WE", 10) << false;
        QTest::newRow("TIFF, little-endian") << QByteArray("II*\0", 4) << true;
        QTest::newRow("TIFF, big-endian") << QByteArray("MM\0*", 4) << true;
        // BM opens a bitmap but also ordinary words, so these two letters alone prove nothing.
        QTest::newRow("BMP's letters") << QByteArray("BMW and more") << false;
        QTest::newRow("a bitmap's letters") << QByteArray("P1 is a point") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void signatures()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, picture);
        QCOMPARE(formats::hasPictureSignature(head), picture);
    }

    void faults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<PictureFault>>("fault");
        // An empty optional means the picture loaded. Each value must have exactly the column's
        // type, hence this variable and the std::optional around each fault below.
        const std::optional<PictureFault> shown;
        QTest::newRow("a picture") << testing::encodePicture(testing::busyPicture(20, 10), "PNG") << shown;
        QTest::newRow("a BMP cut in half: what there is") << cut("BMP") << shown;
        QTest::newRow("empty") << QByteArray() << std::optional(PictureFault::NoPicture);
        QTest::newRow("text") << QByteArray("words, no picture\n") << std::optional(PictureFault::NoPicture);
        QTest::newRow("text beginning P1")
            << QByteArray("P1 is the first point\n") << std::optional(PictureFault::NoPicture);
        QTest::newRow("text beginning BM")
            << QByteArray("BMW and other cars\n") << std::optional(PictureFault::NoPicture);
        QTest::newRow("text beginning as XPM")
            << QByteArray("/* XPM */ is a picture format\n") << std::optional(PictureFault::NoPicture);
        QTest::newRow("PNG of 100000 x 100000")
            << reliability::pngDeclaring(100000, 100000) << std::optional(PictureFault::TooLarge);
        // 65535 is the most a GIF's 16-bit size fields can hold; the product, 4294836225, no
        // longer fits a signed 32-bit integer.
        QTest::newRow("GIF of 65535 x 65535")
            << reliability::gifDeclaring(65535, 65535) << std::optional(PictureFault::TooLarge);
        // This is 268451840 pixels, just one column of 16384 more than a square of 16384 a side.
        QTest::newRow("JPEG claiming 16385 x 16384")
            << reliability::jpegClaiming(16385, 16384) << std::optional(PictureFault::TooLarge);
        QTest::newRow("PNG cut in half") << cut("PNG") << std::optional(PictureFault::Damaged);
        QTest::newRow("WebP cut in half") << cut("WEBP") << std::optional(PictureFault::Damaged);
        QTest::newRow("TIFF cut in half") << cut("TIFF") << std::optional(PictureFault::Damaged);
        // A full signature with nothing behind it is a damaged picture, not a missing one.
        QTest::newRow("PNG signature alone")
            << QByteArray::fromHex("89504e470d0a1a0a") << std::optional(PictureFault::Damaged);
        QTest::newRow("JPEG signature, then words")
            << QByteArray::fromHex("ffd8ffe0") + "junk junk" << std::optional(PictureFault::Damaged);
    }
    void faults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<PictureFault>, fault);
        QTemporaryDir dir;
        // The name has no suffix, so only the bytes can tell the format.
        const QString path = dir.filePath(QStringLiteral("file"));
        // Stops here if the write fails; otherwise a missing file would also give NoPicture, and
        // the text rows would pass without testing anything.
        QVERIFY(testing::writeFile(path, bytes));
        QCOMPARE(faultLoading(path, QSize()), fault);
        // Asking for a size must not change the verdict; the call above passes an invalid QSize,
        // which names none.
        QCOMPARE(faultLoading(path, QSize(50, 50)), fault);
    }

    void aFileThatCannotBeOpenedHoldsNoPicture()
    {
        QTemporaryDir dir;
        QCOMPARE(faultLoading(dir.filePath(QStringLiteral("gone.png")), QSize()), PictureFault::NoPicture);
        // An error that is not a PictureError carries no fault of its own and counts as NoPicture,
        // while a PictureError gives back the fault it was made with.
        QCOMPARE(formats::pictureFault(sys::Error(QStringLiteral("溢出"))), PictureFault::NoPicture);
        QCOMPARE(formats::pictureFault(formats::PictureError(PictureFault::Damaged, QStringLiteral("无效的图片"))),
                 PictureFault::Damaged);
    }
};

QTEST_MAIN(PictureTest)
#include "tst_picture.moc"

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A Canon CR3 file is walked box by box before LibRaw sees it: boxes shorter
// than their own header, which would hold LibRaw's walk for minutes, are
// found at any depth LibRaw looks into, and a file of sound boxes passes.

#include "formats/cr3boxes.h"
#include "formats/picture.h"
#include "support/files.h"
#include "support/picturefaults.h"
#include "support/pictureformats.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

using testing::be32;
using testing::box;

// A box whose length is written in the extended field.
QByteArray extendedBox(const char *type, quint64 length, const QByteArray &content)
{
    QByteArray size(8, Qt::Uninitialized);
    qToBigEndian(length, size.data());
    return be32(1) + type + size + content;
}

// A box whose length field says `length`, whatever it holds.
QByteArray boxSaying(const char *type, quint32 length, const QByteArray &content = QByteArray(8, '\0'))
{
    return be32(length) + type + content;
}

const QByteArray CanonUuid = QByteArray::fromHex("85c0b687820f11e08111f4ce462b6a48");

QByteArray ftyp()
{
    return box("ftyp", "crx " + be32(1) + "crx isom");
}

// The boxes a CR3 is made of: Canon's box in the movie box, and a raw
// track down to its sample description.
QByteArray cr3(const QByteArray &inCanonBox = {}, const QByteArray &inRawEntry = {}, const QByteArray &atTheEnd = {})
{
    const QByteArray canon =
        box("uuid", CanonUuid + box("CNCV", "CanonCR3_001/00.09.00/00.00.00") +
                        box("CCTP", QByteArray(12, '\0') + box("CCDT", QByteArray(16, '\0'))) + inCanonBox);
    const QByteArray rawEntry = box("CRAW", QByteArray(82, '\0') + box("CMP1", QByteArray(36, '\0')) + inRawEntry);
    const QByteArray description = box("stsd", QByteArray(8, '\0') + rawEntry);
    const QByteArray track =
        box("trak", box("tkhd", QByteArray(84, '\0')) +
                        box("mdia", box("hdlr", QByteArray(24, '\0')) +
                                        box("minf", box("stbl", description + box("stsz", QByteArray(12, '\0'))))));
    return ftyp() + box("moov", canon + track) + atTheEnd + box("mdat", QByteArray(64, '\x55'));
}

} // namespace

class Cr3BoxesTest : public QObject {
    Q_OBJECT

private slots:
    void boxesAtEveryDepth_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("walkable");
        QTest::newRow("sound boxes") << cr3() << true;
        QTest::newRow("the last box running to the end") << ftyp() + boxSaying("mdat", 0, QByteArray(40, '\1')) << true;
        QTest::newRow("an extended length, sound") << cr3({}, {}, extendedBox("free", 24, QByteArray(8, '\0'))) << true;
        QTest::newRow("an extended length of zero at the top")
            << ftyp() + extendedBox("free", 0, QByteArray(64, '\0')) << false;
        QTest::newRow("a length of 2 at the top") << ftyp() + boxSaying("free", 2, QByteArray(400, '\0')) << false;
        QTest::newRow("a length of 3 in Canon's box") << cr3(boxSaying("CMT1", 3)) << false;
        QTest::newRow("an extended length of 8 in the raw entry") << cr3({}, extendedBox("CDI1", 8, {})) << false;
        const QByteArray shortEntry =
            ftyp() +
            box("moov",
                box("trak", box("mdia", box("minf", box("stbl", box("stsd", QByteArray(8, '\0') +
                                                                                box("CRAW", QByteArray(20, '\0'))))))));
        QTest::newRow("a raw entry shorter than its own header") << shortEntry << false;
    }
    void boxesAtEveryDepth()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, walkable);
        QCOMPARE(formats::raw::cr3BoxesWalkable(file), walkable);
    }

    // The loader refuses such a file at once, as damaged.
    void aBoxOfLengthZeroIsRefusedAsDamaged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stuck.cr3"));
        QVERIFY(testing::writeFile(path, ftyp() + extendedBox("free", 0, QByteArray(900, '\0'))));
        QCOMPARE(testing::faultLoading(path, {}), std::optional(formats::PictureFault::Damaged));
    }
};

QTEST_MAIN(Cr3BoxesTest)
#include "tst_cr3boxes.moc"

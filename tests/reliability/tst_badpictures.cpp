// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures that are empty, damaged, lying about their size or built to
// exhaust memory: clicked in the file list and passed over by the slideshow.

#include "reliability/child.h"
#include "reliability/fixtures.h"
#include "support/listing.h"
#include "support/panes.h"
#include "support/pictureformats.h"
#include "support/program.h"

#include "app/openrules.h"
#include "formats/picture.h"
#include "picture/slideshow.h"
#include "support/controls.h"
#include "system/convert.h"
#include "system/dirlisting.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace reliability;
using testing::ClickWatchdogMs;
using testing::Program;
using testing::writeFile;

namespace {

// Refused: a picture too large or damaged, said so with the pane left as it
// was. A refusal as too large comes from the size the file declares, before
// anything is decoded or allocated; a refusal as damaged of a file that would
// keep a decoder busy for minutes comes before the decoder sees it, which the
// child's watchdog holds it to.
enum class Road { Picture, Viewer, Refused, Nothing };

QString yesNo(bool b)
{
    return QString::fromLatin1(b ? "yes" : "no");
}

const QString OpenQuestion = QStringLiteral(",是否打开?");
const QString TooLarge = QStringLiteral("图片太大,无法显示!");
const QString Damaged = QStringLiteral("图片已损坏,无法显示!");

// The picture every child shows before it clicks the file under test.
const QString ShownBefore = QStringLiteral("shown-before.bmp");
const QSize ShownBeforeSize(30, 20);

QByteArray baselineJpeg()
{
    return testing::encodePicture(testing::busyPicture(400, 300), "JPEG");
}
QByteArray progressiveJpeg()
{
    return testing::encodePicture(testing::busyPicture(400, 300), "JPEG", true);
}
QByteArray cutInHalf(const QByteArray &bytes)
{
    return bytes.left(bytes.size() / 2);
}

QByteArray photo48Megapixels()
{
    QImage image(8000, 6000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)), image.width(), qRgb(y % 256, 90, 160));
    return testing::encodePicture(image, "JPEG");
}

// A PNG declaring 100000 x 100000 pixels followed by junk, longer than the
// large-file limit.
QByteArray declaredHugeAndLong()
{
    return pngDeclaring(100000, 100000, noise(2100000, 7));
}

struct BadFile {
    QString name;
    std::function<QByteArray()> bytes;
    Road road;
    QSize shownSize;
    QString refusal; // what a Refused file is told
};

// For each format its own library decodes: a damaged file, a cut one and
// one declaring more than the limit, each refused as a damaged or too large
// JPEG is; a cut camera RAW file shows what its cut preview holds, as a cut
// JPEG does. A HEIC named as a JPEG shows; a text named as a HEIC is a text.
QList<BadFile> newFormatFiles()
{
    const auto heic = [] { return testing::heicOf(testing::busyPicture(400, 300)); };
    const auto avif = [] { return testing::avifOf(testing::busyPicture(400, 300)); };
    const auto jxl = [] { return testing::jxlOf(testing::busyPicture(400, 300)); };
    const auto svg = [] { return testing::svgDrawing(QStringLiteral("width=\"400\" height=\"300\"")); };
    const auto dng = [] {
        return testing::dngFile(testing::encodePicture(testing::busyPicture(400, 300), "JPEG"), QSize(400, 300), 1);
    };
    return {
        {QStringLiteral("scrambled.heic"),
         [=] { return testing::scrambled(heic(), 24, 200); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("cut.heic"), [=] { return cutInHalf(heic()); }, Road::Refused, {}, Damaged},
        {QStringLiteral("declares-20000.heic"),
         [=] { return testing::heifDeclaring(heic(), QSize(20000, 20000)); },
         Road::Refused,
         {},
         TooLarge},
        {QStringLiteral("heic-named.jpg"), heic, Road::Picture, {400, 300}, {}},
        {QStringLiteral("text-named.heic"),
         [] { return QByteArray("only words, named as a photo\n"); },
         Road::Viewer,
         {},
         {}},
        {QStringLiteral("scrambled.avif"),
         [=] { return testing::scrambled(avif(), 24, 200); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("cut.avif"), [=] { return cutInHalf(avif()); }, Road::Refused, {}, Damaged},
        {QStringLiteral("declares-20000.avif"),
         [=] { return testing::heifDeclaring(avif(), QSize(20000, 20000)); },
         Road::Refused,
         {},
         TooLarge},
        {QStringLiteral("scrambled.jxl"),
         [=] { return testing::scrambled(jxl(), 8, 1 << 20); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("cut.jxl"), [=] { return cutInHalf(jxl()); }, Road::Refused, {}, Damaged},
        {QStringLiteral("declares-20000.jxl"),
         [] { return testing::jxlHeaderDeclaring(QSize(20000, 20000)); },
         Road::Refused,
         {},
         TooLarge},
        {QStringLiteral("no-xml.svg"),
         [] { return QByteArray("<svg width=\"10\" height=\"10\"><rect <<<"); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("cut.svg"), [=] { return cutInHalf(svg()); }, Road::Refused, {}, Damaged},
        {QStringLiteral("declares-70000.svg"),
         [] { return testing::svgDrawing(QStringLiteral("width=\"70000\" height=\"70000\"")); },
         Road::Refused,
         {},
         TooLarge},
        {QStringLiteral("scrambled.dng"),
         [=] { return testing::scrambled(dng(), 8, 100); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("cut.dng"), [=] { return cutInHalf(dng()); }, Road::Picture, {400, 300}, {}},
        {QStringLiteral("preview-declares-65500.dng"),
         [] { return testing::dngFile(jpegClaiming(65500, 65500), QSize(65500, 65500), 1); },
         Road::Refused,
         {},
         TooLarge},
        {QStringLiteral("sensor-declares-65535.dng"),
         [] { return testing::dngFile({}, {}, 1, QSize(65535, 65535)); },
         Road::Refused,
         {},
         TooLarge},
    };
}

const QList<BadFile> &badFiles()
{
    static const QList<BadFile> files{
        {QStringLiteral("zero-bytes.jpg"), [] { return QByteArray(); }, Road::Viewer, {}, {}},
        {QStringLiteral("random-bytes.jpg"), [] { return noise(4096, 1); }, Road::Viewer, {}, {}},
        {QStringLiteral("text-named.png"), [] { return QByteArray("no picture, only words\n"); }, Road::Viewer, {}, {}},
        {QStringLiteral("cut-baseline.jpg"), [] { return cutInHalf(baselineJpeg()); }, Road::Picture, {400, 300}, {}},
        {QStringLiteral("cut-progressive.jpg"),
         [] { return cutInHalf(progressiveJpeg()); },
         Road::Picture,
         {400, 300},
         {}},
        {QStringLiteral("cut.png"),
         [] { return cutInHalf(testing::encodePicture(testing::busyPicture(400, 300), "PNG")); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("cut.webp"),
         [] { return cutInHalf(testing::encodePicture(testing::busyPicture(400, 300), "WEBP")); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("declares-100000.png"),
         [] { return pngDeclaring(100000, 100000); },
         Road::Refused,
         {},
         TooLarge},
        {QStringLiteral("declares-65535.gif"), [] { return gifDeclaring(65535, 65535); }, Road::Refused, {}, TooLarge},
        {QStringLiteral("bomb-30000.png"), [] { return plainPng(30000, 30000); }, Road::Refused, {}, TooLarge},
        {QStringLiteral("claims-65500.jpg"), [] { return jpegClaiming(65500, 65500); }, Road::Refused, {}, TooLarge},
        {QStringLiteral("declares-100000-long.png"), declaredHugeAndLong, Road::Refused, {}, TooLarge},
        // A few hundred kilobytes that keep a decoder busy for as long as
        // they like: thousands of near-empty scans over 6000 x 6000 pixels,
        // on libjpeg-turbo's road and on Qt's (four components, a stray byte).
        {QStringLiteral("scans-2647.jpg"),
         [] { return progressiveJpegWithScans(6000, 6000, 3, 2647); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("scans-3000-cmyk.jpg"),
         [] { return progressiveJpegWithScans(6000, 6000, 4, 3000); },
         Road::Refused,
         {},
         Damaged},
        {QStringLiteral("scans-2647-stray-byte.jpg"),
         [] {
             const QByteArray jpeg = progressiveJpegWithScans(6000, 6000, 3, 2647);
             return jpeg.left(2) + QByteArray(1, '\0') + jpeg.mid(2);
         },
         Road::Refused,
         {},
         Damaged},
    };
    static const QList<BadFile> withNewFormats = files + newFormatFiles();
    return withNewFormats;
}

const BadFile &badFile(const QString &name)
{
    for (const BadFile &file : badFiles()) {
        if (file.name == name)
            return file;
    }
    qFatal("no such fixture");
}

// The bytes of each fixture, made once per run.
QByteArray bytesOf(const QString &name)
{
    static QMap<QString, QByteArray> made;
    if (!made.contains(name))
        made.insert(name, name == QLatin1String("photo-48mp.jpg") ? photo48Megapixels() : badFile(name).bytes());
    return made.value(name);
}

class Folder {
public:
    Folder() { QVERIFY(dir_.isValid()); }
    [[nodiscard]] QString path() const { return dir_.path(); }
    QString put(const QString &name) { return put(name, bytesOf(name)); }
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir_.filePath(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write fixture");
        return path;
    }
    [[nodiscard]] QStringList listingOrder() const { return testing::listingOrder(path()); }

private:
    QTemporaryDir dir_;
};

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The child: shows the picture ShownBefore, clicks one file and says which
// road it took (and, for a reader, what it cost). Arguments: the folder, the file's name, the
// answer to a question (0: none).
int clickInChild(const QStringList &arguments)
{
    formats::configurePictureLimits();
    Program program;
    if (!program.openFolder(arguments.value(0)))
        return 4;
    program.click(ShownBefore);
    if (testing::controls(program.form).picture.picture().size() != ShownBeforeSize)
        return 5;
    if (const int answer = arguments.value(2).toInt())
        program.t.boxes.answer(answer);
    const qint64 before = residentKilobytes();
    const qint64 took = program.click(arguments.value(1));
    report(QStringLiteral("growth-kb"), peakResidentKilobytes() - before);
    report(QStringLiteral("took-ms"), took);
    report(QStringLiteral("picture"), !testing::controls(program.form).picture.isHidden());
    report(QStringLiteral("stretched"), testing::controls(program.form).picture.isStretched());
    report(QStringLiteral("picture-size"), sizeText(testing::controls(program.form).picture.picture().size()));
    report(QStringLiteral("viewer"), program.viewerShown());
    report(QStringLiteral("viewer-title"), program.viewer() ? program.viewer()->windowTitle() : QString());
    report(QStringLiteral("prompts"), program.t.boxes.prompts().join(QLatin1Char('|')));
    return 0;
}

} // namespace

class BadPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    // The many scans are real: with the scans of an ordinary picture the
    // same generator makes a picture that decodes, and the hostile one is
    // as small as its name promises.
    void manyScansAreARealPicture()
    {
        QVERIFY(bytesOf(QStringLiteral("scans-2647.jpg")).size() < 500000);
        const QImage ordinary = QImage::fromData(progressiveJpegWithScans(6000, 6000, 3, 10));
        QCOMPARE(ordinary.size(), QSize(6000, 6000));
        QCOMPARE(qGray(ordinary.pixel(5999, 5999)), 128);
    }

    // Each hostile fixture declares what its name says.
    void fixturesAreWhatTheyClaim_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("declared");
        QTest::newRow("PNG of 100000 x 100000") << pngDeclaring(100000, 100000) << QSize(100000, 100000);
        QTest::newRow("GIF of 65535 x 65535") << gifDeclaring(65535, 65535) << QSize(65535, 65535);
        QTest::newRow("JPEG of 65500 x 65500") << jpegClaiming(65500, 65500) << QSize(65500, 65500);
        QTest::newRow("bomb of 30000 x 30000") << plainPng(30000, 30000) << QSize(30000, 30000);
        QTest::newRow("2647 scans over 6000 x 6000") << bytesOf(QStringLiteral("scans-2647.jpg")) << QSize(6000, 6000);
    }
    void fixturesAreWhatTheyClaim()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, declared);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        QCOMPARE(reader.size(), declared);
    }

    // The bomb is made the way a real picture is: the same generator at a
    // small size gives a picture that decodes.
    void hostilePngIsARealPicture()
    {
        QVERIFY(plainPng(30000, 30000).size() < 1000000);
        QImage small = QImage::fromData(plainPng(301, 200));
        QCOMPARE(small.size(), QSize(301, 200));
        QCOMPARE(small.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(small.pixel(300, 199), qRgb(0, 0, 0));
    }

    // Each click runs in a child process of its own, which the watchdog
    // kills when it hangs.
    void clickedFileTakesItsRoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("road");
        QTest::addColumn<QSize>("shownSize");
        for (const BadFile &file : badFiles()) {
            const QByteArray tag = file.name.toUtf8();
            if (file.road == Road::Refused) {
                // Refused before any question, however long the file.
                QTest::newRow(tag.constData())
                    << file.name << 0 << QStringList{file.refusal} << int(file.road) << ShownBeforeSize;
                continue;
            }
            if (bytesOf(file.name).size() <= app::LargeFileLimit) {
                QTest::newRow(tag.constData()) << file.name << 0 << QStringList{} << int(file.road) << file.shownSize;
                continue;
            }
            const QString question =
                QStringLiteral("文件很大,%1  共有 %2个字节").arg(file.name).arg(bytesOf(file.name).size()) +
                OpenQuestion;
            QTest::newRow((tag + ", yes").constData())
                << file.name << widgets::mb::Yes << QStringList{question} << int(file.road) << file.shownSize;
            QTest::newRow((tag + ", no").constData())
                << file.name << widgets::mb::No << QStringList{question} << int(Road::Nothing) << QSize();
        }
        QTest::newRow("48-megapixel photo")
            << QStringLiteral("photo-48mp.jpg") << 0 << QStringList{} << int(Road::Picture) << QSize(8000, 6000);
    }
    void clickedFileTakesItsRoad()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QStringList, prompts);
        QFETCH(int, road);
        QFETCH(QSize, shownSize);
        Folder folder;
        const QString path = folder.put(name);
        folder.put(ShownBefore, testing::encodePicture(
                                    testing::busyPicture(ShownBeforeSize.width(), ShownBeforeSize.height()), "BMP"));
        const ChildRun run =
            runChild(QStringLiteral("click"), {folder.path(), name, QString::number(answer)}, ClickWatchdogMs);
        QVERIFY2(run.finished, qPrintable(QStringLiteral("no answer within %1 ms").arg(ClickWatchdogMs)));
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        qInfo("%s: %s ms, resident memory grew by %s kB", qPrintable(name),
              qPrintable(run.fact(QStringLiteral("took-ms"))), qPrintable(run.fact(QStringLiteral("growth-kb"))));

        QCOMPARE(run.fact(QStringLiteral("prompts")), prompts.join(QLatin1Char('|')));
        const bool shown = road == int(Road::Picture) || road == int(Road::Refused);
        QCOMPARE(run.fact(QStringLiteral("picture")), yesNo(shown));
        QCOMPARE(run.fact(QStringLiteral("viewer")), yesNo(road == int(Road::Viewer)));
        if (shown)
            QCOMPARE(run.fact(QStringLiteral("picture-size")), sizeText(shownSize));
        else
            QCOMPARE(run.fact(QStringLiteral("stretched")), yesNo(false));
        if (road == int(Road::Viewer))
            QCOMPARE(run.fact(QStringLiteral("viewer-title")), path);
    }

    void photoOf48MegapixelsPansOrFits_data()
    {
        QTest::addColumn<bool>("fitLargePictures");
        QTest::newRow("fitting off: panned") << false;
        QTest::newRow("fitting on: shrunk") << true;
    }
    void photoOf48MegapixelsPansOrFits()
    {
        QFETCH(bool, fitLargePictures);
        Folder folder;
        folder.put(QStringLiteral("photo-48mp.jpg"));
        Program program;
        program.state.settings.fitLargePictures = fitLargePictures;
        QVERIFY(program.openFolder(folder.path()));
        program.click(QStringLiteral("photo-48mp.jpg"));
        QVERIFY(!testing::controls(program.form).picture.isHidden());
        QCOMPARE(testing::controls(program.form).picture.isStretched(), fitLargePictures);
        // The pane is 9800 x 11000 twips: 120000 x 90000 fitted is 9800 x 7350.
        if (fitLargePictures) {
            QCOMPARE(testing::controls(program.form).picture.widthTwips(), 9800.f);
            QCOMPARE(testing::controls(program.form).picture.heightTwips(), 7350.f);
            QVERIFY(testing::controls(program.form).horizontalBar.isHidden());
            return;
        }
        // 8000 pixels at 15 twips each, 110200 more than the pane's 9800.
        QCOMPARE(testing::controls(program.form).picture.widthTwips(), 120000.f);
        QVERIFY(!testing::controls(program.form).horizontalBar.isHidden());
        QVERIFY(!testing::controls(program.form).verticalBar.isHidden());
        QCOMPARE(testing::controls(program.form).horizontalBar.maximumTwips(), 110200);
        testing::controls(program.form)
            .horizontalBar.setValue(testing::controls(program.form).horizontalBar.maximumTwips());
        QCOMPARE(testing::controls(program.form).picture.leftTwips(),
                 -float(testing::controls(program.form).horizontalBar.maximumTwips()));
    }

    // Every bad file costs the slideshow one failing step; the pictures
    // around them are all shown, and the show goes round again.
    void slideshowPassesOverEachBadFileInOneStep()
    {
        Folder folder;
        QMap<QString, QSize> pictures{{QStringLiteral("good-a.bmp"), {30, 20}},
                                      {QStringLiteral("good-b.png"), {40, 25}},
                                      {QStringLiteral("photo-48mp.jpg"), {8000, 6000}}};
        folder.put(QStringLiteral("good-a.bmp"), testing::encodePicture(testing::busyPicture(30, 20), "BMP"));
        folder.put(QStringLiteral("good-b.png"), testing::encodePicture(testing::busyPicture(40, 25), "PNG"));
        folder.put(QStringLiteral("photo-48mp.jpg"));
        for (const BadFile &file : badFiles()) {
            folder.put(file.name);
            if (file.road == Road::Picture)
                pictures.insert(file.name, file.shownSize);
        }
        const QStringList order = folder.listingOrder();
        QCOMPARE(order.size(), badFiles().size() + 3);

        Program program;
        QVERIFY(program.openFolder(folder.path()));
        QVERIFY(testing::toggleSlideshow(program.form));
        QCOMPARE(program.state.mainWindow.slideshowRunning, true);
        for (int step = 1; step <= 2 * order.size(); ++step) {
            const QString name = order[step % order.size()];
            QVERIFY(testing::stepSlideshow(program.form));
            QCOMPARE(testing::controls(program.form).statusText.text(), name);
            if (pictures.contains(name)) {
                QVERIFY2(!testing::controls(program.form).picture.isHidden(), qPrintable(name));
                QCOMPARE(testing::controls(program.form).picture.picture().size(), pictures.value(name));
                QCOMPARE(testing::controls(program.form).slideshowTimer.interval(), 4000);
            } else {
                QVERIFY2(testing::controls(program.form).picture.isHidden(), qPrintable(name));
                QCOMPARE(testing::controls(program.form).slideshowTimer.interval(), 1);
            }
        }
        QCOMPARE(program.state.mainWindow.slideshowRunning, true);
        QCOMPARE(testing::controls(program.form).slideshowSwitch.text(), picture::SlideshowStopCaption);
        QVERIFY(program.t.boxes.shown.isEmpty());
        QVERIFY(!program.viewer());
    }
};

int main(int argc, char **argv)
{
    BadPicturesTest tests;
    return runTestsOrChild(argc, argv, tests, {{QStringLiteral("click"), clickInChild}});
}

#include "tst_badpictures.moc"

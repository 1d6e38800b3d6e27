// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "reliability/fixtures.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/panes.h"
#include "support/pictures.h"
#include "system/convert.h"
#include "text/textviewer.h"

#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// Selects files in the main window's list and checks where each ends up: in the picture pane, in
// the text viewer, started as a program, handed to the desktop as help, or refused with a message.
// A test makes an Opening, writes files into its temporary folder, sets the answers the fakes will
// give and then clicks, in that order, because the click raises the boxes and asks the platform.
// Results are read from the controls, from the records the fakes keep and from clickedPath. Tests
// whose file vanishes after it was listed select it directly, because click() reads the folder
// anew.
struct Opening {
    QTemporaryDir dir;
    testing::TestContext t;
    // Made from t, so it has to stay declared after it. At the end t is destroyed before dir, so
    // the folder is still there while the context is torn down.
    app::MainWindow *form = t.mainWindow();

    QString write(const QString &name, const QByteArray &bytes)
    {
        // The name may lead into a subfolder, as "inner/gone.dat" does, but that folder has to
        // exist already: opening a file does not make it.
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        f.write(bytes);
        // f is closed as it leaves scope, which flushes the bytes to the file before the caller
        // goes on with the path.
        return f.fileName();
    }
    // A file of ordinary lines, exactly `size` bytes long.
    QString writeSized(const QString &name, qint64 size)
    {
        QByteArray bytes;
        bytes.reserve(size);
        // A line is 15 bytes, so 2000001 bytes take 133334 lines, or 2000010 bytes, and truncate()
        // cuts off the last 9. With a size of 0 the loop does not run and the file is empty.
        while (bytes.size() < size)
            bytes.append("a line of text\n");
        bytes.truncate(size);
        return write(name, bytes);
    }
    // The bytes follow the format argument, not the extension in the name.
    QString writePicture(const QString &name, int w, int h, const char *format = "PNG")
    {
        return write(name, testing::encodePicture(testing::filledPicture(w, h, Qt::red), format));
    }
    // Shows the folder and selects the file, as a click in the list does.
    void click(const QString &name)
    {
        testing::controls(form).folderList.setPath(dir.path());
        // The folder may be the one already shown, and files written since then have to be in the
        // list before one can be selected by name.
        testing::controls(form).fileList.refresh();
        // Cleared first, so that naming the file already selected is a change of selection again.
        testing::controls(form).fileList.setCurrentRow(-1);
        testing::controls(form).fileList.selectFile(name);
        // Waits for the decoding, so that callers can compare sizes at once. A QVERIFY that fails
        // here returns from click() alone: the test is marked as failed but goes on to its own
        // checks.
        QVERIFY(testing::decodesDone(*form));
    }
    // Null until a viewer has been made, so !viewer() in the tests says that none was opened,
    // which is more than that it is hidden.
    text::TextViewer *viewer() const
    {
        return t.context.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
    }
};

// A JPEG whose EXIF orientation says "rotate 90 degrees clockwise to view".
QByteArray rotatedJpeg(int w, int h)
{
    const QByteArray jpeg = testing::encodePicture(testing::filledPicture(w, h, Qt::blue), "JPEG");
    const QByteArray exif = QByteArray::fromHex("FFE10022"
                                                "457869660000"
                                                "4D4D002A00000008"
                                                "0001"
                                                "011200030000000100060000"
                                                "00000000");
    // The first two bytes are the marker that starts a JPEG, and the EXIF segment goes right
    // behind it, ahead of what the encoder wrote. w and h are the size as stored: 40 x 20 is seen
    // upright as 20 x 40.
    return jpeg.left(2) + exif + jpeg.mid(2);
}

} // namespace

class OpeningFilesTest : public QObject {
    Q_OBJECT
private slots:
    void aPictureIsShownWithItsNameAndSize()
    {
        Opening o;
        const QString path = o.writePicture("photo.png", 64, 48);
        o.click("photo.png");
        QCOMPARE(o.t.context.state.mainWindow.clickedPath, path);
        // The byte count is read from the file, as the length of an encoded PNG is up to the
        // encoder. Two spaces stand between the name and the count.
        QCOMPARE(testing::controls(o.form).statusText.text(),
                 QStringLiteral("photo.png  共有 %1个字节").arg(QFileInfo(path).size()));
        QVERIFY(!testing::controls(o.form).picture.isHidden());
        QCOMPARE(testing::controls(o.form).picture.picture().size(), QSize(64, 48));
        QVERIFY(!o.viewer());
        QVERIFY(o.t.boxes.shown.isEmpty());
    }

    void textFilesGoToTheViewer_data()
    {
        QTest::addColumn<QString>("name");
        // The first three names end in .txt, in capitals or after another dot. The last two do
        // not, and reach the viewer because their bytes are no picture.
        QTest::newRow("readme.TXT") << "readme.TXT";
        QTest::newRow("Readme.txt") << "Readme.txt";
        QTest::newRow("a.b.txt") << "a.b.txt";
        QTest::newRow("archive.txt.bak, no picture") << "archive.txt.bak";
        QTest::newRow("no extension, no picture") << "README";
    }
    void textFilesGoToTheViewer()
    {
        QFETCH(QString, name);
        Opening o;
        const QString path = o.write(name, "第一行\nsecond\n");
        o.click(name);
        QVERIFY(o.viewer());
        QVERIFY(o.viewer()->isVisible());
        QCOMPARE(o.viewer()->windowTitle(), path);
        QVERIFY(testing::controls(o.viewer()).textBox.text().contains(QStringLiteral("第一行")));
        QVERIFY(o.t.boxes.shown.isEmpty());
    }

    // A name that looks like markup or holds Qt's modified mark is shown as it
    // stands: in the status text, and in the viewer's caption as the window
    // shows it and as screen readers read it.
    void namesAreShownAsTheyStand_data()
    {
        QTest::addColumn<QString>("name");
        // The tag stays open because a file name cannot hold the "/" of a closing one.
        QTest::newRow("a tag") << "<font color=red>a.txt";
        QTest::newRow("an entity") << "&lt;b&gt;.txt";
        // In a window title Qt takes "[*]" as the place for its modified sign and "[*][*]" as a
        // literal "[*]", so a path used raw as the title would go wrong in a different way in each
        // of these two rows.
        QTest::newRow("the modified mark") << "notes[*].txt";
        QTest::newRow("the mark twice") << "[*][*]x.txt";
    }
    void namesAreShownAsTheyStand()
    {
        QFETCH(QString, name);
        Opening o;
        const QString path = o.write(name, "text\n");
        // By its row: a name with "*" given as the file name would become the pattern.
        testing::controls(o.form).folderList.setPath(o.dir.path());
        // The folder holds just this one file, so it is in row 0.
        QCOMPARE(testing::controls(o.form).fileList.itemText(0), name);
        testing::controls(o.form).fileList.setCurrentRow(0);
        // "text" and its line break make the 5 bytes.
        QCOMPARE(testing::controls(o.form).statusText.text(), name + QStringLiteral("  共有 5个字节"));
        QCOMPARE(testing::controls(o.form).statusText.textFormat(), Qt::PlainText);
        text::TextViewer *viewer = o.viewer();
        QVERIFY(viewer);
        // Marked as modified so that a placeholder left in the title would show: "notes[*].txt"
        // could then read "notes*.txt".
        viewer->setWindowModified(true);
        // The native window exists once the viewer has been shown, and its title is what is left
        // after Qt has dealt with the placeholders.
        QVERIFY(viewer->windowHandle());
        QCOMPARE(viewer->windowHandle()->title(), path);
        QCOMPARE(QAccessible::queryAccessibleInterface(viewer)->text(QAccessible::Name), path);
    }

    void aFileInADottedFolderWithoutExtensionIsTriedAsAPicture()
    {
        Opening o;
        // The last dot in the whole path is the folder's. An extension cut from the path would be
        // "B/README", while the name alone has none.
        QDir(o.dir.path()).mkdir("A.B");
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        // The format is given because the name has no suffix from which QImage could tell it.
        QVERIFY(image.save(o.dir.filePath("A.B/README"), "PNG"));
        testing::controls(o.form).folderList.setPath(o.dir.filePath("A.B"));
        testing::controls(o.form).fileList.selectFile("README");
        QVERIFY(testing::decodesDone(*o.form));
        QVERIFY(!testing::controls(o.form).picture.isHidden());
        QCOMPARE(testing::controls(o.form).picture.picture().size(), QSize(10, 10));
    }

    void largeFilesAskFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question"); // empty: no question
        QTest::addColumn<bool>("opens");
        // Exactly 2000000 bytes pass without a question and one more byte asks. The answer 0 means
        // that none is queued. The cast gives the value the column's type, as a bare 2000000 would
        // be an int.
        QTest::newRow("text of exactly the limit") << "big.txt" << qint64(2000000) << 0 << "" << true;
        QTest::newRow("text one byte over, yes")
            << "big.txt" << qint64(2000001) << widgets::mb::Yes << ",是否继续?" << true;
        QTest::newRow("text one byte over, no")
            << "big.txt" << qint64(2000001) << widgets::mb::No << ",是否继续?" << false;
        QTest::newRow("text one byte over, cancel")
            << "big.txt" << qint64(2000001) << widgets::mb::Cancel << ",是否继续?" << false;
        // A large file that is neither a picture nor named .txt is asked about in other words:
        // 是否打开 where a text has 是否继续.
        QTest::newRow("no picture at the limit") << "big.dat" << qint64(2000000) << 0 << "" << true;
        QTest::newRow("no picture over, yes")
            << "big.dat" << qint64(2000001) << widgets::mb::Yes << ",是否打开?" << true;
        QTest::newRow("no picture over, no")
            << "big.dat" << qint64(2000001) << widgets::mb::No << ",是否打开?" << false;
        QTest::newRow("no picture over, cancel")
            << "big.dat" << qint64(2000001) << widgets::mb::Cancel << ",是否打开?" << false;
    }
    void largeFilesAskFirst()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(bool, opens);
        Opening o;
        o.writeSized(name, size);
        // Queued before the click, because the box comes up on the way to opening the file.
        if (answer)
            o.t.boxes.answer(answer);
        o.click(name);
        if (question.isEmpty()) {
            QVERIFY(o.t.boxes.shown.isEmpty());
        } else {
            QCOMPARE(o.t.boxes.shown.size(), 1);
            // The prompt holds the status text between its two parts: "文件很大," then "big.txt  共有
            // 2000001个字节" then ",是否继续?".
            const QString status = QStringLiteral("%1  共有 %2个字节").arg(name).arg(size);
            QCOMPARE(o.t.boxes.shown[0].prompt, QStringLiteral("文件很大,") + status + question);
            QCOMPARE(o.t.boxes.shown[0].buttons, widgets::mb::YesNoCancel);
            QCOMPARE(o.t.boxes.shown[0].title, QStringLiteral("提示"));
        }
        // Cancel works as No does: neither makes a viewer.
        QCOMPARE(o.viewer() != nullptr, opens);
        // A .txt name passes here whatever the pane does. For big.dat the picture has to be
        // hidden, even when the viewer was declined.
        QVERIFY(testing::controls(o.form).picture.isHidden() || name.endsWith(".txt"));
    }

    // Texts whose first letters a picture reader takes for its header ("P1"
    // for a bitmap, "BM", an XPM comment) are no pictures either.
    void filesThatAreNoPictureFallBackToTheViewer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The names ending in .jpg and .png show that an extension does not make a picture. The
        // contents are wrapped in QByteArray because a bare literal would go into the table as a
        // QString.
        QTest::newRow("zero bytes") << "empty.jpg" << QByteArray();
        QTest::newRow("random bytes") << "noise.jpg" << QByteArray::fromHex("1f8b0800deadbeef00112233445566778899");
        QTest::newRow("text named png") << "words.png" << QByteArray("this is no picture\n");
        QTest::newRow("text beginning P1") << "notes" << QByteArray("P1 is the first point of the plan\n");
        QTest::newRow("text beginning BM") << "cars" << QByteArray("BMW and other cars\n");
        QTest::newRow("text beginning as XPM") << "x.dat" << QByteArray("/* XPM */ is a picture format\n");
    }
    void filesThatAreNoPictureFallBackToTheViewer()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        Opening o;
        o.write(name, bytes);
        o.click(name);
        QVERIFY(testing::controls(o.form).picture.isHidden());
        // Stretching has to be off as well, not just the picture hidden.
        QVERIFY(!testing::controls(o.form).picture.isStretched());
        QVERIFY(o.viewer());
        QVERIFY(o.viewer()->isVisible());
    }

    // A file that is a picture by its signature or its header, but too large
    // or damaged: said so, with nothing offered to the viewer and the pane
    // showing the picture it showed.
    void recognisedPicturesThatCannotBeShownSayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fitLargePictures");
        QTest::addColumn<QString>("message");
        const QString tooLarge = QStringLiteral("图片太大,无法显示!");
        const QString damaged = QStringLiteral("图片已损坏,无法显示!");
        const QByteArray hugePng = reliability::pngDeclaring(100000, 100000);
        QTest::newRow("PNG declaring 100000 x 100000") << hugePng << false << tooLarge;
        QTest::newRow("PNG declaring 100000 x 100000, fitted") << hugePng << true << tooLarge;
        // A PNG header declaring 100000 x 100000 pixels, its checksum wrong.
        QTest::newRow("PNG header with a wrong checksum")
            << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a00802000000c0b7a3d6") << false
            << damaged;
        QTest::newRow("GIF declaring 65535 x 65535") << reliability::gifDeclaring(65535, 65535) << false << tooLarge;
        QTest::newRow("JPEG claiming 20000 x 20000") << reliability::jpegClaiming(20000, 20000) << false << tooLarge;
        const QImage busy = testing::busyPicture(200, 150);
        // Keeps the first half of the encoded file: the signature is still there, the rest of the
        // data is not. The result depends on the format alone, since each cut starts from the same
        // busy picture.
        const auto cut = [&](const char *format) {
            const QByteArray whole = testing::encodePicture(busy, format);
            return whole.left(whole.size() / 2);
        };
        QTest::newRow("PNG cut in half") << cut("PNG") << false << damaged;
        QTest::newRow("PNG cut in half, fitted") << cut("PNG") << true << damaged;
        QTest::newRow("WebP cut in half") << cut("WEBP") << false << damaged;
        QTest::newRow("TIFF cut in half") << cut("TIFF") << false << damaged;
        // 12 bytes are the RIFF header with its WEBP mark, without any of the chunks that would
        // hold the picture.
        QTest::newRow("WebP header alone") << testing::encodePicture(busy, "WEBP").left(12) << false << damaged;
        QTest::newRow("PNG signature alone") << QByteArray::fromHex("89504e470d0a1a0a") << false << damaged;
        // The signature is enough to make this a damaged picture. Plain words without one, as in
        // "words.png" in the test before, go to the viewer.
        QTest::newRow("JPEG signature, then words")
            << QByteArray::fromHex("ffd8ffe0") + "junk junk" << false << damaged;
    }
    void recognisedPicturesThatCannotBeShownSayWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fitLargePictures);
        QFETCH(QString, message);
        Opening o;
        // Set before the first click, so that both files are opened under the same setting.
        o.t.context.state.settings.fitLargePictures = fitLargePictures;
        // Gives the pane a picture to keep. Its 20 x 10 is looked for again after the refusal.
        o.writePicture("shown.png", 20, 10);
        o.click("shown.png");
        QVERIFY(!testing::controls(o.form).picture.isHidden());
        // The rows share this name, WebP, TIFF, GIF and JPEG among them, so the message has to
        // follow from the bytes and not from the extension.
        const QString path = o.write("refused.png", bytes);
        o.click("refused.png");
        QCOMPARE(o.t.boxes.prompts(), QStringList{message});
        QCOMPARE(o.t.boxes.shown[0].buttons, widgets::mb::OkOnly);
        QCOMPARE(testing::controls(o.form).statusText.text(),
                 QStringLiteral("refused.png  共有 %1个字节").arg(bytes.size()));
        // The refused file still counts as the one clicked and is named in the status, although
        // the pane goes on showing the one before it.
        QCOMPARE(o.t.context.state.mainWindow.clickedPath, path);
        QVERIFY(!testing::controls(o.form).picture.isHidden());
        QCOMPARE(testing::controls(o.form).picture.isStretched(), fitLargePictures);
        QCOMPARE(testing::controls(o.form).picture.picture().size(), QSize(20, 10));
        QVERIFY(!o.viewer());
    }

    void exifOrientationStandsPhotosUpright()
    {
        Opening o;
        // Stored as 40 x 20 and turned by its orientation, so 20 x 40 is expected.
        o.write("phone.jpg", rotatedJpeg(40, 20));
        o.click("phone.jpg");
        QVERIFY(!testing::controls(o.form).picture.isHidden());
        QCOMPARE(testing::controls(o.form).picture.picture().size(), QSize(20, 40));

        // Fitted to a pane smaller than the photo, it is decoded small and still upright.
        o.write("tall.jpg", rotatedJpeg(4000, 400));
        // The setting and the pane's size have to be in place before the click, as the photo is
        // fitted when it is opened.
        o.t.context.state.settings.fitLargePictures = -1;
        testing::controls(o.form).pane.setWidthTwips(1500);
        testing::controls(o.form).pane.setHeightTwips(3000);
        o.click("tall.jpg");
        // pictureSize() gives the size of the whole upright photo even while a smaller decoding is
        // shown.
        QCOMPARE(testing::controls(o.form).picture.pictureSize(), QSize(400, 4000));
        // Upright, 400 x 4000 is limited by the height: 3000 / 4000 is 0.75 twips a pixel, which
        // makes it 300 wide and 3000 high. Lying, 4000 x 400 would be limited by the width, at
        // 0.375 twips a pixel, and be 150 high.
        QCOMPARE(testing::controls(o.form).picture.heightTwips(), 3000.f);
        // Has the photo decoded in full, after which picture() has all its pixels. The orientation
        // has to hold for this decoding too.
        QVERIFY(testing::decodeWhole(o.form->picturePane()));
        QCOMPARE(testing::controls(o.form).picture.picture().size(), QSize(400, 4000));
    }

    void programsStartOnlyAfterYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("launch");
        // Whether the platform was asked to start the program, not whether that worked: the last
        // row has true with a launch result of 0.
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("laterMessages");
        QTest::newRow("yes") << widgets::mb::Yes << qint64(4242) << true << QStringList{};
        QTest::newRow("no") << widgets::mb::No << qint64(4242) << false << QStringList{};
        QTest::newRow("cancel") << widgets::mb::Cancel << qint64(4242) << false << QStringList{};
        QTest::newRow("yes, start fails") << widgets::mb::Yes << qint64(0) << true << QStringList{"无法执行"};
    }
    void programsStartOnlyAfterYes()
    {
        QFETCH(int, answer);
        QFETCH(qint64, launch);
        QFETCH(bool, started);
        QFETCH(QStringList, laterMessages);
        Opening o;
        const QString path = o.write("-tool.EXE", "#!/bin/sh\n");
        // The id the fake gives back for the start. 0 stands for a start that made no process and
        // brings the message 无法执行.
        o.t.platform.nextProgramId = launch;
        o.t.boxes.answer(answer);
        o.click("-tool.EXE");
        // At least one, as a failed start adds a second box. Checked before shown[0] is used.
        QVERIFY(o.t.boxes.shown.size() >= 1);
        // The line break is LF followed by CR, in that order, and the comparison holds the prompt
        // to it.
        QCOMPARE(o.t.boxes.shown[0].prompt, QStringLiteral("你确定要执行-tool.EXE") + QChar(10) + QChar(13) +
                                                QStringLiteral("这将有可能使系统崩溃"));
        QCOMPARE(o.t.boxes.shown[0].buttons, widgets::mb::YesNoCancel);
        QCOMPARE(o.t.boxes.shown[0].title, QStringLiteral("Veskarin"));
        // The whole path is expected, so the "-" that begins the name does not come first in what
        // is started.
        QCOMPARE(o.t.platform.startedPrograms, started ? QStringList{path} : QStringList{});
        // mid(1) leaves out the question itself, so what remains is what was said after the
        // answer.
        QCOMPARE(o.t.boxes.prompts().mid(1), laterMessages);
        for (const auto &shown : o.t.boxes.shown.mid(1)) {
            QCOMPARE(shown.buttons, widgets::mb::OkOnly);
            QCOMPARE(shown.title, QStringLiteral("Veskarin"));
        }
        QVERIFY(!o.viewer());
    }

    void helpFilesGoToTheDesktopOrElseTheViewer()
    {
        Opening o;
        const QString path = o.write("guide.hlp", "help text\n");
        // Holds the desktop's answer back until answerHelp() is called, so the test can look at
        // the window in between.
        o.t.platform.holdHelpAnswers = true;
        o.click("guide.hlp");
        QCOMPARE(o.t.platform.helpFiles, QStringList{path});
        QVERIFY(o.t.platform.answerHelp());
        QVERIFY(!o.viewer());

        // From here on the desktop declines, and the same file has to end in the viewer once that
        // answer is in.
        o.t.platform.helpHandled = false;
        testing::controls(o.form).fileList.setCurrentRow(-1);
        o.click("guide.hlp");
        // Nothing is opened before the desktop has answered.
        QVERIFY(!o.viewer());
        QVERIFY(o.t.platform.answerHelp());
        QVERIFY(o.viewer());
        QVERIFY(testing::controls(o.viewer()).textBox.text().contains("help text"));
        QVERIFY(o.t.boxes.shown.isEmpty());
    }

    // A large help file that no application takes asks before the viewer opens it.
    void aLargeHelpFileNobodyTakesAsksFirst()
    {
        Opening o;
        // One byte over the limit that largeFilesAskFirst() tests.
        o.writeSized("big.hlp", 2000001);
        o.t.platform.helpHandled = false;
        o.t.boxes.answer(widgets::mb::No);
        o.click("big.hlp");
        // Waited for, because the question comes after the desktop's answer and that may arrive
        // after the click has returned. The wording is the one for files not named .txt.
        QTRY_COMPARE(o.t.boxes.prompts(),
                     QStringList{QStringLiteral("文件很大,big.hlp  共有 2000001个字节,是否打开?")});
        QVERIFY(!o.viewer());
    }

    // A click on another file before the desktop has answered drops the
    // answer: the help file is not offered to the viewer afterwards.
    void aLaterClickDropsTheDesktopsAnswer()
    {
        Opening o;
        o.write("guide.hlp", "help text\n");
        o.writePicture("photo.png", 30, 20);
        o.t.platform.holdHelpAnswers = true;
        // Declined, so an answer that still counted would open the viewer. With the help file
        // taken by the desktop the test could not tell the difference.
        o.t.platform.helpHandled = false;
        o.click("guide.hlp");
        o.click("photo.png");
        // False because the second click has left nobody to take the answer. In
        // helpFilesGoToTheDesktopOrElseTheViewer() the same call gives true.
        QVERIFY(!o.t.platform.answerHelp());
        QVERIFY(!o.viewer());
        QCOMPARE(o.t.context.state.mainWindow.clickedPath, o.dir.filePath("photo.png"));
    }

    // A program that cannot be run is offered to the viewer, as every other
    // failure on the way is; "无法执行" is for a start that made no process.
    void aProgramThatCannotRunIsOfferedToTheViewer()
    {
        Opening o;
        const QString path = o.write("setup.EXE", "echo not really a program\n");
        // Another failure than a nextProgramId of 0 in programsStartOnlyAfterYes(): that one ends
        // in a message, this one in the viewer.
        o.t.platform.programsRun = false;
        o.t.boxes.answer(widgets::mb::Yes);
        o.click("setup.EXE");
        QCOMPARE(o.t.platform.startedPrograms, QStringList{path});
        // Just the question before the start: no 无法执行 follows it.
        QCOMPARE(o.t.boxes.prompts().size(), 1);
        QVERIFY(o.viewer());
        QVERIFY(testing::controls(o.viewer()).textBox.text().contains("not really a program"));
    }

    void aFileThatVanishedIsToldAndOpensNoViewer()
    {
        Opening o;
        const QString path = o.write("gone.dat", "x");
        // Lists the folder while the file is still there. click() would refresh the list after the
        // removal, and there would be no entry left to select.
        testing::controls(o.form).folderList.setPath(o.dir.path());
        QFile::remove(path);
        testing::controls(o.form).fileList.selectFile("gone.dat");
        QCOMPARE(o.t.boxes.prompts(), QStringList{"无法处理这个文件,只好放弃!"});
        QVERIFY(!o.viewer());
    }

    // A click on a file that can no longer be examined names that file in
    // the status, not the file clicked before it.
    void theStatusNamesTheClickedFileWhenItCannotBeExamined_data()
    {
        QTest::addColumn<bool>("folderRemoved");
        QTest::newRow("the file deleted") << false;
        QTest::newRow("its folder removed") << true;
    }
    void theStatusNamesTheClickedFileWhenItCannotBeExamined()
    {
        QFETCH(bool, folderRemoved);
        Opening o;
        QVERIFY(QDir(o.dir.path()).mkdir("inner"));
        o.writePicture("inner/shown.png", 8, 8);
        const QString gone = o.write("inner/gone.dat", "x");
        testing::controls(o.form).folderList.setPath(o.dir.filePath("inner"));
        // Puts another name into the status first, so that a text left over from this click would
        // be noticed below.
        testing::controls(o.form).fileList.selectFile("shown.png");
        QVERIFY(testing::controls(o.form).statusText.text().startsWith("shown.png  "));
        // Either way the list still has its entry for gone.dat, but in the second row the folder
        // it was read from is gone too.
        if (folderRemoved)
            QVERIFY(QDir(o.dir.filePath("inner")).removeRecursively());
        else
            QVERIFY(QFile::remove(gone));
        testing::controls(o.form).fileList.selectFile("gone.dat");
        // The name stands alone, without the two spaces and the byte count, as there is no size to
        // tell.
        QCOMPARE(testing::controls(o.form).statusText.text(), QStringLiteral("gone.dat"));
        QCOMPARE(o.t.boxes.prompts(), QStringList{"无法处理这个文件,只好放弃!"});
    }

    void aSecondTextFileLoadsIntoTheSameViewer()
    {
        Opening o;
        o.write("one.txt", "first file\n");
        const QString second = o.write("two.txt", "second file\n");
        o.click("one.txt");
        text::TextViewer *viewer = o.viewer();
        o.click("two.txt");
        // The same pointer as before: the window is used again, and its title and text change to
        // the second file.
        QCOMPARE(o.viewer(), viewer);
        QCOMPARE(viewer->windowTitle(), second);
        QVERIFY(testing::controls(viewer).textBox.text().contains("second file"));
    }
};

// As a Q_OBJECT class in a source file, the test needs its moc output included below, after the
// declaration.
QTEST_MAIN(OpeningFilesTest)
#include "tst_mainwindow_open.moc"

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/files.h"
#include "support/watchdog.h"
#include "system/filenames.h"
#include "system/files.h"
#include "widgets/platform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QTemporaryDir &dir, const QByteArray &name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

bool writeNative(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0644)
{
    FILE *file = std::fopen(path.constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && written && ::chmod(path.constData(), mode) == 0;
}

bool waitForFile(const QByteArray &path)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (::access(path.constData(), F_OK) == 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

class FileNamesTest : public QObject {
    Q_OBJECT
private slots:
    // Every name comes back as exactly its bytes; valid UTF-8 reads as the
    // text it spells and nothing else is turned into text.
    void namesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("photo 01.jpg") << QStringLiteral("photo 01.jpg");
        QTest::newRow("Chinese in UTF-8") << QByteArray("中文.txt") << QStringLiteral("中文.txt");
        QTest::newRow("outside the BMP") << QByteArray("\xf0\x9f\x98\x80.png") << QStringLiteral("\U0001F600.png");
        QTest::newRow("a real replacement character") << QByteArray("\xef\xbf\xbd") << QString(QChar(0xFFFD));
        QTest::newRow("GBK") << QByteArray("\xd6\xd0\xce\xc4.txt")
                             << QString(QChar(0xDCD6)) + QChar(0xDCD0) + QChar(0xDCCE) + QChar(0xDCC4) +
                                    QStringLiteral(".txt");
        QTest::newRow("stray continuation byte") << QByteArray("a\x80z") << QStringLiteral("a") + QChar(0xDC80) + "z";
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80);
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80x")
                                       << QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80) +
                                              QStringLiteral("x");
        QTest::newRow("cut off at the end")
            << QByteArray("ab\xe4\xb8") << QStringLiteral("ab") + QChar(0xDCE4) + QChar(0xDCB8);
        QTest::newRow("0xFF") << QByteArray("\xff") << QString(QChar(0xDCFF));
    }
    void namesKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString decoded = sys::decodeFileName(bytes);
        QCOMPARE(decoded, shown);
        QCOMPARE(sys::encodeFileName(decoded), bytes);
    }

    // A name that is not UTF-8 but reads as GB18030 throughout shows as that
    // text; every other name shows as it decodes. The name itself, and so the
    // path made of it, keeps its escapes.
    void namesShowAsTheirSystemWroteThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("displayed");
        QTest::newRow("ASCII") << QByteArray("photo 01.jpg") << QStringLiteral("photo 01.jpg");
        QTest::newRow("UTF-8 stays UTF-8, though it reads as GB18030 too")
            << QByteArray("\xe4\xb8\xad\xe6\x96\x87.txt") << QStringLiteral("\u4e2d\u6587.txt");
        // Its second half, U+DCA0, is a unit an escaped byte would be.
        QTest::newRow("UTF-8 past the BMP, whose low surrogate is in the escapes' range")
            << QByteArray("\xf0\x9f\x82\xa0.txt") << QString::fromUcs4(U"\U0001F0A0.txt");
        QTest::newRow("GBK") << QByteArray("\xd6\xd0\xce\xc4.txt") << QStringLiteral("\u4e2d\u6587.txt");
        QTest::newRow("GBK folder name of Windows") << QByteArray("\xd0\xc2\xbd\xa8\xce\xc4\xbc\xfe\xbc\xd0")
                                                    << QStringLiteral("\u65b0\u5efa\u6587\u4ef6\u5939");
        QTest::newRow("GB18030 four bytes in the BMP") << QByteArray("\x81\x30\x8b\x38") << QStringLiteral("\u0100");
        QTest::newRow("GB18030 four bytes past the BMP")
            << QByteArray("\x95\x32\x82\x36.png") << QString::fromUcs4(U"\U00020000.png");
        QTest::newRow("GBK cut off") << QByteArray("\xd6\xd0\xce")
                                     << QString(QChar(0xDCD6)) + QChar(0xDCD0) + QChar(0xDCCE);
        QTest::newRow("GBK with a byte GB18030 lacks")
            << QByteArray("\xd6\xd0\xff") << QString(QChar(0xDCD6)) + QChar(0xDCD0) + QChar(0xDCFF);
        QTest::newRow("code page 936's euro byte")
            << QByteArray("\x80.txt") << QString(QChar(0xDC80)) + QStringLiteral(".txt");
        QTest::newRow("UTF-8 and GBK in one name")
            << QByteArray("\xe4\xb8\xad\xd6\xd0") << QStringLiteral("\u4e2d") + QChar(0xDCD6) + QChar(0xDCD0);
        QTest::newRow("Latin-1") << QByteArray("caf\xe9") << QStringLiteral("caf") + QChar(0xDCE9);
    }
    void namesShowAsTheirSystemWroteThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, displayed);
        const QString name = sys::decodeFileName(bytes);
        QCOMPARE(sys::displayFileName(name), displayed);
        QCOMPARE(sys::encodeFileName(name), bytes);
        const QString path = QStringLiteral("/home/\u7528\u6237/") + name + QStringLiteral("/") + name;
        QCOMPARE(sys::displayPath(path), QStringLiteral("/home/\u7528\u6237/") + displayed + "/" + displayed);
    }

    // What Qt's own file dialog gives for a name that is not UTF-8 (U+FFFD
    // for its stray bytes) is found again by the entry's own bytes, where
    // exactly one entry of the folder reads so.
    void namesQtCannotSpellAreFoundAgainByTheirBytes()
    {
        const testing::ByteNamedTempDir temporary;
        const QTemporaryDir &dir = temporary.dir;
        const QByteArray folder = native(dir, "\xd0\xc2\xbd\xa8"); // 新建 in GBK
        const QByteArray file = folder + "/\xce\xc4\xb5\xb5.txt";  // 文档.txt in GBK
        const QByteArray twinOne = folder + "/\xd6\xd0.txt", twinTwo = folder + "/\xce\xc4.txt";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        for (const QByteArray &path : {file, twinOne, twinTwo})
            QVERIFY(writeNative(path, "x"));

        const QString found = sys::pathByItsBytes(QFile::decodeName(file));
        QCOMPARE(sys::encodeFileName(found), file);
        QVERIFY(sys::isReadableFile(found));
        // Two entries that Qt names alike: neither is taken for the other.
        QCOMPARE(QFile::decodeName(twinOne), QFile::decodeName(twinTwo));
        QCOMPARE(sys::pathByItsBytes(QFile::decodeName(twinOne)), QFile::decodeName(twinOne));
        const QString missing = QFile::decodeName(folder + "/\xff.txt");
        QCOMPARE(sys::pathByItsBytes(missing), missing);
        QCOMPARE(sys::pathByItsBytes(dir.path() + QStringLiteral("/a.txt")), dir.path() + QStringLiteral("/a.txt"));

        // The dialog starts in the nearest folder that Qt can name.
        QCOMPARE(sys::folderQtCanName(sys::decodeFileName(folder + "/sub")), dir.path());
        QCOMPARE(sys::folderQtCanName(dir.path()), dir.path());
        QCOMPARE(sys::folderQtCanName(sys::decodeFileName("/\xff/a")), QStringLiteral("/"));
    }

    // Chosen in the open dialog, such a file is given by its own bytes, and
    // the dialog opens in the nearest folder it can name.
    void theOpenDialogGivesFilesByTheirBytes()
    {
        const testing::ByteNamedTempDir temporary;
        const QByteArray folder = native(temporary.dir, "\xd0\xc2\xbd\xa8"); // 新建 in GBK
        const QByteArray file = folder + "/\xce\xc4\xb5\xb5.txt";            // 文档.txt in GBK
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(writeNative(file, "x"));
        // The file is chosen as a user types its name, again while the dialog
        // stays up (it may not have read its folder yet); a refusal (Qt's own
        // "file not found" box) is answered and ends the dialog, and so does
        // the watchdog, rather than ctest's timeout.
        QString startedIn;
        bool refused = false;
        bool timedOut = false;
        const QDeadlineTimer deadline(testing::hangLimitMs(20000));
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && deadline.hasExpired()) {
                timedOut = true;
                modal->close();
            } else if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && !refused) {
                // Typed into the name field: Qt's selectFile() would look the
                // name up in the folder it is still reading in the background.
                if (startedIn.isEmpty())
                    startedIn = dialog->directory().absolutePath();
                auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(typed);
                typed->setText(QFile::decodeName(file));
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                refused = true;
                box->accept();
            } else if (modal && refused) {
                modal->close();
            }
        });
        user.start(20);
        widgets::QtPlatform platform;
        const std::optional<QString> chosen = platform.chooseFileToOpen(nullptr, sys::decodeFileName(folder));
        QVERIFY2(!timedOut, "the dialog took no file");
        QCOMPARE(startedIn, temporary.dir.path());
        QVERIFY(!refused);
        QVERIFY(chosen);
        QCOMPARE(sys::encodeFileName(*chosen), file);
    }

    // A name typed by the user holds no escapes; it is written as UTF-8,
    // and a lone surrogate that is no escape cannot become a byte.
    void typedNamesAreUtf8()
    {
        QCOMPARE(sys::encodeFileName(QStringLiteral("读我 (1).txt")), QByteArray("读我 (1).txt"));
        QCOMPARE(sys::encodeFileName(QString(QChar(0xD800)) + "x"), QByteArray("\xef\xbf\xbdx"));
    }

    void foldersOfEncodedPaths()
    {
        QCOMPARE(sys::nativeFolderOf("/home/\xd6\xd0/a.txt"), QByteArray("/home/\xd6\xd0"));
        QCOMPARE(sys::nativeFolderOf("/a.txt"), QByteArray("/"));
    }

    // A name that is not UTF-8 is examined, opened and started by its bytes.
    void filesWithSuchNamesAreReached()
    {
        QTemporaryDir dir;
        const QByteArray name = "\xd6\xd0\xce\xc4";
        QVERIFY(writeNative(native(dir, name), "12345"));
        const QString path = dir.path() + '/' + sys::decodeFileName(name);
        QCOMPARE(sys::fileLength(path), std::int64_t(5));
        QVERIFY(sys::isReadableFile(path));
        QVERIFY(!sys::isDirectory(path));
        const int fd = sys::openForReading(path);
        QVERIFY(fd >= 0);
        char read[6] = {};
        QCOMPARE(::read(fd, read, 5), ssize_t(5));
        QCOMPARE(QByteArray(read), QByteArray("12345"));
        ::close(fd);
        QVERIFY(::mkdir(native(dir, "\xff").constData(), 0755) == 0);
        QVERIFY(sys::isDirectory(dir.path() + '/' + QChar(0xDCFF)));
    }

    void programsStartByTheirOwnBytes()
    {
        QTemporaryDir dir;
        const QByteArray program = native(dir, "-\xd6\xd0 'run' \xff");
        const QByteArray marker = native(dir, "started");
        // The program runs in its own folder.
        QVERIFY(writeNative(program, "#!/bin/sh\necho \"$0\" > started\n", 0755));
        widgets::QtPlatform platform;
        QVERIFY(platform.startProgram(sys::decodeFileName(program)) > 0);
        QVERIFY(waitForFile(marker));
    }
};

QTEST_MAIN(FileNamesTest)
#include "tst_filenames.moc"

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/openrules.h"
#include "system/filenames.h"

#include <QTest>

// Checks the rules that decide how a file is opened, in three slots that Qt Test runs in turn. A
// table joins folder and name, takes the extension of the joined path and maps it to a branch;
// because each result feeds the next call, a wrong extension ends the row before the branch is
// compared. The other two slots hold path joining, the status text and the large-file limit to
// fixed values. The declaration here lets the enum travel in the table's columns.
Q_DECLARE_METATYPE(app::OpenAs)

class OpenRulesTest : public QObject {
    Q_OBJECT
private slots:
    void branchChosenByTheExtensionOfTheWholePath_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<app::OpenAs>("branch");
        // The extension comes back in upper case, so readme.TXT and Readme.txt meet at the same
        // branch.
        QTest::newRow("readme.TXT") << "/home/u"
                                    << "readme.TXT"
                                    << "TXT" << app::OpenAs::Text;
        QTest::newRow("Readme.txt") << "/home/u"
                                    << "Readme.txt"
                                    << "TXT" << app::OpenAs::Text;
        QTest::newRow("a.b.txt") << "/home/u"
                                 << "a.b.txt"
                                 << "TXT" << app::OpenAs::Text;
        // The last dot decides: the inner .txt is ignored and BAK, which has no branch of its own,
        // falls to Picture.
        QTest::newRow("archive.txt.bak") << "/home/u"
                                         << "archive.txt.bak"
                                         << "BAK" << app::OpenAs::Picture;
        // The name has no dot, so the last one in the path is the folder's. What follows it, slash
        // included, gives B/README.
        QTest::newRow("README in A.B") << "/data/A.B"
                                       << "README"
                                       << "B/README" << app::OpenAs::Picture;
        QTest::newRow("no extension anywhere") << "/home/u"
                                               << "README"
                                               << "" << app::OpenAs::Picture;
        QTest::newRow("x.hlp") << "/home/u"
                               << "x.hlp"
                               << "HLP" << app::OpenAs::Help;
        QTest::newRow("x.EXE") << "/home/u"
                               << "x.EXE"
                               << "EXE" << app::OpenAs::Program;
        QTest::newRow("photo.jpeg") << "/home/u"
                                    << "photo.jpeg"
                                    << "JPEG" << app::OpenAs::Picture;
        QTest::newRow("trailing dot") << "/home/u"
                                      << "odd."
                                      << "" << app::OpenAs::Picture;
        QTest::newRow("txt inside, not at the end") << "/home/u"
                                                    << "txt"
                                                    << "" << app::OpenAs::Picture;
    }
    void branchChosenByTheExtensionOfTheWholePath()
    {
        QFETCH(QString, directory);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(app::OpenAs, branch);
        const QString path = sys::childPath(directory, name);
        QCOMPARE(app::extensionOf(path), extension);
        QCOMPARE(app::openAs(app::extensionOf(path)), branch);
    }

    void pathGetsOneSeparator()
    {
        QCOMPARE(sys::childPath("/home/u", "a.txt"), QStringLiteral("/home/u/a.txt"));
        // The root already ends in a slash: a second one would give //a.txt.
        QCOMPARE(sys::childPath("/", "a.txt"), QStringLiteral("/a.txt"));
        // A folder's name may begin or end with blanks here: they are part of the path.
        QCOMPARE(sys::childPath("/home/u/ x ", "a.txt"), QStringLiteral("/home/u/ x /a.txt"));
        QCOMPARE(sys::childPath("/home/u", " spaced .txt"), QStringLiteral("/home/u/ spaced .txt"));
    }

    void statusTextAndTheLargeFileBoundary()
    {
        QCOMPARE(app::fileStatus("readme.txt", 512), QStringLiteral("readme.txt  共有 512个字节"));
        // 5000000000 is above 4294967295, so a size passed through 32 bits would print another
        // number.
        QCOMPARE(app::fileStatus("big.iso", 5000000000LL), QStringLiteral("big.iso  共有 5000000000个字节"));
        QVERIFY(!app::isLarge(2000000));
        // The limit itself is not large; one byte more is.
        QVERIFY(app::isLarge(2000001));
        // The value is 6442450944. Cut to a signed 32-bit number it would turn negative and count
        // as small.
        QVERIFY(app::isLarge(3LL << 31)); // beyond 2 GiB still large
    }
};

QTEST_GUILESS_MAIN(OpenRulesTest)
#include "tst_openrules.moc"

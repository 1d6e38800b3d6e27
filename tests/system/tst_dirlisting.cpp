// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/files.h"
#include "system/dirlisting.h"
#include "system/error.h"
#include "system/folderprobe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class DirListingTest : public QObject {
    Q_OBJECT
    // The folders here are on the local disk: they are never asked.
    sys::FolderProbe probe_;
private slots:
    // Whatever order the file system keeps, the listing gives the names as
    // the file list sorts them: case-insensitively, by their UTF-16 units.
    void listsOrdinaryFilesInTheFileListsOrderThenEndsThenFails()
    {
        QTemporaryDir dir;
        for (const char *name : {"noext", "c.bmp", "Z.png", "b.txt", "A.bmp", "图片.jpg", "B2.txt"})
            QVERIFY(testing::touch(dir.filePath(QString::fromUtf8(name))));
        QVERIFY(testing::touch(dir.filePath(".hidden")));
        QVERIFY(QDir(dir.path()).mkdir("subdir"));
        QVERIFY(QFile::link(dir.filePath("A.bmp"), dir.filePath("link.bmp")));
        QVERIFY(QFile::link(dir.filePath("subdir"), dir.filePath("dirlink")));

        sys::DirListing listing;
        QStringList seen;
        QString name = listing.first(dir.path() + "/*.*", probe_);
        while (!name.isEmpty()) {
            seen.append(name);
            name = listing.next();
        }
        // A link to an ordinary file counts as one.
        const QStringList expected{"A.bmp",    "b.txt", "B2.txt", "c.bmp",
                                   "link.bmp", "noext", "Z.png",  QString::fromUtf8("图片.jpg")};
        QCOMPARE(seen, expected);
        QVERIFY_THROWS_EXCEPTION(sys::Error, listing.next());
    }

    // The folder is read when the listing starts: a file added later waits
    // for the next listing, one removed later is still named.
    void aListingWalksTheFolderAsItWasAtItsStart()
    {
        QTemporaryDir dir;
        for (const char *name : {"a", "c", "e"})
            QVERIFY(testing::touch(dir.filePath(name)));
        sys::DirListing listing;
        QCOMPARE(listing.first(dir.path() + "/*.*", probe_), QStringLiteral("a"));
        QVERIFY(testing::touch(dir.filePath("b")));
        QVERIFY(QFile::remove(dir.filePath("e")));
        QCOMPARE(listing.next(), QStringLiteral("c"));
        QCOMPARE(listing.peek(), QStringLiteral("e"));
        QCOMPARE(listing.next(), QStringLiteral("e"));
        QCOMPARE(listing.next(), QString());
        QCOMPARE(listing.first(dir.path() + "/*.*", probe_), QStringLiteral("a"));
        QCOMPARE(listing.next(), QStringLiteral("b"));
        QCOMPARE(listing.next(), QStringLiteral("c"));
        QCOMPARE(listing.next(), QString());
    }

    void failsWithoutAListingAndForAMissingDirectory()
    {
        sys::DirListing listing;
        QVERIFY_THROWS_EXCEPTION(sys::Error, listing.next());
        QVERIFY_THROWS_EXCEPTION(sys::Error, listing.first("/no/such/dir/*.*", probe_));
        QVERIFY_THROWS_EXCEPTION(sys::Error, listing.next());
    }

    void emptyDirectoryGivesEmptyNameAtOnce()
    {
        QTemporaryDir dir;
        sys::DirListing listing;
        QCOMPARE(listing.first(dir.path() + "/*.*", probe_), QString());
        QVERIFY_THROWS_EXCEPTION(sys::Error, listing.next());
    }

    void aNewListingStartsAgainAtTheFirstFile()
    {
        QTemporaryDir dir;
        QVERIFY(testing::touch(dir.filePath("one")));
        QVERIFY(testing::touch(dir.filePath("two")));
        sys::DirListing listing;
        const QString first = listing.first(dir.path() + "/*.*", probe_);
        QVERIFY(!listing.next().isEmpty());
        QCOMPARE(listing.next(), QString());
        QCOMPARE(listing.first(dir.path() + "/*.*", probe_), first);
    }

    void patternFiltersNames()
    {
        QTemporaryDir dir;
        QVERIFY(testing::touch(dir.filePath("a.BMP")));
        QVERIFY(testing::touch(dir.filePath("b.txt")));
        sys::DirListing listing;
        QCOMPARE(listing.first(dir.path() + "/*.bmp", probe_), QStringLiteral("a.BMP"));
        QCOMPARE(listing.next(), QString());
    }
};

QTEST_GUILESS_MAIN(DirListingTest)
#include "tst_dirlisting.moc"

/*
 * Checks a folder listing that hands out one file name per call: first() takes a folder with a
 * pattern, next() goes on from there, an empty name marks the end, and a call past the end throws
 * runtime::Error. The cases fill temporary folders, walk them through one listing object and
 * compare the names with readdir's order or with a known name. The order of calls matters, since
 * next() works only after a first() that succeeded.
 */
#include "runtime/dirlisting.h"
#include "runtime/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <unistd.h>

namespace {
// A failed QVERIFY returns from this helper only: the calling test is marked failed but runs on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The order readdir itself gives, to compare with the listing's.
QStringList readdirOrder(const QString &dir, const QStringList &keep)
{
    QStringList names;
    DIR *d = opendir(QFile::encodeName(dir).constData());
    while (dirent *e = readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        // readdir also reports ".", ".." and entries the listing must leave out, so only the names
        // in keep pass.
        if (keep.contains(name))
            names.append(name);
    }
    closedir(d);
    return names;
}
} // namespace

class DirListingTest : public QObject {
    Q_OBJECT
private slots:
    void listsOrdinaryFilesInFileSystemOrderThenEndsThenFails()
    {
        QTemporaryDir dir;
        // "noext" has no dot and must still match "*.*".
        const QStringList files{"c.bmp", "a.bmp", "b.txt", "noext", QString::fromUtf8("图片.jpg")};
        for (const QString &name : files)
            touch(dir.filePath(name));
        touch(dir.filePath(".hidden"));
        QVERIFY(QDir(dir.path()).mkdir("subdir"));
        QVERIFY(QFile::link(dir.filePath("a.bmp"), dir.filePath("link.bmp")));
        QVERIFY(QFile::link(dir.filePath("subdir"), dir.filePath("dirlink")));

        runtime::DirListing listing;
        QStringList seen;
        QString name = listing.first(dir.path() + "/*.*");
        while (!name.isEmpty()) {
            seen.append(name);
            name = listing.next();
        }
        QStringList expected = files;
        expected.append("link.bmp"); // a link to an ordinary file counts as one
        QCOMPARE(seen, readdirOrder(dir.path(), expected));
        QVERIFY_THROWS_EXCEPTION(runtime::Error, listing.next());
    }

    void failsWithoutAListingAndForAMissingDirectory()
    {
        runtime::DirListing listing;
        QVERIFY_THROWS_EXCEPTION(runtime::Error, listing.next());
        QVERIFY_THROWS_EXCEPTION(runtime::Error, listing.first("/no/such/dir/*.*"));
        // A first() that threw leaves nothing to go on with, so next() fails as on a new object.
        QVERIFY_THROWS_EXCEPTION(runtime::Error, listing.next());
    }

    void emptyDirectoryGivesEmptyNameAtOnce()
    {
        QTemporaryDir dir;
        runtime::DirListing listing;
        QCOMPARE(listing.first(dir.path() + "/*.*"), QString());
        // The empty name from first() was already the end.
        QVERIFY_THROWS_EXCEPTION(runtime::Error, listing.next());
    }

    void aNewListingStartsAgainAtTheFirstFile()
    {
        QTemporaryDir dir;
        touch(dir.filePath("one"));
        touch(dir.filePath("two"));
        runtime::DirListing listing;
        // Which file comes first is up to the file system, so the name is remembered, not written
        // down.
        const QString first = listing.first(dir.path() + "/*.*");
        QVERIFY(!listing.next().isEmpty());
        QCOMPARE(listing.next(), QString());
        QCOMPARE(listing.first(dir.path() + "/*.*"), first);
    }

    void patternFiltersNames()
    {
        QTemporaryDir dir;
        touch(dir.filePath("a.BMP"));
        touch(dir.filePath("b.txt"));
        runtime::DirListing listing;
        // The pattern ignores case.
        QCOMPARE(listing.first(dir.path() + "/*.bmp"), QStringLiteral("a.BMP"));
        QCOMPARE(listing.next(), QString());
    }
};

QTEST_GUILESS_MAIN(DirListingTest)
#include "tst_dirlisting.moc"

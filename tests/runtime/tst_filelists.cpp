/*
 * Checks the widgets that browse the disk: a list of files, a list of folders and a list of
 * drives. The cases lay out temporary folders, set a path, pattern or drive, and read back the
 * rows and properties; input is also sent as real clicks and keys, with signal spies counting what
 * the widgets report. A rule shared by the file and folder lists is that a refused value throws
 * runtime::Error and leaves the earlier state in place.
 */
#include "runtime/error.h"
#include "runtime/filelists.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
// Reads the rows through the list's own zero-based List(i), so the result is in the order shown.
QStringList shown(const runtime::FileList &list)
{
    QStringList names;
    for (int i = 0; i < list.ListCount(); ++i)
        names.append(list.List(i));
    return names;
}
} // namespace

class FileListsTest : public QObject {
    Q_OBJECT
private slots:
    void fileListShowsOrdinaryAndHiddenFilesSortedWithoutDirectories()
    {
        QTemporaryDir dir;
        for (const char *name : {"b.txt", "A.bmp", ".hidden", "c"})
            touch(dir.filePath(name));
        // A folder beside the files, which must not appear among them; ".hidden" must.
        QDir(dir.path()).mkdir("folder");
        runtime::FileList list(nullptr);
        list.setPath(dir.path());
        QCOMPARE(shown(list), (QStringList{".hidden", "A.bmp", "b.txt", "c"}));
        QCOMPARE(list.Pattern(), QStringLiteral("*.*"));
    }

    void patternKeepsTheListWhenRefused()
    {
        QTemporaryDir dir;
        for (const char *name : {"a.bmp", "b.JPG", "c.txt"})
            touch(dir.filePath(name));
        runtime::FileList list(nullptr);
        list.setPath(dir.path());
        // A semicolon separates patterns and a name needs to match just one. "b.JPG" passes
        // through "*.jpg", so case is ignored, while "c.txt" matches neither.
        list.setPattern("*.bmp;*.jpg");
        QCOMPARE(shown(list), (QStringList{"a.bmp", "b.JPG"}));
        // A pattern that contains a path is refused. Both the pattern and the rows are checked
        // afterwards, because a half-applied change could alter one without the other.
        QVERIFY_THROWS_EXCEPTION(runtime::Error, list.setPattern("../*"));
        QCOMPARE(list.Pattern(), QStringLiteral("*.bmp;*.jpg"));
        QCOMPARE(shown(list), (QStringList{"a.bmp", "b.JPG"}));
        // An empty pattern is accepted, not refused, and brings back the three files.
        list.setPattern("");
        QCOMPARE(list.ListCount(), 3);
    }

    void directoryGivenAsFileNameChangesTheDirectoryAndKeepsThePattern()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("sub");
        touch(dir.filePath("top.txt"));
        touch(dir.filePath("sub/inner.txt"));
        touch(dir.filePath("sub/inner.png"));
        runtime::FileList list(nullptr);
        list.setPath(dir.path());
        list.setPattern("*.txt");
        // A folder given as the file name becomes the new path. The pattern stays "*.txt", which
        // is why inner.png is missing from the rows below.
        list.setFileName(dir.filePath("sub"));
        QCOMPARE(list.Path(), dir.filePath("sub"));
        QCOMPARE(shown(list), QStringList{"inner.txt"});
        QCOMPARE(list.Pattern(), QStringLiteral("*.txt"));
        QVERIFY_THROWS_EXCEPTION(runtime::Error, list.setPath(dir.filePath("missing")));
        QCOMPARE(list.Path(), dir.filePath("sub"));
    }

    void everySelectionRaisesClickByKeysAndMouse()
    {
        QTemporaryDir dir;
        for (const char *name : {"1.txt", "2.txt", "3.txt"})
            touch(dir.filePath(name));
        runtime::FileList list(nullptr);
        list.setTwips(0, 0, 3000, 3000);
        list.setPath(dir.path());
        list.show();
        // The clicks below aim at row positions on screen, so the window has to be up first.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Created after setPath, so filling the list is not counted, only what the mouse and keys
        // do.
        QSignalSpy clicks(&list, &runtime::FileList::Click);
        list.setFocus();
        // visualRect gives viewport coordinates, so the mouse events go to the viewport, while the
        // keys go to the list itself.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 0)).center());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(list.FileName(), QStringLiteral("1.txt"));
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(list.FileName(), QStringLiteral("2.txt"));
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.FileName(), QStringLiteral("3.txt"));
        QCOMPARE(clicks.count(), 3);
        // Clicking the entry already selected opens it again.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(2, 0)).center());
        // The selection did not change here, so a signal tied only to selection changes would have
        // left the count at 3.
        QCOMPARE(clicks.count(), 4);
    }

    void dirListShowsTheChainThenSubdirectoriesAndEntersOnEnter()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("beta");
        QDir(dir.path()).mkdir("Alpha");
        QDir(dir.path()).mkdir(".secret");
        runtime::DirList list(nullptr);
        QSignalSpy changes(&list, &runtime::DirList::Change);
        list.setPath(dir.path());
        QCOMPARE(changes.count(), 1);
        // The slashes in the path give the row of the folder itself. For "/tmp/x" depth is 2: rows
        // 0 to 2 hold the chain from "/" down, Alpha is row 3 and beta row 4, five rows in total.
        // ".secret" gets no row.
        const int depth = int(dir.path().count('/'));
        QCOMPARE(list.model()->rowCount(), depth + 1 + 2);
        QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("/"));
        QCOMPARE(list.model()->index(depth + 1, 0).data().toString(), QStringLiteral("Alpha"));
        QCOMPARE(list.model()->index(depth + 2, 0).data().toString(), QStringLiteral("beta"));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // This only moves the current row; Enter is what enters the folder.
        list.setCurrentIndex(list.model()->index(depth + 2, 0));
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(list.Path(), dir.filePath("beta"));
        // One change came from setPath and one from Enter, so moving the current row raised none.
        QCOMPARE(changes.count(), 2);
        // Up the chain to the root by a double-click on "/".
        const QRect root = list.visualRect(list.model()->index(0, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, root.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, root.center());
        QCOMPARE(list.Path(), QStringLiteral("/"));
        QVERIFY_THROWS_EXCEPTION(runtime::Error, list.setPath("/no/such/place"));
        QCOMPARE(list.Path(), QStringLiteral("/"));
    }

    void driveListStartsWithTheRoot()
    {
        runtime::DriveList drives(nullptr);
        // The number of volumes depends on the machine; only the root in first place is certain.
        QVERIFY(drives.count() >= 1);
        QCOMPARE(drives.itemText(0), QStringLiteral("/"));
        QSignalSpy changes(&drives, &runtime::DriveList::Change);
        // Unlike a missing folder in the other two lists, an unknown drive is taken without an
        // exception and still raises Change.
        drives.setDrive("/nonexistent-volume");
        QCOMPARE(drives.Drive(), QStringLiteral("/nonexistent-volume"));
        QCOMPARE(changes.count(), 1);
    }
};

QTEST_MAIN(FileListsTest)
#include "tst_filelists.moc"

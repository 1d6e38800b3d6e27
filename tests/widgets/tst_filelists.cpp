// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/files.h"
#include "support/listing.h"
#include "support/typing.h"
#include "system/error.h"
#include "system/filenames.h"
#include "system/folderprobe.h"
#include "system/folderreading.h"
#include "widgets/filelists.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder's tooltip as the user reads it: Qt shows a tooltip that looks like
// markup as rich text.
QString shownToolTip(const QModelIndex &index)
{
    // The role gives the tooltip as the list stores it; the document below turns it into what
    // reaches the screen. A path stored without escaping would lose its tags on the way, so a
    // comparison with the real path would fail.
    const QString tip = index.data(Qt::ToolTipRole).toString();
    QTextDocument shown;
    // This is the test Qt itself uses to choose between rich and plain text for a tooltip, so the
    // branch taken here matches the one taken on screen.
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    return shown.toPlainText();
}

// Gives the names below the chain of parent folders, in the order shown. It works from the list's
// current path, so it stays right after the list has entered another folder.
QStringList subdirectories(const widgets::DirList &list)
{
    QStringList names;
    // The chain has one row for "/" and one for each folder down to the current one. "/tmp/x" has
    // two slashes and takes rows 0 to 2, so its subfolders start at row 3. "/" has one slash but a
    // single row, so nothing is added and they start at row 1.
    const int depth = int(list.path().count('/')) + (list.path() == QStringLiteral("/") ? 0 : 1);
    for (int row = depth; row < list.model()->rowCount(); ++row)
        names.append(list.model()->index(row, 0).data().toString());
    return names;
}
// Dates the folder's last change an hour back, as a folder nobody has touched lately.
bool settle(const QString &folder)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time, set to 3600 seconds before now. The status change time can't be set this
    // way: the system moves it to the present.
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0;
}
// A folder of files, hidden ones, links and subfolders, as the lists see them.
struct Folder {
    // Declared before path, whose initializer uses it. The folder under test lies one level below
    // the temporary root, so that a test can rename or replace it and still have the root cleaned
    // up at the end.
    QTemporaryDir root;
    QString path = root.filePath("f");
    // The files in the order the lists sort them: without regard to case, so "a.txt" comes before
    // "B.txt". The link to a file counts as a file. Tests compare against this member directly, so
    // a file added in the constructor belongs here too.
    QStringList files{".hidden", "a.txt", "B.txt", "link.txt", "\u6587\u6863.doc"};
    // The link to a folder counts as a folder. The hidden ".secret" and the dangling "broken"
    // appear in neither this member nor files.
    QStringList directories{"linkdir", "sub"};
    Folder()
    {
        QDir(root.path()).mkdir("f");
        for (const char *name : {".hidden", "a.txt", "B.txt", "\u6587\u6863.doc"})
            QVERIFY(testing::touch(path + '/' + QString::fromUtf8(name)));
        QDir(path).mkdir("sub");
        QDir(path).mkdir(".secret");
        // link.txt depends on a.txt, so a test that removes or renames a.txt also takes link.txt
        // out of the expected names. linkdir depends on sub in the same way.
        QFile::link(path + "/a.txt", path + "/link.txt");
        QFile::link(path + "/sub", path + "/linkdir");
        // The target is never created, which makes this a link that is neither a file nor a folder
        // to the lists.
        QFile::link(path + "/nowhere", path + "/broken");
    }
};
// The two lists over a Folder as the main window links them: the file list
// reads with the directory list and follows it to every folder it enters.
struct ListsOverAFolder {
    // Tests unpack the three members by position with auto &[folder, dirs, files], so their order
    // and number can't change without changing those tests. The order also destroys the lists
    // before the folder they show.
    Folder folder;
    widgets::DirList dirs;
    widgets::FileList files{nullptr};
    explicit ListsOverAFolder(sys::FolderProbe &probe) : dirs(nullptr, probe)
    {
        // Done before the connection below, so the file list already knows the directory list when
        // the first pathChanged arrives.
        files.readWith(dirs);
        // selectFile given a folder's path enters that folder and keeps the pattern. With files as
        // the context object, the connection ends when the file list is destroyed.
        QObject::connect(&dirs, &widgets::DirList::pathChanged, &files, [this] { files.selectFile(dirs.path()); });
    }
};
// A window with the file list between two other controls, as the main window
// has it, over a folder whose first file is a program.
struct ListWindow {
    QTemporaryDir dir;
    QWidget window;
    // The three controls are children of window but also members, so they must stay declared after
    // it: they are destroyed first and take themselves off its child list, which keeps the window
    // from deleting them again. The order in which they are made is also the tab order, so Tab
    // from before and Shift+Tab from after both lead into files.
    QLineEdit before{&window};
    widgets::FileList files{&window};
    QLineEdit after{&window};
    ListWindow()
    {
        // Sorted, these names take rows 0 to 3 in the order written here. The tests address them
        // by those numbers through centreOf.
        for (const char *name : {"a.exe", "b.txt", "c.txt", "\u6587\u6863.txt"})
            QVERIFY(testing::touch(dir.filePath(QString::fromUtf8(name))));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&before);
        layout->addWidget(&files);
        layout->addWidget(&after);
        // Gives the rows room in the viewport, since the mouse tests click at their centres.
        files.setMinimumHeight(200);
        // Fills the list before the window is shown and before a test attaches its signal spies.
        files.setPath(dir.path());
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        // Keyboard focus is given only in an active window, so waiting for mere exposure would not
        // be enough for the focus tests. The result is false if the window system doesn't activate
        // the window in time.
        return QTest::qWaitForWindowActive(&window);
    }
    // The point is in viewport coordinates, so mouse events that use it have to be sent to
    // files.viewport() and not to the list itself.
    [[nodiscard]] QPoint centreOf(int row) const { return files.visualRect(files.model()->index(row, 0)).center(); }
};
} // namespace

// Qt Test runs the private slots one after another on a single object, and a slot whose name ends
// in _data fills the table for the slot of the same name without it. The probe is thus shared
// between tests, while the folders and lists are made anew inside them.
class FileListsTest : public QObject {
    Q_OBJECT
    // The folders here are on the local disk: they are never asked.
    sys::FolderProbe probe_;
private slots:
    void fileListShowsOrdinaryAndHiddenFilesSortedWithoutDirectories()
    {
        QTemporaryDir dir;
        for (const char *name : {"b.txt", "A.bmp", ".hidden", "c"})
            QVERIFY(testing::touch(dir.filePath(name)));
        QDir(dir.path()).mkdir("folder");
        widgets::FileList list(nullptr);
        list.setPath(dir.path());
        // The subfolder is left out and the hidden file is kept. "c" has no dot and is still
        // listed under the starting pattern "*.*", which here means all files.
        QCOMPARE(testing::namesShown(list), (QStringList{".hidden", "A.bmp", "b.txt", "c"}));
        QCOMPARE(list.pattern(), QStringLiteral("*.*"));
    }

    void patternKeepsTheListWhenRefused()
    {
        QTemporaryDir dir;
        for (const char *name : {"a.bmp", "b.JPG", "c.txt"})
            QVERIFY(testing::touch(dir.filePath(name)));
        widgets::FileList list(nullptr);
        list.setPath(dir.path());
        // Semicolons separate the alternatives, and case doesn't count: "*.jpg" takes in "b.JPG",
        // while "c.txt" matches neither part.
        list.setPattern("*.bmp;*.jpg");
        QCOMPARE(testing::namesShown(list), (QStringList{"a.bmp", "b.JPG"}));
        // A pattern that reaches outside the folder is refused with an exception, and the refusal
        // must come before anything is changed: both the pattern and the names shown are still the
        // earlier ones.
        QVERIFY_THROWS_EXCEPTION(sys::Error, list.setPattern("../*"));
        QCOMPARE(list.pattern(), QStringLiteral("*.bmp;*.jpg"));
        QCOMPARE(testing::namesShown(list), (QStringList{"a.bmp", "b.JPG"}));
        // An empty pattern lifts the filter instead of matching nothing, so all three files come
        // back.
        list.setPattern("");
        QCOMPARE(list.count(), 3);
    }

    void directoryGivenAsFileNameChangesTheDirectoryAndKeepsThePattern()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("sub");
        QVERIFY(testing::touch(dir.filePath("top.txt")));
        QVERIFY(testing::touch(dir.filePath("sub/inner.txt")));
        QVERIFY(testing::touch(dir.filePath("sub/inner.png")));
        widgets::FileList list(nullptr);
        list.setPath(dir.path());
        list.setPattern("*.txt");
        // A name that turns out to be a folder is entered instead of selected. The pattern goes
        // along: of the two files inside, only inner.txt passes "*.txt".
        list.selectFile(dir.filePath("sub"));
        QCOMPARE(list.path(), dir.filePath("sub"));
        QCOMPARE(testing::namesShown(list), QStringList{"inner.txt"});
        QCOMPARE(list.pattern(), QStringLiteral("*.txt"));
        // A folder that can't be read throws and leaves the list in the folder it showed.
        QVERIFY_THROWS_EXCEPTION(sys::Error, list.setPath(dir.filePath("missing")));
        QCOMPARE(list.path(), dir.filePath("sub"));
    }

    void everySelectionRaisesClickByKeysAndMouse()
    {
        QTemporaryDir dir;
        for (const char *name : {"1.txt", "2.txt", "3.txt"})
            QVERIFY(testing::touch(dir.filePath(name)));
        widgets::FileList list(nullptr);
        list.setTwips(0, 0, 3000, 3000);
        list.setPath(dir.path());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The spy is attached after setPath, so the counts below cover the user's actions alone:
        // one signal for the click and one for each press of Down.
        QSignalSpy clicks(&list, &widgets::FileList::entrySelected);
        list.setFocus();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 0)).center());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(list.selectedName(), QStringLiteral("1.txt"));
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(list.selectedName(), QStringLiteral("2.txt"));
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.selectedName(), QStringLiteral("3.txt"));
        QCOMPARE(clicks.count(), 3);
        // Clicking the entry already selected opens it again.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(2, 0)).center());
        QCOMPARE(clicks.count(), 4);
    }

    // However the keyboard focus comes into the list, it selects and opens
    // nothing; the selection keys then open the entry they select.
    void focusComingInOpensNothingTheSelectionKeysThenDo_data()
    {
        QTest::addColumn<int>("reason");
        // A key of 0 means that the row sends the text in typed instead. Such a row must have a
        // non-empty text, because the test looks at its first character.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("tab, then down") << int(Qt::TabFocusReason) << int(Qt::Key_Down) << ""
                                        << "b.txt";
        QTest::newRow("shift+tab, then end") << int(Qt::BacktabFocusReason) << int(Qt::Key_End) << ""
                                             << "\u6587\u6863.txt";
        QTest::newRow("window activated, then page down")
            << int(Qt::ActiveWindowFocusReason) << int(Qt::Key_PageDown) << ""
            << "\u6587\u6863.txt";
        QTest::newRow("shift+tab, then home") << int(Qt::BacktabFocusReason) << int(Qt::Key_Home) << ""
                                              << "a.exe";
        QTest::newRow("window activated, then page up") << int(Qt::ActiveWindowFocusReason) << int(Qt::Key_PageUp) << ""
                                                        << "a.exe";
        QTest::newRow("focus given, then a first letter typed") << int(Qt::OtherFocusReason) << 0 << "c"
                                                                << "c.txt";
        // Tab leaves the cursor on the first entry without selecting it, so Space has something to
        // select: row 0, "a.exe".
        QTest::newRow("tab, then space on the focused entry") << int(Qt::TabFocusReason) << int(Qt::Key_Space) << ""
                                                              << "a.exe";
        QTest::newRow("tab, then a character from the input method") << int(Qt::TabFocusReason) << 0 << "\u6587"
                                                                     << "\u6587\u6863.txt";
    }
    void focusComingInOpensNothingTheSelectionKeysThenDo()
    {
        QFETCH(int, reason);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        ListWindow w;
        QVERIFY(w.show());
        QSignalSpy clicks(&w.files, &widgets::FileList::entrySelected);
        // For Tab and Shift+Tab the key is really pressed in the neighbouring control, so focus
        // travels as it does for a user. The other reasons are handed straight to setFocus.
        if (reason == Qt::TabFocusReason) {
            w.before.setFocus();
            QTest::keyClick(&w.before, Qt::Key_Tab);
        } else if (reason == Qt::BacktabFocusReason) {
            w.after.setFocus();
            QTest::keyClick(&w.after, Qt::Key_Backtab);
        } else {
            w.files.setFocus(Qt::FocusReason(reason));
        }
        QVERIFY(w.files.hasFocus());
        QCOMPARE(clicks.count(), 0);
        // Having the focus is not having a selection: currentRow() gives -1 and selectedName() an
        // empty string until an entry is selected.
        QCOMPARE(w.files.currentRow(), -1);
        QCOMPARE(w.files.selectedName(), QString());

        if (key != 0) {
            QTest::keyClick(&w.files, Qt::Key(key));
        } else if (typed.front().unicode() < 0x80) {
            QTest::keyClicks(&w.files, typed);
        } else {
            testing::typeHere(w.files, typed);
        }
        // One key or character must open exactly one entry, the one it selects, and not also the
        // entry that the focus was resting on.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(w.files.selectedName(), opened);
    }

    // Only the left button selects: the others open nothing and leave the
    // selection as it was; a left drag opens the entry it ends on, once.
    void mouseButtonsAndWhatTheyOpen_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("drag");
        // opensDuring is the number of signals while the button is still down, and opensAfter is
        // the total once it is released, not the number added by the release.
        QTest::addColumn<int>("opensDuring");
        QTest::addColumn<int>("opensAfter");
        QTest::addColumn<QString>("selected");
        QTest::newRow("right press") << int(Qt::RightButton) << false << 0 << 0 << "a.exe";
        QTest::newRow("middle press") << int(Qt::MiddleButton) << false << 0 << 0 << "a.exe";
        QTest::newRow("right drag") << int(Qt::RightButton) << true << 0 << 0 << "a.exe";
        // The drag goes from row 1 over row 2 to row 3. The count stands at 1 before the release
        // and at 2 after it, so passing over the rows on the way adds no signal of its own.
        QTest::newRow("left drag over two entries") << int(Qt::LeftButton) << true << 1 << 2 << "\u6587\u6863.txt";
    }
    void mouseButtonsAndWhatTheyOpen()
    {
        QFETCH(int, button);
        QFETCH(bool, drag);
        QFETCH(int, opensDuring);
        QFETCH(int, opensAfter);
        QFETCH(QString, selected);
        ListWindow w;
        QVERIFY(w.show());
        QWidget *viewport = w.files.viewport();
        // Starts from a known selection, which the right and middle buttons must leave in place.
        // The spy is made afterwards, so this click isn't counted.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, w.centreOf(0));
        QCOMPARE(w.files.selectedName(), QStringLiteral("a.exe"));
        QSignalSpy clicks(&w.files, &widgets::FileList::entrySelected);
        const Qt::MouseButton pressed = Qt::MouseButton(button);
        QTest::mousePress(viewport, pressed, {}, w.centreOf(1));
        if (drag) {
            // Moving in two steps makes the pointer cross a row between start and end. A list that
            // opened each row it passed would show up in the count.
            QTest::mouseMove(viewport, w.centreOf(2));
            QTest::mouseMove(viewport, w.centreOf(3));
        }
        QCOMPARE(clicks.count(), opensDuring);
        // The release happens where the pointer last was: row 3 after a drag, otherwise row 1,
        // where the button went down.
        QTest::mouseRelease(viewport, pressed, {}, w.centreOf(drag ? 3 : 1));
        QCOMPARE(clicks.count(), opensAfter);
        QCOMPARE(w.files.selectedName(), selected);
        // A double click on another entry opens it once.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, w.centreOf(2));
        // A double click is made of several mouse events, yet it may add only one signal. The
        // selection before it is row 0 or row 3, depending on the data, so row 2 is a new entry in
        // each case.
        QCOMPARE(clicks.count(), opensAfter + 1);
        QCOMPARE(w.files.selectedName(), QStringLiteral("c.txt"));
    }

    void dirListShowsTheChainThenSubdirectoriesAndEntersOnEnter()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("beta");
        QDir(dir.path()).mkdir("Alpha");
        QDir(dir.path()).mkdir(".secret");
        widgets::DirList list(nullptr, probe_);
        QSignalSpy changes(&list, &widgets::DirList::pathChanged);
        list.setPath(dir.path());
        // Setting the path from code raises pathChanged just as entering a folder by hand does;
        // the linked file list relies on this.
        QCOMPARE(changes.count(), 1);
        // Here depth is the row of the folder itself: "/tmp/x" has two slashes and stands in row
        // 2, below "/" and "tmp". The first subfolder is in row depth + 1.
        const int depth = int(dir.path().count('/'));
        // The chain takes depth + 1 rows and the two visible subfolders take 2. The hidden
        // ".secret" adds none.
        QCOMPARE(list.model()->rowCount(), depth + 1 + 2);
        QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("/"));
        QCOMPARE(list.model()->index(depth + 1, 0).data().toString(), QStringLiteral("Alpha"));
        QCOMPARE(list.model()->index(depth + 2, 0).data().toString(), QStringLiteral("beta"));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Moving the cursor onto a folder doesn't enter it; Return does. The count below therefore
        // goes from 1 to 2, not to 3.
        list.setCurrentIndex(list.model()->index(depth + 2, 0));
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(list.path(), dir.filePath("beta"));
        QCOMPARE(changes.count(), 2);
        // Up the chain to the root by a double-click on "/".
        const QRect root = list.visualRect(list.model()->index(0, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, root.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, root.center());
        QCOMPARE(list.path(), QStringLiteral("/"));
        // A failed change throws and keeps the old path, as it does in the file list.
        QVERIFY_THROWS_EXCEPTION(sys::Error, list.setPath("/no/such/place"));
        QCOMPARE(list.path(), QStringLiteral("/"));
    }

    // Qt reads a tooltip as markup when it looks like markup: what a folder's
    // tooltip shows is its path as it stands.
    void dirListTooltipsShowThePathAsItStands()
    {
        QTemporaryDir dir;
        // Three things in this name would change if it were read as markup: the tag would vanish,
        // the two spaces would become one, and "&amp;" would turn into "&".
        const QString name = QStringLiteral("<b>bold  &amp; wide");
        QVERIFY(QDir(dir.path()).mkdir(name));
        widgets::DirList list(nullptr, probe_);
        list.setPath(dir.path());
        // The temporary folder has one subfolder, so the last row is the one with the awkward
        // name.
        QCOMPARE(shownToolTip(list.model()->index(list.model()->rowCount() - 1, 0)), dir.filePath(name));
    }

    // Names from a Chinese Windows disk show as their text, in the file list
    // and in the folder list's chain and subfolders, while the lists name the
    // files and enter the folders by their own bytes.
    void gbkNamesShowAsTextWhileTheListsKeepTheirBytes()
    {
        const testing::ByteNamedTempDir temporary;
        const QTemporaryDir &root = temporary.dir;
        const QByteArray folder = QFile::encodeName(root.path()) + "/\xd0\xc2\xbd\xa8"; // 新建
        const QByteArray file = "\xce\xc4\xb5\xb5.txt";                                 // 文档.txt
        const QByteArray subfolder = "\xd6\xd0\xce\xc4";                                // 中文
        // The folders and the file are made with system calls, which pass the bytes on untouched.
        // Qt's own functions take a QString and would encode the name on the way.
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(::mkdir((folder + '/' + subfolder).constData(), 0755) == 0);
        const int fd = ::open((folder + '/' + file).constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // The lists are given the decoded form, which can be encoded back to the same bytes. It is
        // kept apart from shownFolder, the text a user reads, because the two need not be equal.
        const QString path = sys::decodeFileName(folder);
        const QString shownFolder = root.path() + QStringLiteral("/\u65b0\u5efa");

        widgets::FileList files(nullptr);
        files.setPath(path);
        QCOMPARE(files.count(), 1);
        const QModelIndex entry = files.model()->index(0, 0);
        QCOMPARE(entry.data().toString(), QStringLiteral("\u6587\u6863.txt"));
        // Assistive tools get the readable text too, not the form that carries the bytes.
        QCOMPARE(entry.data(Qt::AccessibleTextRole).toString(), QStringLiteral("\u6587\u6863.txt"));
        files.setCurrentRow(0);
        // The selected name and the item's text keep the form that leads back to the file's bytes,
        // though the row displays something else. Code that opens the file needs this one.
        QCOMPARE(sys::encodeFileName(files.selectedName()), file);
        QCOMPARE(sys::encodeFileName(files.itemText(0)), file);

        widgets::DirList dirs(nullptr, probe_);
        dirs.setPath(path);
        const int depth = int(path.count('/'));
        const QModelIndex current = dirs.model()->index(depth, 0);
        QCOMPARE(current.data().toString(), QStringLiteral("\u65b0\u5efa"));
        QCOMPARE(shownToolTip(current), shownFolder);
        QCOMPARE(subdirectories(dirs), QStringList{QStringLiteral("\u4e2d\u6587")});
        QCOMPARE(shownToolTip(dirs.model()->index(depth + 1, 0)), shownFolder + QStringLiteral("/\u4e2d\u6587"));
        dirs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dirs));
        dirs.setCurrentIndex(dirs.model()->index(depth + 1, 0));
        QTest::keyClick(&dirs, Qt::Key_Return);
        // Entering by the readable row must lead to the folder with the original bytes; a path
        // built from the displayed text would name a folder that doesn't exist.
        QCOMPARE(sys::encodeFileName(dirs.path()), folder + '/' + subfolder);
        // Up the chain again by the folder shown as 新建.
        dirs.setCurrentIndex(dirs.model()->index(depth, 0));
        QTest::keyClick(&dirs, Qt::Key_Return);
        QCOMPARE(sys::encodeFileName(dirs.path()), folder);
    }

    void oneReadGivesFilesAndSubdirectoriesByTheListsRules()
    {
        Folder folder;
        // The read returns both kinds in one go but in no promised order, so the names are sorted
        // here with the lists' own sorting before they are compared.
        const sys::DirectoryEntries entries = sys::readDirectory(folder.path, sys::Wanted::FilesAndDirectories);
        QStringList files = entries.files();
        QStringList directories = entries.directories;
        sys::sortNames(files);
        sys::sortNames(directories);
        QCOMPARE(files, folder.files);
        QCOMPARE(directories, folder.directories);
        // Asking for one kind leaves the other empty, and for files even the count stays 0.
        QVERIFY(sys::readDirectory(folder.path, sys::Wanted::Files).directories.isEmpty());
        QCOMPARE(sys::readDirectory(folder.path, sys::Wanted::Directories).fileCount, 0);
    }

    // The file list that follows the directory list into a folder shows the
    // folder as it is then, whatever happened to it since the directory list
    // read it, whether or not the folder had been left alone for a while.
    // (A link whose file went away is no file any more.)
    void fileListFollowingTheDirectoryListShowsTheFolderAsItIs_data()
    {
        // Tells whether the folder's modification time is an hour old or fresh. All five changes
        // are run in both states, which gives ten rows.
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{".hidden", "a.txt", "B.txt", "link.txt", "\u6587\u6863.doc"};
        for (const bool settled : {true, false}) {
            const char *age = settled ? "untouched folder, " : "fresh folder, ";
            QTest::newRow(QByteArray(age).append("no change").constData()) << settled << "none" << all;
            QTest::newRow(QByteArray(age).append("file added").constData())
                << settled << "add"
                << QStringList{".hidden", "a.txt", "B.txt", "c.txt", "link.txt", "\u6587\u6863.doc"};
            QTest::newRow(QByteArray(age).append("file removed").constData())
                << settled << "remove" << QStringList{".hidden", "B.txt", "\u6587\u6863.doc"};
            QTest::newRow(QByteArray(age).append("file renamed").constData())
                << settled << "rename" << QStringList{".hidden", "B.txt", "z.txt", "\u6587\u6863.doc"};
            QTest::newRow(QByteArray(age).append("folder replaced").constData())
                << settled << "replace" << QStringList{"new.txt"};
        }
    }

    void fileListFollowingTheDirectoryListShowsTheFolderAsItIs()
    {
        QFETCH(bool, settled);
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        Folder folder;
        if (settled)
            QVERIFY(settle(folder.path));
        // Runs inside pathChanged, in the gap between the directory list's read and the file
        // list's turn. "none" matches no branch and leaves the disk alone.
        const std::function<void()> changeOnDisk = [&] {
            if (change == "add")
                QVERIFY(testing::touch(folder.path + "/c.txt"));
            else if (change == "remove")
                QVERIFY(QFile::remove(folder.path + "/a.txt"));
            else if (change == "rename")
                QVERIFY(QFile::rename(folder.path + "/a.txt", folder.path + "/z.txt"));
            else if (change == "replace") {
                // The path stays the same but now leads to a different folder with a single file.
                // Names kept from the earlier read under this path would be wrong.
                QVERIFY(QDir(folder.root.path()).rename("f", "old"));
                QVERIFY(QDir(folder.root.path()).mkdir("f"));
                QVERIFY(testing::touch(folder.path + "/new.txt"));
            }
        };
        widgets::DirList dirs(nullptr, probe_);
        widgets::FileList files(nullptr);
        files.readWith(dirs);
        // Slots run in the order they were connected, so the disk changes before the file list
        // follows. With the two connections swapped, the file list would read first and the test
        // would no longer cover a change in between.
        connect(&dirs, &widgets::DirList::pathChanged, this, changeOnDisk);
        connect(&dirs, &widgets::DirList::pathChanged, this, [&] { files.selectFile(dirs.path()); });
        dirs.setPath(folder.path);
        QCOMPARE(files.path(), folder.path);
        QCOMPARE(testing::namesShown(files), expected);
        // The directory list still shows the subfolders from its own read, even when the folder
        // was replaced by one that has none.
        QCOMPARE(subdirectories(dirs), folder.directories);
    }

    void theFileListsPatternAppliesToTheFilesTheDirectoryListRead()
    {
        ListsOverAFolder lists(probe_);
        auto &[folder, dirs, files] = lists;
        QVERIFY(settle(folder.path));
        // Set before the folder is entered, so it has to be applied to names that come from the
        // directory list's read. "*.TXT" matches without regard to case, and "*." adds none of
        // this folder's names.
        files.setPattern("*.TXT;*.");
        dirs.setPath(folder.path);
        QCOMPARE(testing::namesShown(files), (QStringList{"a.txt", "B.txt", "link.txt"}));
    }

    // Nothing read for one change serves a later one: coming back to a folder,
    // or listing it again, shows what it holds now.
    void aFolderIsReadAgainWhenEnteredAgainOrListedAgain()
    {
        ListsOverAFolder lists(probe_);
        auto &[folder, dirs, files] = lists;
        QVERIFY(settle(folder.path));
        dirs.setPath(folder.path);
        QCOMPARE(testing::namesShown(files), folder.files);

        QVERIFY(QFile::remove(folder.path + "/B.txt"));
        QVERIFY(testing::touch(folder.path + "/c.txt"));
        QVERIFY(QDir(folder.path).mkdir("later"));
        // Dates the folder back again after the changes, so that a recent modification time can't
        // be what gives them away.
        QVERIFY(settle(folder.path));
        // Goes up to the parent and back. The second visit has to read the folder anew to find
        // c.txt and "later" and to drop B.txt.
        dirs.setPath(folder.root.path());
        dirs.setPath(folder.path);
        QCOMPARE(testing::namesShown(files),
                 (QStringList{".hidden", "a.txt", "c.txt", "link.txt", "\u6587\u6863.doc"}));
        QCOMPARE(subdirectories(dirs), (QStringList{"later", "linkdir", "sub"}));

        QVERIFY(QFile::remove(folder.path + "/c.txt"));
        QVERIFY(settle(folder.path));
        // Here the file list reads again on its own, with no new path from the directory list, and
        // must not fall back on what was read when the folder was entered.
        files.refresh();
        QCOMPARE(testing::namesShown(files), (QStringList{".hidden", "a.txt", "link.txt", "\u6587\u6863.doc"}));
        // The same trip out and back, this time by the file list alone while the directory list
        // stays where it is.
        files.setPath(folder.root.path());
        files.setPath(folder.path);
        QCOMPARE(testing::namesShown(files), (QStringList{".hidden", "a.txt", "link.txt", "\u6587\u6863.doc"}));
    }

    void aFileListFollowingAnotherFolderReadsItsOwn()
    {
        Folder folder;
        QTemporaryDir other;
        QVERIFY(testing::touch(other.filePath("other.txt")));
        QVERIFY(settle(folder.path));
        widgets::DirList dirs(nullptr, probe_);
        widgets::FileList files(nullptr);
        files.readWith(dirs);
        // The file list goes to a different folder than the one the directory list has just read,
        // so that read must not be used for it.
        connect(&dirs, &widgets::DirList::pathChanged, this, [&] { files.setPath(other.path()); });
        dirs.setPath(folder.path);
        QCOMPARE(testing::namesShown(files), QStringList{"other.txt"});
        // Goes to the directory list's folder later, outside the signal, and must still show the
        // right files.
        files.setPath(folder.path);
        QCOMPARE(testing::namesShown(files), folder.files);
    }

    // What other programs do to the shown folder shows when the lists are
    // read again; the entry the user chose stays chosen where its name is
    // still listed, and nothing is opened.
    void rereadingKeepsTheChosenEntryOnItsName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("selected");
        // With only removed set, the file is deleted; with only added set, one is created; with
        // both set, the first is renamed to the second. The column row is the expected
        // currentRow(), where -1 means nothing selected.
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("row");
        const QString docs = QString::fromUtf8("\u6587\u6863.txt");
        // "a0.txt" sorts between "a.exe" and "b.txt", which moves "c.txt" from row 2 to row 3. In
        // the next case "a.exe" goes and it moves from row 2 to row 1. The selection has to follow
        // the name, not the number.
        QTest::newRow("rows shift under the selection")
            << "c.txt" << true << ""
            << "a0.txt" << QStringList{"a.exe", "a0.txt", "b.txt", "c.txt", docs} << 3;
        QTest::newRow("rows shift the other way") << "c.txt" << true << "a.exe"
                                                  << "" << QStringList{"b.txt", "c.txt", docs} << 1;
        QTest::newRow("selected name removed") << "b.txt" << true << "b.txt"
                                               << "" << QStringList{"a.exe", "c.txt", docs} << -1;
        // A renamed file counts as gone: the selection is dropped and doesn't move on to the new
        // name.
        QTest::newRow("selected name renamed") << "b.txt" << true << "b.txt"
                                               << "d.txt" << QStringList{"a.exe", "c.txt", "d.txt", docs} << -1;
        QTest::newRow("an entry only focused stays unselected")
            << "c.txt" << false << ""
            << "a0.txt" << QStringList{"a.exe", "a0.txt", "b.txt", "c.txt", docs} << -1;
    }
    void rereadingKeepsTheChosenEntryOnItsName()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, selected);
        QFETCH(QString, removed);
        QFETCH(QString, added);
        QFETCH(QStringList, names);
        QFETCH(int, row);
        ListWindow w;
        widgets::DirList dirs(nullptr, probe_);
        dirs.setPath(w.dir.path());
        const QModelIndex chosenIndex = w.files.model()->index(int(testing::namesShown(w.files).indexOf(chosen)), 0);
        // NoUpdate moves the cursor without selecting, the state the list is in when it has only
        // received the focus. ClearAndSelect makes the entry the chosen one.
        w.files.selectionModel()->setCurrentIndex(chosenIndex, selected ? QItemSelectionModel::ClearAndSelect
                                                                        : QItemSelectionModel::NoUpdate);
        // The spies come after the setup, so the signals it raises aren't counted and both totals
        // must stay at 0 through the reread.
        QSignalSpy clicks(&w.files, &widgets::FileList::entrySelected);
        QSignalSpy changes(&dirs, &widgets::DirList::pathChanged);
        if (!removed.isEmpty() && !added.isEmpty())
            QVERIFY(QFile::rename(w.dir.filePath(removed), w.dir.filePath(added)));
        else if (!removed.isEmpty())
            QVERIFY(QFile::remove(w.dir.filePath(removed)));
        else
            QVERIFY(testing::touch(w.dir.filePath(added)));

        widgets::rereadLists(dirs, w.files);
        QCOMPARE(testing::namesShown(w.files), names);
        // currentRow() speaks of the selected entry, not of the cursor: for the entry that is only
        // focused it gives -1, though currentIndex() is still on that name.
        QCOMPARE(w.files.currentRow(), row);
        QCOMPARE(w.files.selectedName(), row < 0 ? QString() : chosen);
        if (!selected)
            QCOMPARE(w.files.currentIndex().data().toString(), chosen);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(changes.count(), 0);
    }

    void rereadingFollowsSubfoldersAndThePattern()
    {
        ListsOverAFolder lists(probe_);
        auto &[folder, dirs, files] = lists;
        dirs.setPath(folder.path);
        files.setPattern(QStringLiteral("*.txt"));
        // The subfolders are linkdir and sub, so the last row is sub.
        const int subRow = int(dirs.model()->rowCount()) - 1;
        dirs.setCurrentIndex(dirs.model()->index(subRow, 0));
        QCOMPARE(dirs.currentIndex().data().toString(), QStringLiteral("sub"));
        QSignalSpy changes(&dirs, &widgets::DirList::pathChanged);
        QSignalSpy clicks(&files, &widgets::FileList::entrySelected);

        // "aaa" sorts ahead of the others and pushes sub one row down, so the cursor can stay on
        // sub only by its name. The hidden folder and new.doc check that a reread still applies
        // the rules for folders and the pattern for files.
        QVERIFY(QDir(folder.path).mkdir("aaa"));
        QVERIFY(QDir(folder.path).mkdir(".hidden-folder"));
        QVERIFY(testing::touch(folder.path + "/new.txt"));
        QVERIFY(testing::touch(folder.path + "/new.doc"));
        widgets::rereadLists(dirs, files);
        QCOMPARE(subdirectories(dirs), (QStringList{"aaa", "linkdir", "sub"}));
        QCOMPARE(dirs.currentIndex().data().toString(), QStringLiteral("sub"));
        QCOMPARE(dirs.path(), folder.path);
        QCOMPARE(testing::namesShown(files), (QStringList{"a.txt", "B.txt", "link.txt", "new.txt"}));

        // The subfolder under the cursor gone, and the link to it now leading nowhere.
        dirs.setCurrentIndex(dirs.model()->index(subRow, 0));
        // The cursor is now on linkdir: since "aaa" came in, row subRow holds linkdir and sub is
        // one further down. Removing sub breaks the link, so both leave the list at once.
        QVERIFY(QDir(folder.path).rmdir("sub"));
        widgets::rereadLists(dirs, files);
        QCOMPARE(subdirectories(dirs), QStringList{"aaa"});
        // With its entry gone, the cursor goes to the row of the current folder, "f", and the path
        // doesn't change.
        QCOMPARE(dirs.currentIndex().data().toString(), QStringLiteral("f"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(clicks.count(), 0);
    }

    void rereadingAFolderThatIsGoneLeavesTheLists()
    {
        ListsOverAFolder lists(probe_);
        auto &[folder, dirs, files] = lists;
        dirs.setPath(folder.path);
        QVERIFY(QDir(folder.path).removeRecursively());
        // The failure is passed on to the caller, and neither list may be emptied or moved before
        // it is known: path, subfolders and files are all as they were.
        QVERIFY_THROWS_EXCEPTION(sys::Error, widgets::rereadLists(dirs, files));
        QCOMPARE(dirs.path(), folder.path);
        QCOMPARE(subdirectories(dirs), folder.directories);
        QCOMPARE(testing::namesShown(files), folder.files);
    }

    // A list read again stays where the user scrolled it, and one whose names
    // are all the same is left alone.
    void rereadingKeepsTheViewWhereItWas()
    {
        QTemporaryDir dir;
        // The numbers are padded to three digits, "file000.txt" to "file399.txt", so the names
        // sort in the order of their numbers.
        for (int i = 0; i < 400; ++i)
            QVERIFY(testing::touch(dir.filePath(QStringLiteral("file%1.txt").arg(i, 3, 10, QLatin1Char('0')))));
        widgets::DirList dirs(nullptr, probe_);
        widgets::FileList files(nullptr);
        dirs.setPath(dir.path());
        files.setPath(dir.path());
        // Small enough for 400 rows to need a long scroll bar; the check on its maximum makes sure
        // that position 100 can be reached.
        files.resize(200, 150);
        files.show();
        QVERIFY(QTest::qWaitForWindowExposed(&files));
        QVERIFY(files.verticalScrollBar()->maximum() > 100);
        files.verticalScrollBar()->setValue(100);
        QSignalSpy resets(files.model(), &QAbstractItemModel::modelReset);

        // "zzz.txt" sorts behind all the others, so the rows above keep their places and the same
        // scroll position shows the same names.
        QVERIFY(testing::touch(dir.filePath(QStringLiteral("zzz.txt"))));
        widgets::rereadLists(dirs, files);
        // The view lays itself out again from the event loop.
        QTest::qWait(50);
        QCOMPARE(files.count(), 401);
        QCOMPARE(files.verticalScrollBar()->value(), 100);
        // The changed set of names is put into the model in one reset.
        QCOMPARE(resets.count(), 1);

        // Writing into the file changes its content but no name, so the next reread finds the same
        // list and must not reset the model: the count stays at 1.
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("zzz.txt")), "written\n"));
        widgets::rereadLists(dirs, files);
        QCOMPARE(resets.count(), 1);
    }

    void driveListStartsWithTheRoot()
    {
        widgets::DriveList drives(nullptr);
        QVERIFY(drives.count() >= 1);
        QCOMPARE(drives.itemText(0), QStringLiteral("/"));
        QSignalSpy changes(&drives, &widgets::DriveList::driveChanged);
        // The drive is taken as given, without having to exist or be in the list, and the change
        // is announced once.
        drives.setDrive("/nonexistent-volume");
        QCOMPARE(drives.drive(), QStringLiteral("/nonexistent-volume"));
        QCOMPARE(changes.count(), 1);
    }
};

QTEST_MAIN(FileListsTest)
#include "tst_filelists.moc"

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line: which path counts, the options, where the lists start,
// and a file named on it opened as a click in the file list opens it.

#include "app/commandline.h"
#include "app/language.h"
#include "app/mainwindow.h"
#include "reliability/fixtures.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/mounts.h"
#include "support/panes.h"
#include "support/pictureformats.h"
#include "system/filenames.h"
#include "text/textviewer.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Action = app::CommandLine::Action;

// Follows the command line from the argument list to the opened window. The parsing tests put a
// program name before the options, since the parser takes the whole list as main() would. The
// window tests keep one order: startPlaceFor() resolves the path, enterStartFolder() takes the
// result, the main window is made, and openStartPlace() opens the file or tells the problem. Most
// of them share one temporary folder, filled once, and the folder the run began in.
QStringList arguments(const QStringList &given)
{
    return QStringList{QStringLiteral("veskarin")} + given;
}

} // namespace

// Qt Test calls a slot ending in _data first, then the slot of the same name once for each row;
// initTestCase() runs before them all and cleanup() after every row.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Makes the files the rows refer to by name. If a check fails here, Qt Test runs none of the
    // tests, so they can rely on these files being there.
    void initTestCase()
    {
        QVERIFY(folder_.dir.isValid());
        // Has to be read before a test enters another folder: cleanup() returns to it, and several
        // tests resolve their paths against it.
        started_ = sys::currentFolder();
        QVERIFY(testing::writeFile(folder_.dir.filePath(QStringLiteral("photo.heic")),
                                   testing::heicOf(testing::quarteredPicture(80, 60))));
        QVERIFY(testing::writeFile(folder_.dir.filePath(QStringLiteral("notes.txt")), "a line\n"));
        // The exact size matters: the row for the declined large file expects 2000001 in both the
        // status line and the question.
        QVERIFY(testing::writeFile(folder_.dir.filePath(QStringLiteral("long.log")), QByteArray(2000001, 'a')));
        QVERIFY(QDir(folder_.dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(testing::writeFile(folder_.dir.filePath(QStringLiteral("sub/inner.txt")), "inner\n"));
        // Nobody writes to this pipe, so an ordinary blocking open for reading would wait for
        // ever; the row that names it passes only if the pipe is turned down without such a wait.
        QCOMPARE(::mkfifo(QFile::encodeName(folder_.dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    }
    // Each start enters a folder: the next test begins where the run began.
    void cleanup() { QCOMPARE(::chdir(sys::encodeFileName(started_).constData()), 0); }

    // The rows leave out the program name, which parsed() adds. A path is expected whatever the
    // action is, so a row that prints help or refuses an option may still have one.
    void parsed_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("unknownOption");
        const int start = int(Action::Start);
        QTest::newRow("nothing: the current folder") << QStringList{} << start << ""
                                                     << "";
        QTest::newRow("one path") << QStringList{"/tmp/a b"} << start << "/tmp/a b"
                                  << "";
        // The further paths are dropped without an error: the action stays Start.
        QTest::newRow("several paths: the first") << QStringList{"first", "second", "third"} << start << "first"
                                                  << "";
        QTest::newRow("-h") << QStringList{"-h"} << int(Action::PrintHelp) << ""
                            << "";
        QTest::newRow("--help after a path")
            << QStringList{"photo.jpg", "--help"} << int(Action::PrintHelp) << "photo.jpg"
            << "";
        QTest::newRow("-v") << QStringList{"-v"} << int(Action::PrintVersion) << ""
                            << "";
        QTest::newRow("--version") << QStringList{"--version"} << int(Action::PrintVersion) << ""
                                   << "";
        // The version option stands first here, so a parser that stopped at the first option it
        // knew would fail this row.
        QTest::newRow("help before version") << QStringList{"-v", "-h"} << int(Action::PrintHelp) << ""
                                             << "";
        // The "--" ends the options and is not itself taken as the path.
        QTest::newRow("a file named -v, after --") << QStringList{"--", "-v"} << start << "-v"
                                                   << "";
        // An unknown option takes no value, so the "a" after it counts as the path.
        QTest::newRow("an unknown long option") << QStringList{"--fit", "a"} << int(Action::RefuseOption) << "a"
                                                << "--fit";
        QTest::newRow("an unknown short option") << QStringList{"-x"} << int(Action::RefuseOption) << ""
                                                 << "-x";
        // Qt's own options, before Qt has taken them out: neither -v nor -h.
        QTest::newRow("Qt's -reverse") << QStringList{"-reverse"} << int(Action::RefuseOption) << ""
                                       << "-reverse";
        // For the same reason the style sheet's name ends up as the path while Qt's option is
        // still in the list.
        QTest::newRow("Qt's -stylesheet") << QStringList{"-stylesheet", "a.qss"} << int(Action::RefuseOption) << "a.qss"
                                          << "-stylesheet";
        // Short options are not joined: "-hv" is one unknown option, not "-h" and "-v" together.
        QTest::newRow("-hv is no option") << QStringList{"-hv"} << int(Action::RefuseOption) << ""
                                          << "-hv";
    }
    void parsed()
    {
        QFETCH(QStringList, given);
        QFETCH(int, action);
        QFETCH(QString, path);
        QFETCH(QString, unknownOption);
        const app::CommandLine line = app::parseCommandLine(arguments(given));
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.path, path);
        QCOMPARE(line.unknownOption, unknownOption);
    }

    // What is answered before Qt starts (so without a display): help and
    // version, and an option neither the program nor Qt knows; Qt's own
    // options are left for Qt to take.
    void answeredBeforeTheWindow_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<int>("status");
        // Stands for "no answer, go on and start"; the test puts the same -1 in place of an empty
        // optional, so it must differ from every real exit status.
        const int starts = -1;
        QTest::newRow("nothing") << QStringList{} << starts;
        QTest::newRow("a path") << QStringList{"photo.jpg"} << starts;
        QTest::newRow("--help") << QStringList{"--help"} << 0;
        QTest::newRow("-v") << QStringList{"-v"} << 0;
        QTest::newRow("--bogus") << QStringList{"--bogus"} << 2;
        QTest::newRow("-x before a path") << QStringList{"-x", "photo.jpg"} << 2;
        // The value must be passed over along with its option, and neither may be reported as
        // unknown.
        QTest::newRow("Qt's -style with its value") << QStringList{"-style", "fusion"} << starts;
        QTest::newRow("Qt's --platform with its value") << QStringList{"--platform", "offscreen"} << starts;
        // An option of Qt's does not end the search: the unknown one after it is still refused
        // with status 2.
        QTest::newRow("Qt's -reverse, then --bogus") << QStringList{"-reverse", "--bogus"} << 2;
        // Help wins over an unknown option even when it comes later, so the status is 0 and not 2.
        QTest::newRow("--bogus, then --help") << QStringList{"--bogus", "--help"} << 0;
    }
    // Only the exit status is compared; the text printed is not looked at.
    void answeredBeforeTheWindow()
    {
        QFETCH(QStringList, given);
        QFETCH(int, status);
        const app::Translations chinese(app::Language::Chinese);
        const std::optional<int> answered = app::answerWithoutWindow(arguments(given), chinese);
        QCOMPARE(answered.value_or(-1), status);
    }

    // A name that is no UTF-8 keeps its bytes from argv to the path opened.
    void argumentsKeepTheirBytes()
    {
        // The byte 0xff occurs in no valid UTF-8, so plain UTF-8 decoding would replace it and the
        // file could no longer be found by this name.
        const char *argv[] = {"veskarin", "/tmp/\xcd\xbc\xc6\xac-\xff.jpg"};
        const QStringList decoded = app::decodedArguments(2, argv);
        QCOMPARE(decoded.size(), 2);
        // Compared as bytes after encoding again, which shows that decoding, parsing and encoding
        // together lose nothing.
        QCOMPARE(sys::encodeFileName(app::parseCommandLine(decoded).path), QByteArray(argv[1]));
    }

    // A place has either a folder, with a file name if a file was named, or a problem with both of
    // those empty. With no path at all, all three are empty.
    void startPlace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("problem");
        const QString dir = folder_.dir.path();
        QTest::newRow("none") << ""
                              << ""
                              << ""
                              << "";
        QTest::newRow("a folder") << dir << dir << ""
                                  << "";
        // The slash at the end is gone from the folder, so that it compares equal to the same
        // folder written without one.
        QTest::newRow("a folder with a slash after it") << dir + "/sub/" << dir + "/sub"
                                                        << ""
                                                        << "";
        QTest::newRow("a file") << dir + "/photo.heic" << dir << "photo.heic"
                                << "";
        // The folder is the one that holds the file, not the one the relative path was resolved
        // against.
        QTest::newRow("a file, relative") << "sub/inner.txt" << dir + "/sub"
                                          << "inner.txt"
                                          << "";
        // The ".." is worked out, so the folder comes back without "sub/.." in it.
        QTest::newRow("a file, relative, through ..") << "sub/../notes.txt" << dir << "notes.txt"
                                                      << "";
        // The message repeats the path as it was typed, not the absolute path that was tried.
        QTest::newRow("missing") << "no-such.jpg"
                                 << ""
                                 << ""
                                 << "找不到no-such.jpg,从当前目录开始!";
        QTest::newRow("under a file") << dir + "/notes.txt/x"
                                      << ""
                                      << ""
                                      << "找不到" + dir + "/notes.txt/x,从当前目录开始!";
        // The pipe does exist, so it gets the message for what cannot be read instead of the one
        // for what is missing.
        QTest::newRow("a pipe") << "pipe"
                                << ""
                                << ""
                                << "无法读取pipe,从当前目录开始!";
    }
    void startPlace()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        QFETCH(QString, problem);
        // The second argument is the base for relative paths. The process itself is not in that
        // folder at this point, so a lookup that used the current folder would fail the relative
        // rows.
        const app::StartPlace place = app::startPlaceFor(path, folder_.dir.path());
        QCOMPARE(place.folder, folder);
        QCOMPARE(place.fileName, fileName);
        QCOMPARE(place.problem, problem);
    }

    // The lists start in the folder named, by its own bytes, the drive list
    // on its volume: the test's folder, mounted as a volume of its own.
    void folderNamedIsWhereTheListsStart()
    {
        // These bytes are no valid UTF-8 either; decodeFileName() gives a string that
        // encodeFileName() turns back into the same bytes for mkdir and rmdir.
        const QString odd = sys::decodeFileName(QByteArrayView("\xb2\xe2\xca\xd4-\xff"));
        const QString path = folder_.dir.path() + QLatin1Char('/') + odd;
        QCOMPARE(::mkdir(sys::encodeFileName(path).constData(), 0700), 0);
        // Declared before the context, so it is destroyed after it and the table stays in place as
        // long as the windows exist.
        const testing::MountTableFile table({folder_.dir.path()});
        // Comes before the window is made, because the lists take their first folder from what was
        // entered here. The checks on the three lists run before openStartPlace() and so depend on
        // this step alone.
        const app::StartPlace place = app::enterStartFolder(app::startPlaceFor(path, started_));
        QCOMPARE(place.problem, QString());
        testing::TestContext t;
        auto *form = t.mainWindow();
        QCOMPARE(testing::controls(form).folderList.path(), path);
        QCOMPARE(testing::controls(form).fileList.path(), path);
        QCOMPARE(testing::controls(form).driveList.drive(), folder_.dir.path());
        app::openStartPlace(t.context, place);
        QVERIFY(t.boxes.prompts().isEmpty());
        // Naming a folder selects no file in it.
        QCOMPARE(testing::controls(form).fileList.selectedName(), QString());
        // The process is still inside this folder. Linux lets an empty current folder be removed,
        // and cleanup() then moves to an absolute path, so the shared folder is left as it was.
        QCOMPARE(::rmdir(sys::encodeFileName(path).constData()), 0);
    }

    // A file named takes the road a click takes: the status line, the
    // question before a large file, the pane or the viewer.
    void fileNamedOpensAsAClick_data()
    {
        QTest::addColumn<QString>("name");
        // What the message box will answer, or 0 to queue nothing; no answer in widgets::mb has
        // the value 0.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("viewer");
        // The size is read from the file, since the length of an encoded picture is not known
        // beforehand.
        QTest::newRow("a HEIC photo: the pane")
            << "photo.heic" << 0
            << QStringLiteral("photo.heic  共有 %1个字节").arg(QFileInfo(folder_.dir.filePath("photo.heic")).size())
            << QStringList{} << true << false;
        // The 7 bytes are "a line" and its line feed, as written in initTestCase().
        QTest::newRow("a text: the viewer")
            << "notes.txt" << 0 << QStringLiteral("notes.txt  共有 7个字节") << QStringList{} << false << true;
        // The question holds the whole status text, and after No neither the pane nor the viewer
        // may show the file.
        QTest::newRow("a large file, declined")
            << "long.log" << int(widgets::mb::No) << QStringLiteral("long.log  共有 2000001个字节")
            << QStringList{QStringLiteral("文件很大,long.log  共有 2000001个字节,是否打开?")} << false << false;
    }
    void fileNamedOpensAsAClick()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QString, status);
        QFETCH(QStringList, prompts);
        QFETCH(bool, picture);
        QFETCH(bool, viewer);
        const app::StartPlace place = app::enterStartFolder(app::startPlaceFor(folder_.dir.filePath(name), started_));
        testing::TestContext t;
        // The answer has to be waiting before openStartPlace() runs, because the question is asked
        // during that call.
        if (answer)
            t.boxes.answer(answer);
        auto *form = t.mainWindow();
        app::openStartPlace(t.context, place);
        QCOMPARE(testing::controls(form).fileList.path(), folder_.dir.path());
        QCOMPARE(testing::controls(form).fileList.selectedName(), name);
        // The status comes at once; the picture once it is decoded.
        QCOMPARE(testing::controls(form).statusText.text(), status);
        // Decoding ends after openStartPlace() has returned, so the picture must not be checked
        // before this wait.
        QVERIFY(testing::decodesDone(*form));
        QCOMPARE(t.boxes.prompts(), prompts);
        if (picture) {
            QVERIFY(!testing::controls(form).picture.isHidden());
            QCOMPARE(testing::controls(form).picture.picture().size(), QSize(80, 60));
        }
        // Gives null when no viewer was ever made; the test on the pointer turns that into "not
        // visible" for the rows that expect none.
        auto *shown = t.context.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
        QCOMPARE(shown && shown->isVisible(), viewer);
    }

    // A file whose name holds "*" or "?" (any byte but "/" may be in a name)
    // is that file: it is selected and opened, the pattern stays as it was
    // and the list shows every file.
    void aNameWithWildcardCharactersIsTheFileItself_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::newRow("what?.jpg, a picture") << "what?.jpg" << true;
        QTest::newRow("*.txt, a text") << "*.txt" << false;
    }
    // Each name, read as a pattern, would match a second file as well, so a selection made by
    // pattern could land on the wrong one.
    void aNameWithWildcardCharactersIsTheFileItself()
    {
        QFETCH(QString, name);
        QFETCH(bool, picture);
        // A folder of its own, so that the count of files below is exact and the shared folder
        // gets no odd names.
        QTemporaryDir dir;
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("what?.jpg")),
                                   testing::encodePicture(testing::quarteredPicture(40, 30), "JPEG")));
        // Matches "what?.jpg" as a pattern. Its size of 20 by 10 differs from the 40 by 30 of the
        // file wanted, so the picture shown tells which of the two was opened.
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("whatX.jpg")),
                                   testing::encodePicture(testing::quarteredPicture(20, 10), "JPEG")));
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("*.txt")), "the starred text\n"));
        // Matches "*.txt" as a pattern; its different text plays the same part for the viewer.
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("notes.txt")), "other text\n"));
        const app::StartPlace place = app::enterStartFolder(app::startPlaceFor(dir.filePath(name), started_));
        QCOMPARE(place.fileName, name);
        testing::TestContext t;
        auto *form = t.mainWindow();
        app::openStartPlace(t.context, place);
        QCOMPARE(testing::controls(form).fileList.pattern(), QStringLiteral("*.*"));
        // All four files are listed, which would not be so if the name had become the pattern:
        // "*.txt" would leave two.
        QCOMPARE(testing::controls(form).fileList.count(), 4);
        QCOMPARE(testing::controls(form).fileList.selectedName(), name);
        QCOMPARE(t.context.state.mainWindow.clickedPath, dir.filePath(name));
        QVERIFY(t.boxes.prompts().isEmpty());
        auto *viewer = t.context.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
        if (picture) {
            QVERIFY(testing::decodesDone(*form));
            QVERIFY(!testing::controls(form).picture.isHidden());
            QCOMPARE(testing::controls(form).picture.picture().size(), QSize(40, 30));
            // Stricter than not visible: opening a picture must not even create the viewer.
            QVERIFY(!viewer);
        } else {
            // Has to come before the text is read: on failure QVERIFY leaves the function, so a
            // null viewer is not used below.
            QVERIFY(viewer && viewer->isVisible());
            QCOMPARE(testing::controls(viewer).textBox.text(), QStringLiteral("the starred text\n"));
        }
    }

    // A path that is not there is said, and the lists stay where the program started.
    void missingPathIsSaidAndTheCurrentFolderKept()
    {
        // Relative to the folder the run began in, so the test needs that folder to hold no file
        // of this name.
        const app::StartPlace place = app::enterStartFolder(app::startPlaceFor(QStringLiteral("gone.jpg"), started_));
        testing::TestContext t;
        auto *form = t.mainWindow();
        app::openStartPlace(t.context, place);
        // The problem was found before any window existed; it travels in the place and is told as
        // a single message once there is a window.
        QCOMPARE(t.boxes.prompts(), QStringList{QStringLiteral("找不到gone.jpg,从当前目录开始!")});
        QCOMPARE(testing::controls(form).fileList.path(), started_);
    }

private:
    // Lives as long as the test object, so a test that adds something here must take it away again
    // for the ones after it.
    testing::ByteNamedTempDir folder_;
    QString started_;
};

// The class is declared in this source file, so its moc output has to be included here, after the
// class, for the slots to be found.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"

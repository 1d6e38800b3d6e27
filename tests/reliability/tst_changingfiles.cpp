// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders that change under the program, names that no shell or
// option parser may see as anything but names, and links that loop.

#include "reliability/child.h"
#include "reliability/fixtures.h"
#include "support/files.h"
#include "support/panes.h"
#include "support/program.h"

#include "formats/picture.h"
#include "picture/slideshow.h"
#include "support/controls.h"
#include "support/viewer.h"
#include "system/convert.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace reliability;
using testing::Program;
using testing::writeFile;

namespace {

const QString CannotHandle = QStringLiteral("无法处理这个文件,只好放弃!");
const QSize PictureSize(24, 16);

QByteArray smallPicture()
{
    return testing::encodePicture(testing::busyPicture(PictureSize.width(), PictureSize.height()), "PNG");
}

// A name as the file system holds it: bytes, which need not be UTF-8.
bool writeNamed(const QString &folder, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray path = sys::encodeFileName(folder) + '/' + name;
    FILE *file = std::fopen(path.constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

// Every name in the folder, hidden ones too, as the bytes on disk.
QByteArrayList namesOnDisk(const QString &folder)
{
    QByteArrayList names;
    if (DIR *dir = opendir(sys::encodeFileName(folder).constData())) {
        while (const dirent *entry = readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names.append(QByteArray(entry->d_name));
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What another program does to the file the viewer shows.
enum class OtherProgram { RewritesInPlace, Replaces, Appends, Touches, Deletes };

const QByteArray ViewerFileText = "原来的\n";
const QByteArray OtherProgramsText = "别人的\n"; // as many bytes as the viewer's file

void changeBehindTheViewer(const QString &path, OtherProgram change)
{
    switch (change) {
    case OtherProgram::RewritesInPlace:
        QVERIFY(writeFile(path, OtherProgramsText));
        return;
    case OtherProgram::Replaces:
        QVERIFY(writeFile(path + QStringLiteral(".new"), OtherProgramsText));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + QStringLiteral(".new"), path));
        return;
    case OtherProgram::Appends: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write("日志\n"), qint64(7));
        return;
    }
    case OtherProgram::Touches: {
        const timespec times[2] = {{2000, 0}, {2000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        return;
    }
    case OtherProgram::Deletes:
        QVERIFY(QFile::remove(path));
        return;
    }
}

// The viewer showing a.txt of a folder that also holds b.txt. The file's
// times lie far back, so that whatever another program does to it later
// shows in them, as it does unless it changes the file in the very tick of
// the load.
struct ViewerOnAFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("a.txt"));
    Program program;

    ViewerOnAFile()
    {
        if (!writeFile(path, ViewerFileText) || !writeFile(dir.filePath(QStringLiteral("b.txt")), "另一个\n"))
            qFatal("cannot write the fixtures");
        const timespec times[2] = {{1000, 0}, {1000, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        program.openFolder(dir.path());
        program.click(QStringLiteral("a.txt"));
        if (!program.viewerShown())
            qFatal("the viewer did not open");
    }
    [[nodiscard]] text::TextViewer &form() const { return *program.viewer(); }
};

// Runs the slideshow until the step shows `name` or `steps` steps are done.
bool stepUntilShown(Program &program, const QString &name, int steps)
{
    for (int i = 0; i < steps; ++i) {
        if (!testing::stepSlideshow(program.form))
            return false;
        if (testing::controls(program.form).statusText.text() == name &&
            !testing::controls(program.form).picture.isHidden())
            return true;
    }
    return false;
}

// Something that is no ordinary file, put in a listed file's place: a named
// pipe nobody writes to, a terminal nobody types at, or a socket. Reading
// the first two waits for ever; only the socket refuses to be opened.
class NodeInPlace {
public:
    NodeInPlace() = default;
    NodeInPlace(const NodeInPlace &) = delete;
    NodeInPlace &operator=(const NodeInPlace &) = delete;
    ~NodeInPlace()
    {
        if (held_ >= 0)
            ::close(held_);
    }

    bool replace(const QString &path, const QString &kind)
    {
        const QByteArray native = QFile::encodeName(path);
        ::unlink(native.constData());
        if (kind == QLatin1String("pipe"))
            return ::mkfifo(native.constData(), 0644) == 0;
        if (kind == QLatin1String("terminal")) {
            held_ = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (held_ < 0 || ::grantpt(held_) != 0 || ::unlockpt(held_) != 0)
                return false;
            const char *device = ::ptsname(held_);
            return device && ::symlink(device, native.constData()) == 0;
        }
        if (kind == QLatin1String("socket")) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            held_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (held_ < 0 || size_t(native.size()) >= sizeof address.sun_path)
                return false;
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            return ::bind(held_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        }
        return false;
    }

private:
    int held_ = -1;
};

bool isOrdinaryFile(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Puts the node in the file's place; false, with the parent told, when this
// system cannot make such a node.
bool placeNode(NodeInPlace &node, const QString &path, const QString &kind)
{
    if (node.replace(path, kind))
        return true;
    report(QStringLiteral("node"), QStringLiteral("unavailable"));
    return false;
}

// The viewer showing the folder's notes.txt, opened by a click in the list;
// null when it does not open.
text::TextViewer *viewerShowingNotes(Program &program, const QString &folder)
{
    if (!program.openFolder(folder))
        return nullptr;
    program.click(QStringLiteral("notes.txt"));
    return program.viewer();
}

// A child that hangs on a node is killed by the watchdog and counts as not finished.
constexpr int NodeWatchdogMs = testing::hangLimitMs(30000);

// A macro, so that the skip returns from the test function itself: a skip
// in a helper lets the checks after it run, and hides what they find.
#define SKIP_WITHOUT_NODE(run)                                                                                         \
    do {                                                                                                               \
        if ((run).fact(QStringLiteral("node")) == QLatin1String("unavailable"))                                        \
            QSKIP("this system cannot make such a node here");                                                         \
    } while (false)

// The child: a listed file is replaced by the node, then clicked.
int clickNodeInChild(const QStringList &arguments)
{
    formats::configurePictureLimits();
    const QString folder = arguments.value(0);
    const QString name = arguments.value(2);
    Program program;
    if (!program.openFolder(folder))
        return 4;
    NodeInPlace node;
    if (!placeNode(node, folder + QLatin1Char('/') + name, arguments.value(1)))
        return 0;
    program.click(name);
    report(QStringLiteral("prompts"), program.t.boxes.prompts().join(QLatin1Char('|')));
    report(QStringLiteral("viewer"), program.viewerShown());
    program.t.boxes.shown.clear();
    program.click(QStringLiteral("steady.png"));
    report(QStringLiteral("steady-shown"), !testing::controls(program.form).picture.isHidden() &&
                                               testing::controls(program.form).picture.picture().size() == PictureSize);
    return 0;
}

// The child: the viewer shows a text, then the node is chosen in its open dialog.
int chooseNodeInChild(const QStringList &arguments)
{
    const QString folder = arguments.value(0);
    const QString chosen = folder + QStringLiteral("/chosen.txt");
    Program program;
    text::TextViewer *viewer = viewerShowingNotes(program, folder);
    NodeInPlace node;
    if (!viewer)
        return 5;
    if (!placeNode(node, chosen, arguments.value(1)))
        return 0;
    program.t.platform.filesToChoose.push_back(chosen);
    viewer->openFile();
    report(QStringLiteral("text"), testing::controls(viewer).textBox.text());
    report(QStringLiteral("caption"), viewer->windowTitle());
    return 0;
}

// The child: the file the viewer shows is replaced by the node, then saved.
int saveOverNodeInChild(const QStringList &arguments)
{
    const QString folder = arguments.value(0);
    const QString notes = folder + QStringLiteral("/notes.txt");
    Program program;
    text::TextViewer *viewer = viewerShowingNotes(program, folder);
    NodeInPlace node;
    if (!viewer)
        return 5;
    if (arguments.value(2) == QLatin1String("edited"))
        testing::typeAtEnd(*viewer, QStringLiteral("\u52a0\u4e0a"));
    if (!placeNode(node, notes, arguments.value(1)))
        return 0;
    viewer->saveFile();
    report(QStringLiteral("told"), !program.t.boxes.shown.isEmpty());
    report(QStringLiteral("text"), testing::controls(viewer).textBox.text());
    report(QStringLiteral("node-kept"), !isOrdinaryFile(notes) && QFileInfo::exists(notes));
    return 0;
}

// The child: the slideshow shows one picture and has the other prepared when
// that other is replaced by the node.
int slideshowOverNodeInChild(const QStringList &arguments)
{
    formats::configurePictureLimits();
    const QString folder = arguments.value(0);
    Program program;
    if (!program.openFolder(folder))
        return 4;
    if (!testing::toggleSlideshow(program.form))
        return 6;
    if (testing::controls(program.form).picture.isHidden())
        return 5;
    // The pictures differ in size, which tells which one is shown.
    const bool firstIsOne = testing::controls(program.form).picture.picture().size() == PictureSize;
    const QString shown = firstIsOne ? QStringLiteral("one.png") : QStringLiteral("two.png");
    const QString other = firstIsOne ? QStringLiteral("two.png") : QStringLiteral("one.png");
    NodeInPlace node;
    if (!placeNode(node, folder + QLatin1Char('/') + other, arguments.value(1)))
        return 0;
    if (!testing::stepSlideshow(program.form))
        return 6;
    report(QStringLiteral("step-on-node"), testing::controls(program.form).statusText.text() == other);
    report(QStringLiteral("step-failed"), testing::controls(program.form).slideshowTimer.interval() == 1);
    report(QStringLiteral("went-on"), stepUntilShown(program, shown, 2));
    report(QStringLiteral("prompts"), program.t.boxes.prompts().join(QLatin1Char('|')));
    return 0;
}

// The child, run as an ordinary user, in a folder it owns holding a picture,
// a text file and a subfolder without any permission.
int unreadableInChild(const QStringList &arguments)
{
    formats::configurePictureLimits();
    const QString folder = arguments.value(0);
    const QString closed = folder + QStringLiteral("/closed");
    Program program;
    if (!program.openFolder(folder))
        return 4;
    report(QStringLiteral("enter-closed"), program.openFolder(closed));
    report(QStringLiteral("still-listed"), testing::controls(program.form).fileList.path() == folder &&
                                               testing::controls(program.form).fileList.count() == 3);

    // The text file cannot be read.
    program.click(QStringLiteral("secret.dat"));
    report(QStringLiteral("secret-prompts"), program.t.boxes.prompts().join(QLatin1Char('|')));
    report(QStringLiteral("secret-viewer"), program.viewerShown());
    program.t.boxes.shown.clear();

    // The shown folder loses its permissions while the slideshow runs in it.
    if (!testing::toggleSlideshow(program.form))
        return 6;
    report(QStringLiteral("first-shown"), !testing::controls(program.form).picture.isHidden());
    ::chmod(QFile::encodeName(folder).constData(), 0);
    int failing = 0;
    for (int i = 0; i < 20; ++i) {
        if (!testing::stepSlideshow(program.form))
            return 6;
        failing += !testing::controls(program.form).picture.isHidden() ? 0 : 1;
    }
    report(QStringLiteral("failing-steps"), qint64(failing));
    report(QStringLiteral("resting"), testing::controls(program.form).slideshowTimer.interval() == 4000);
    report(QStringLiteral("running"), program.state.mainWindow.slideshowRunning);
    program.click(QStringLiteral("picture.png"));
    report(QStringLiteral("click-prompts"), program.t.boxes.prompts().join(QLatin1Char('|')));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    if (!testing::toggleSlideshow(program.form))
        return 6;
    report(QStringLiteral("stopped"), !program.state.mainWindow.slideshowRunning);
    return 0;
}

// The child, run as an ordinary user: starts the program in a folder it may
// enter but not list, with the home folder given.
int startInChild(const QStringList &arguments)
{
    qputenv("HOME", QFile::encodeName(arguments.value(1)));
    if (::chdir(QFile::encodeName(arguments.value(0)).constData()) != 0)
        return 4;
    Program program;
    report(QStringLiteral("folder"), testing::controls(program.form).folderList.path());
    report(QStringLiteral("files-of"), testing::controls(program.form).fileList.path());
    report(QStringLiteral("files"), testing::controls(program.form).fileList.count() > 0
                                        ? testing::controls(program.form).fileList.itemText(0)
                                        : QString());
    report(QStringLiteral("prompts"), program.t.boxes.prompts().join(QLatin1Char('|')));
    return 0;
}

} // namespace

class ChangingFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { formats::configurePictureLimits(); }

    void clickedFileThatChangedSinceTheListWasFilled_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("replaced by a folder") << "folder";
        QTest::newRow("replaced by a dangling link") << "dangling";
        QTest::newRow("replaced by a link loop") << "loop";
    }
    void clickedFileThatChangedSinceTheListWasFilled()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("changing.png"));
        QVERIFY(writeFile(path, smallPicture()));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("steady.png")), smallPicture()));
        Program program;
        QVERIFY(program.openFolder(dir.path()));
        QVERIFY(QFile::remove(path));
        if (change == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (change == QLatin1String("dangling"))
            QVERIFY(QFile::link(QStringLiteral("nowhere.png"), path));
        else if (change == QLatin1String("loop"))
            QVERIFY(QFile::link(QStringLiteral("changing.png"), path));

        // A folder in the file's place cannot be read as text either: the
        // viewer's message shows, and no empty viewer opens behind it.
        program.click(QStringLiteral("changing.png"));
        QCOMPARE(program.t.boxes.prompts(), QStringList{CannotHandle});
        QVERIFY(!program.viewer());

        // The program goes on: the next click shows the next picture.
        program.click(QStringLiteral("steady.png"));
        QVERIFY(!testing::controls(program.form).picture.isHidden());
        QCOMPARE(testing::controls(program.form).picture.picture().size(), PictureSize);
    }

    // A file replaced, after the list was read, by a node that would make a
    // read wait for ever is passed over as a file that cannot be read.
    void clickedFileReplacedByANodeIsNeverWaitedOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("pipe as a picture") << "pipe"
                                           << "changing.png";
        QTest::newRow("pipe as a text") << "pipe"
                                        << "changing.txt";
        QTest::newRow("terminal as a picture") << "terminal"
                                               << "changing.png";
        QTest::newRow("terminal as a text") << "terminal"
                                            << "changing.txt";
        QTest::newRow("socket as a picture") << "socket"
                                             << "changing.png";
    }
    void clickedFileReplacedByANodeIsNeverWaitedOn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(name), name.endsWith(QLatin1String(".txt")) ? "text\n" : smallPicture()));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("steady.png")), smallPicture()));
        const ChildRun run = runChild(QStringLiteral("click-node"), {dir.path(), kind, name}, NodeWatchdogMs);
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        SKIP_WITHOUT_NODE(run);
        QCOMPARE(run.fact(QStringLiteral("prompts")), CannotHandle);
        // What cannot be read is said, and no empty viewer opens behind the message.
        QCOMPARE(run.fact(QStringLiteral("viewer")), QStringLiteral("no"));
        QCOMPARE(run.fact(QStringLiteral("steady-shown")), QStringLiteral("yes"));
    }

    // Chosen in the viewer's open dialog, such a node loads nothing and the
    // viewer keeps its text and caption.
    void nodeChosenInTheViewersOpenDialogIsNeverWaitedOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("terminal") << "terminal";
        QTest::newRow("socket") << "socket";
    }
    void nodeChosenInTheViewersOpenDialogIsNeverWaitedOn()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("notes.txt")), "kept"));
        const ChildRun run = runChild(QStringLiteral("choose-node"), {dir.path(), kind}, NodeWatchdogMs);
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        SKIP_WITHOUT_NODE(run);
        QCOMPARE(run.fact(QStringLiteral("text")), QStringLiteral("kept"));
        QCOMPARE(run.fact(QStringLiteral("caption")), dir.filePath(QStringLiteral("notes.txt")));
    }

    // A save, edited or not, over a node put in the file's place waits on
    // nothing, leaves the node as it is and keeps the text in the viewer.
    void saveOverANodeIsNeverWaitedOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("edit");
        QTest::newRow("pipe, unedited") << "pipe"
                                        << "unedited";
        QTest::newRow("pipe, edited") << "pipe"
                                      << "edited";
        QTest::newRow("terminal, unedited") << "terminal"
                                            << "unedited";
        QTest::newRow("socket, unedited") << "socket"
                                          << "unedited";
    }
    void saveOverANodeIsNeverWaitedOn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, edit);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("notes.txt")), "kept"));
        const ChildRun run = runChild(QStringLiteral("save-over-node"), {dir.path(), kind, edit}, NodeWatchdogMs);
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        SKIP_WITHOUT_NODE(run);
        QCOMPARE(run.fact(QStringLiteral("told")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("text")),
                 edit == QLatin1String("edited") ? QStringLiteral("kept\u52a0\u4e0a") : QStringLiteral("kept"));
        QCOMPARE(run.fact(QStringLiteral("node-kept")), QStringLiteral("yes"));
    }

    // The slideshow's prepared next picture replaced by such a node: the step
    // fails as for a file that is no picture, and the show goes on.
    void slideshowStepsOverANode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("terminal") << "terminal";
    }
    void slideshowStepsOverANode()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("one.png")), smallPicture()));
        QVERIFY(writeFile(
            dir.filePath(QStringLiteral("two.png")),
            testing::encodePicture(testing::busyPicture(PictureSize.width() + 6, PictureSize.height() + 4), "PNG")));
        const ChildRun run = runChild(QStringLiteral("slideshow-over-node"), {dir.path(), kind}, NodeWatchdogMs);
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        SKIP_WITHOUT_NODE(run);
        QCOMPARE(run.fact(QStringLiteral("step-on-node")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("step-failed")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("went-on")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("prompts")), QString());
    }

    void folderRemovedWhileItIsShown()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("going"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/picture.png"), smallPicture()));
        QVERIFY(writeFile(folder + QStringLiteral("/notes.txt"), "text\n"));
        Program program;
        QVERIFY(program.openFolder(folder));
        QVERIFY(QDir(folder).removeRecursively());

        for (const QString &name : {QStringLiteral("picture.png"), QStringLiteral("notes.txt")}) {
            program.t.boxes.shown.clear();
            program.click(name);
            QCOMPARE(program.t.boxes.prompts(), QStringList{CannotHandle});
            QVERIFY(!program.viewer());
        }
        // Going back into it is refused, and the lists stay as they were.
        QVERIFY(!program.openFolder(folder));
        QCOMPARE(testing::controls(program.form).folderList.path(), folder);
        QCOMPARE(testing::controls(program.form).fileList.count(), 2);
        QVERIFY(program.openFolder(dir.path()));
    }

    // A slideshow whose folder is removed fails each step, without a word,
    // until it is stopped, trying the folder again once an interval; started
    // again once the folder is back, it shows what the folder holds.
    void folderRemovedWhileTheSlideshowRuns()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("show"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/one.png"), smallPicture()));
        QVERIFY(writeFile(folder + QStringLiteral("/two.png"), smallPicture()));
        Program program;
        QVERIFY(program.openFolder(folder));
        QVERIFY(testing::toggleSlideshow(program.form));
        QVERIFY(!testing::controls(program.form).picture.isHidden());

        QVERIFY(QDir(folder).removeRecursively());
        // The other name the listing holds may still be passed over at once.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(testing::stepSlideshow(program.form));
            QVERIFY(testing::controls(program.form).picture.isHidden());
            if (i == 0)
                QVERIFY(testing::controls(program.form).slideshowTimer.interval() == 1 ||
                        testing::controls(program.form).slideshowTimer.interval() == 4000);
            else
                QCOMPARE(testing::controls(program.form).slideshowTimer.interval(), 4000);
        }
        QCOMPARE(program.state.mainWindow.slideshowRunning, true);
        QVERIFY(program.t.boxes.shown.isEmpty());

        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/back.png"), smallPicture()));
        QVERIFY(testing::toggleSlideshow(program.form));
        QCOMPARE(program.state.mainWindow.slideshowRunning, false);
        QCOMPARE(testing::controls(program.form).slideshowSwitch.text(), picture::SlideshowStartCaption);

        QVERIFY(testing::toggleSlideshow(program.form));
        QVERIFY(!testing::controls(program.form).picture.isHidden());
        QCOMPARE(testing::controls(program.form).slideshowTimer.interval(), 4000);
        QVERIFY(stepUntilShown(program, QStringLiteral("back.png"), 2));
        QVERIFY(program.t.boxes.shown.isEmpty());
    }

    void folderWithoutPermissionForAnOrdinaryUser()
    {
        const QString missing = ordinaryUserUnavailable();
        SKIP_WITHOUT_ORDINARY_USER(missing);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("mine"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir().mkdir(folder + QStringLiteral("/closed")));
        QVERIFY(writeFile(folder + QStringLiteral("/picture.png"), smallPicture()));
        // Named to come after the picture, which the slideshow then shows first.
        QVERIFY(writeFile(folder + QStringLiteral("/words.txt"), "text\n"));
        QVERIFY(writeFile(folder + QStringLiteral("/secret.dat"), "not for you\n"));
        if (::geteuid() == 0) {
            const uid_t user = NobodyId;
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
            for (const QString &name : {QString(), QStringLiteral("/closed"), QStringLiteral("/picture.png"),
                                        QStringLiteral("/words.txt"), QStringLiteral("/secret.dat")})
                QVERIFY(::chown(QFile::encodeName(folder + name).constData(), user, user) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/closed")).constData(), 0) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/secret.dat")).constData(), 0) == 0);

        const ChildRun run = runChild(QStringLiteral("unreadable"), {folder}, ChildWatchdogMs, asOrdinaryUser());
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        ::chmod(QFile::encodeName(folder + QStringLiteral("/closed")).constData(), 0700);
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        QCOMPARE(run.fact(QStringLiteral("enter-closed")), QStringLiteral("no"));
        QCOMPARE(run.fact(QStringLiteral("still-listed")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("first-shown")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("failing-steps")), QStringLiteral("20"));
        QCOMPARE(run.fact(QStringLiteral("resting")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("running")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("click-prompts")), CannotHandle);
        QCOMPARE(run.fact(QStringLiteral("stopped")), QStringLiteral("yes"));
        // A file that cannot be read: the viewer's message, and no empty viewer.
        QCOMPARE(run.fact(QStringLiteral("secret-prompts")), CannotHandle);
        QCOMPARE(run.fact(QStringLiteral("secret-viewer")), QStringLiteral("no"));
    }

    // A folder that can be entered but not listed is no place to start in:
    // the lists start in the home folder, without a message.
    void startInAFolderThatCannotBeListed()
    {
        const QString missing = ordinaryUserUnavailable();
        SKIP_WITHOUT_ORDINARY_USER(missing);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString closed = dir.filePath(QStringLiteral("closed"));
        QVERIFY(QDir().mkdir(home));
        QVERIFY(QDir().mkdir(closed));
        QVERIFY(writeFile(home + QStringLiteral("/at-home.txt"), "x\n"));
        QVERIFY(writeFile(closed + QStringLiteral("/inside.txt"), "x\n"));
        if (::geteuid() == 0) {
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
            for (const QString &path : {home, home + QStringLiteral("/at-home.txt"), closed})
                QVERIFY(::chown(QFile::encodeName(path).constData(), NobodyId, NobodyId) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0311) == 0);

        const ChildRun run = runChild(QStringLiteral("start-in"), {closed, home}, ChildWatchdogMs, asOrdinaryUser());
        ::chmod(QFile::encodeName(closed).constData(), 0700);
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        QCOMPARE(run.fact(QStringLiteral("folder")), home);
        QCOMPARE(run.fact(QStringLiteral("files-of")), home);
        QCOMPARE(run.fact(QStringLiteral("files")), QStringLiteral("at-home.txt"));
        QCOMPARE(run.fact(QStringLiteral("prompts")), QString());
    }

    // A save over a file that another program changed since it was loaded
    // asks first, on every road that saves. The cautious answer writes
    // nothing and keeps the viewer, its text and its change counter as they
    // were, so that closing still asks; the other overwrites the file.
    void fileChangedOnDiskIsNotOverwrittenUnasked_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("overwrite");
        for (const bool overwrite : {false, true}) {
            const char *answer = overwrite ? "yes" : "no";
            QTest::addRow("save button, edited, %s", answer) << "save" << true << overwrite;
            QTest::addRow("save button, unedited, %s", answer) << "save" << false << overwrite;
            QTest::addRow("closing with yes, %s", answer) << "close" << true << overwrite;
            QTest::addRow("open button with yes, %s", answer) << "open" << true << overwrite;
            QTest::addRow("another file clicked, yes, %s", answer) << "click" << true << overwrite;
        }
    }
    void fileChangedOnDiskIsNotOverwrittenUnasked()
    {
        QFETCH(QString, road);
        QFETCH(bool, edited);
        QFETCH(bool, overwrite);
        ViewerOnAFile viewer;
        Program &program = viewer.program;
        text::TextViewer &form = viewer.form();
        if (edited)
            testing::typeAtEnd(form, QStringLiteral("加上"));
        const QByteArray shown = testing::controls(form).textBox.text().toUtf8();
        const int counted = program.state.textViewer.editCount;
        changeBehindTheViewer(viewer.path, OtherProgram::Replaces);

        QStringList asked{text::ChangedOnDiskQuestion};
        if (road != QLatin1String("save")) {
            asked.prepend(text::SaveQuestion);
            program.t.boxes.answer(widgets::mb::Yes);
        }
        program.t.boxes.answer(overwrite ? widgets::mb::Yes : widgets::mb::No);
        bool activeWhileAsked = true;
        program.t.boxes.whileShown = [&](const testing::ScriptedMessageBoxes::Shown &) {
            activeWhileAsked = program.state.textViewer.activeWithoutPrompt;
        };
        program.t.platform.filesToChoose.push_back(std::nullopt);
        if (road == QLatin1String("save"))
            form.saveFile();
        else if (road == QLatin1String("close"))
            form.closeFile();
        else if (road == QLatin1String("open"))
            form.openFile();
        else
            program.click(QStringLiteral("b.txt"));

        QCOMPARE(program.t.boxes.prompts(), asked);
        QCOMPARE(program.t.boxes.shown.last().buttons, widgets::mb::YesNo);
        QCOMPARE(activeWhileAsked, false);
        QCOMPARE(readFile(viewer.path), overwrite ? shown : OtherProgramsText);
        if (!overwrite) {
            QVERIFY(program.viewerShown());
            QCOMPARE(testing::controls(form).textBox.text().toUtf8(), shown);
            QCOMPARE(form.windowTitle(), viewer.path);
            QCOMPARE(program.state.textViewer.editCount, counted);
            QCOMPARE(program.t.platform.calls.contains(QStringLiteral("chooseFileToOpen")), false);
            return;
        }
        if (road == QLatin1String("save")) {
            // The file written is now the one the viewer knows.
            form.saveFile();
            QCOMPARE(program.t.boxes.prompts(), asked);
        }
        if (road == QLatin1String("close"))
            QVERIFY(!program.viewerShown());
        if (road == QLatin1String("open"))
            QVERIFY(program.t.platform.calls.contains(QStringLiteral("chooseFileToOpen")));
        if (road == QLatin1String("click"))
            QCOMPARE(testing::controls(form).textBox.text(), QStringLiteral("另一个\n"));
    }

    // Each way another program changes the file is noticed. A file that is
    // gone holds nothing to lose: the save makes it again, asking nothing.
    void everyChangeOnDiskIsNoticed_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("leftOnDisk");
        QTest::newRow("rewritten in place, same size")
            << int(OtherProgram::RewritesInPlace) << true << OtherProgramsText;
        QTest::newRow("replaced") << int(OtherProgram::Replaces) << true << OtherProgramsText;
        QTest::newRow("appended to") << int(OtherProgram::Appends) << true << ViewerFileText + "日志\n";
        QTest::newRow("touched") << int(OtherProgram::Touches) << true << ViewerFileText;
        QTest::newRow("deleted") << int(OtherProgram::Deletes) << false << ViewerFileText + "加上";
    }
    void everyChangeOnDiskIsNoticed()
    {
        QFETCH(int, change);
        QFETCH(bool, asked);
        QFETCH(QByteArray, leftOnDisk);
        ViewerOnAFile viewer;
        Program &program = viewer.program;
        testing::typeAtEnd(viewer.form(), QStringLiteral("加上"));
        changeBehindTheViewer(viewer.path, OtherProgram(change));
        program.t.boxes.answer(widgets::mb::No);
        viewer.form().saveFile();
        QCOMPARE(program.t.boxes.prompts(), asked ? QStringList{text::ChangedOnDiskQuestion} : QStringList{});
        QCOMPARE(readFile(viewer.path), leftOnDisk);
        QCOMPARE(program.state.textViewer.editCount > 1, asked);
    }

    // Names are only names: never options, quoted strings or commands.
    void oddNamesOpenAndSave_data()
    {
        QTest::addColumn<QByteArray>("stem");
        QTest::newRow("blanks") << QByteArray(" with  blanks ");
        QTest::newRow("quotes") << QByteArray("say \"hi\" it's");
        QTest::newRow("leading dash") << QByteArray("-rf --help");
        QTest::newRow("newline") << QByteArray("first\nsecond");
        QTest::newRow("shell characters") << QByteArray("$(reboot);`id`|&>x");
        QTest::newRow("Chinese") << QByteArray("中文 名字");
        // Listed with each stray byte kept, so the name opens and saves.
        QTest::newRow("bytes that are not UTF-8") << QByteArray("\xd6\xd0\xce\xc4 gbk \xff");
    }
    void oddNamesOpenAndSave()
    {
        QFETCH(QByteArray, stem);
        QTemporaryDir dir;
        QVERIFY(writeNamed(dir.path(), stem + ".png", smallPicture()));
        QVERIFY(writeNamed(dir.path(), stem + ".txt", "原来的\n"));
        const QByteArrayList before = namesOnDisk(dir.path());
        Program program;
        QVERIFY(program.openFolder(dir.path()));
        QCOMPARE(testing::controls(program.form).fileList.count(), 2);
        const QString pictureName = testing::controls(program.form).fileList.itemText(0).endsWith(QLatin1String(".png"))
                                        ? testing::controls(program.form).fileList.itemText(0)
                                        : testing::controls(program.form).fileList.itemText(1);
        const QString textName = testing::controls(program.form).fileList.itemText(0) == pictureName
                                     ? testing::controls(program.form).fileList.itemText(1)
                                     : testing::controls(program.form).fileList.itemText(0);

        program.click(pictureName);
        QCOMPARE(program.t.boxes.prompts(), QStringList{});
        QVERIFY(!testing::controls(program.form).picture.isHidden());
        QCOMPARE(testing::controls(program.form).picture.picture().size(), PictureSize);

        program.click(textName);
        QVERIFY(program.viewerShown());
        QCOMPARE(testing::controls(program.viewer()).textBox.text(), QStringLiteral("原来的\n"));
        testing::typeAtEnd(*program.viewer(), QStringLiteral("加上"));
        program.viewer()->saveFile();
        QCOMPARE(program.t.boxes.prompts(), QStringList{});
        QCOMPARE(readFile(program.state.mainWindow.clickedPath), QByteArray("原来的\n加上"));
        QCOMPARE(namesOnDisk(dir.path()), before);

        QVERIFY(testing::toggleSlideshow(program.form));
        QVERIFY(stepUntilShown(program, pictureName, 2));
    }

    // Names from a Chinese Windows disk show as their text wherever the
    // program shows a name, while every open, save and start reaches the
    // file by its own bytes.
    void gbkNamesShowAsTextAndKeepTheirBytes()
    {
        const testing::ByteNamedTempDir temporary;
        const QByteArray folderBytes =
            QFile::encodeName(temporary.dir.path()) + "/\xd0\xc2\xbd\xa8\xce\xc4\xbc\xfe\xbc\xd0";
        QVERIFY(::mkdir(folderBytes.constData(), 0755) == 0);
        const QString folder = sys::decodeFileName(folderBytes);
        const QString shownFolder = temporary.dir.path() + QStringLiteral("/\u65b0\u5efa\u6587\u4ef6\u5939");
        const QByteArray pictureBytes = "\xd5\xd5\xc6\xac.png"; // 照片.png
        const QByteArray textBytes = "\xce\xc4\xb5\xb5.txt";    // 文档.txt
        const QByteArray programBytes = "\xb3\xcc\xd0\xf2.exe"; // 程序.exe
        QVERIFY(writeNamed(folder, pictureBytes, smallPicture()));
        QVERIFY(writeNamed(folder, textBytes, "\u539f\u6765\u7684\n"));
        QVERIFY(writeNamed(folder, programBytes, "#!/bin/sh\n"));
        const QByteArrayList before = namesOnDisk(folder);
        Program program;
        QVERIFY(program.openFolder(folder));
        QCOMPARE(testing::controls(program.form).fileList.count(), 3);

        program.click(sys::decodeFileName(pictureBytes));
        QVERIFY(!testing::controls(program.form).picture.isHidden());
        QCOMPARE(testing::controls(program.form).statusText.text(),
                 QStringLiteral("\u7167\u7247.png  \u5171\u6709 %1\u4e2a\u5b57\u8282").arg(smallPicture().size()));

        program.click(sys::decodeFileName(textBytes));
        QVERIFY(program.viewerShown());
        QCOMPARE(testing::controls(program.form).statusText.text(),
                 QStringLiteral("\u6587\u6863.txt  \u5171\u6709 10\u4e2a\u5b57\u8282"));
        QCOMPARE(program.viewer()->windowTitle(), shownFolder + QStringLiteral("/\u6587\u6863.txt"));
        testing::typeAtEnd(*program.viewer(), QStringLiteral("\u52a0\u4e0a"));
        program.viewer()->saveFile();
        QCOMPARE(program.t.boxes.prompts(), QStringList{});
        QCOMPARE(sys::encodeFileName(program.state.mainWindow.clickedPath), folderBytes + '/' + textBytes);
        QCOMPARE(readFile(program.state.mainWindow.clickedPath), QByteArray("\u539f\u6765\u7684\n\u52a0\u4e0a"));
        QCOMPARE(namesOnDisk(folder), before);

        program.t.boxes.answer(widgets::mb::Yes);
        program.click(sys::decodeFileName(programBytes));
        QCOMPARE(program.t.boxes.prompts(),
                 QStringList{QStringLiteral("\u4f60\u786e\u5b9a\u8981\u6267\u884c\u7a0b\u5e8f.exe\n\r"
                                            "\u8fd9\u5c06\u6709\u53ef\u80fd\u4f7f\u7cfb\u7edf\u5d29\u6e83")});
        QCOMPARE(program.t.platform.startedPrograms.size(), 1);
        QCOMPARE(sys::encodeFileName(program.t.platform.startedPrograms.value(0)), folderBytes + '/' + programBytes);

        QVERIFY(testing::toggleSlideshow(program.form));
        QVERIFY(stepUntilShown(program, QStringLiteral("\u7167\u7247.png"), 4));
    }

    // Folder names with the same characters are entered and listed as well.
    void oddFolderNamesAreEntered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks inside") << QStringLiteral("my  photos");
        QTest::newRow("leading dash") << QStringLiteral("-photos");
        QTest::newRow("quotes") << QStringLiteral("\"quoted\" 'too'");
        QTest::newRow("newline") << QStringLiteral("two\nlines");
        QTest::newRow("dots") << QStringLiteral("...");
        // Blanks that end a name belong to it on this system; trimmed away,
        // the folder would be listed but could not be entered.
        QTest::newRow("blanks at both ends") << QStringLiteral(" padded ");
    }
    void oddFolderNamesAreEntered()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(name);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/inside.png"), smallPicture()));
        Program program;
        QVERIFY(program.openFolder(folder));
        QCOMPARE(testing::controls(program.form).fileList.count(), 1);
        program.click(QStringLiteral("inside.png"));
        QVERIFY(!testing::controls(program.form).picture.isHidden());
        QCOMPARE(program.state.mainWindow.clickedPath, folder + QStringLiteral("/inside.png"));
    }

    // Links that loop are no folder to enter and no file to show, and a link
    // back to the folder itself can be entered until the system says no.
    void symbolicLinkLoopsInTheLists()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("picture.png")), smallPicture()));
        QVERIFY(QFile::link(QStringLiteral("self"), dir.filePath(QStringLiteral("self"))));
        QVERIFY(QFile::link(QStringLiteral("ping"), dir.filePath(QStringLiteral("pong"))));
        QVERIFY(QFile::link(QStringLiteral("pong"), dir.filePath(QStringLiteral("ping"))));
        QVERIFY(QFile::link(QStringLiteral("."), dir.filePath(QStringLiteral("again"))));
        Program program;
        QVERIFY(program.openFolder(dir.path()));
        QCOMPARE(testing::controls(program.form).fileList.count(), 1);
        QCOMPARE(testing::controls(program.form).fileList.itemText(0), QStringLiteral("picture.png"));
        QVERIFY(!program.openFolder(dir.filePath(QStringLiteral("self"))));

        QString deeper = dir.path();
        int entered = 0;
        for (; entered < 100 && program.openFolder(deeper + QStringLiteral("/again")); ++entered)
            deeper += QStringLiteral("/again");
        QVERIFY(entered >= 1);
        QCOMPARE(testing::controls(program.form).fileList.count(), 1);
        program.click(QStringLiteral("picture.png"));
        QVERIFY(!testing::controls(program.form).picture.isHidden());

        // The slideshow passes over the loops: only the picture is stepped to.
        QVERIFY(testing::toggleSlideshow(program.form));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(testing::stepSlideshow(program.form));
            QCOMPARE(testing::controls(program.form).statusText.text(), QStringLiteral("picture.png"));
            QVERIFY(!testing::controls(program.form).picture.isHidden());
        }
    }
};

int main(int argc, char **argv)
{
    ChangingFilesTest tests;
    return runTestsOrChild(argc, argv, tests,
                           {{QStringLiteral("unreadable"), unreadableInChild},
                            {QStringLiteral("start-in"), startInChild},
                            {QStringLiteral("click-node"), clickNodeInChild},
                            {QStringLiteral("choose-node"), chooseNodeInChild},
                            {QStringLiteral("save-over-node"), saveOverNodeInChild},
                            {QStringLiteral("slideshow-over-node"), slideshowOverNodeInChild}});
}

#include "tst_changingfiles.moc"

// Saving from the text viewer when the file, its folder, the disk or the
// process fail: the message shows, the text stays in the viewer, and the
// file on disk is wholly the old one or wholly the new one.

#include "reliability/child.h"
#include "reliability/fixtures.h"
#include "reliability/program.h"

#include "runtime/convert.h"
#include "runtime/picture.h"
#include "text/safesave.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <limits>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace reliability;

namespace {

const QByteArray OldText = "旧的内容\n第二行\n";
const QString Edit = QStringLiteral("新加的字");

enum class Route { SaveButton, CloseWithYes };

void typeEdit(text::Form3 &form)
{
    QTextCursor cursor = form.text1.textCursor();
    cursor.movePosition(QTextCursor::End);
    form.text1.setTextCursor(cursor);
    QInputMethodEvent event;
    event.setCommitString(Edit);
    QApplication::sendEvent(&form.text1, &event);
}

// A viewer showing a file of a folder, with an edit typed and not saved.
struct EditedViewer {
    Program program;
    QString path;

    EditedViewer(const QString &folder, const QString &name) : path(QDir(folder).filePath(name))
    {
        program.openFolder(folder);
        program.click(name);
        if (text::Form3 *form = program.viewer())
            typeEdit(*form);
    }
    [[nodiscard]] text::Form3 &form() const { return *program.viewer(); }

    // Saves the way the route does; the message the failure should show.
    QString saveBy(Route route)
    {
        if (route == Route::SaveButton) {
            form().Command6_Click();
            return path + text::ReadOnlySuffix;
        }
        program.t.boxes.answer(runtime::mb::Yes);
        form().Command2_Click();
        return text::SaveFailedOnClose;
    }
};

// Checks what a failed save must leave: the message, the viewer open with
// the edited text still counted as unsaved, and the old file.
void expectFailedSave(EditedViewer &viewer, Route route, const QString &message, const QByteArray &before)
{
    QStringList expected{message};
    if (route == Route::CloseWithYes)
        expected.prepend(text::SaveQuestion);
    QCOMPARE(viewer.program.t.boxes.prompts(), expected);
    QCOMPARE(readFile(viewer.path), before);
    QVERIFY(viewer.program.viewerShown());
    QVERIFY(viewer.form().text1.Text().contains(Edit));
    QVERIFY(viewer.program.state.form3.b1 > 1);
    if (route == Route::CloseWithYes)
        QCOMPARE(viewer.program.state.form3.ff, runtime::True);
}

void addRoutes(const char *fault)
{
    QTest::newRow(qPrintable(QStringLiteral("%1, save button").arg(QLatin1String(fault)))) << int(Route::SaveButton);
    QTest::newRow(qPrintable(QStringLiteral("%1, closing with Yes").arg(QLatin1String(fault))))
        << int(Route::CloseWithYes);
}

// A soft limit on the size of any file this process writes, lifted again at
// the end; a write past it then fails with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// A tmpfs of a few hundred kilobytes mounted for one test.
class SmallFilesystem {
public:
    explicit SmallFilesystem(const QString &where) : where_(QFile::encodeName(where))
    {
        mounted_ =
            ::mount("veskarin-test", where_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
        if (!mounted_)
            reason_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallFilesystem()
    {
        if (mounted_)
            ::umount2(where_.constData(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] QString reason() const { return reason_; }

private:
    QByteArray where_;
    bool mounted_ = false;
    QString reason_;
};

// ---- a 100 MB save killed part way --------------------------------------

constexpr qsizetype BigSize = 100 * 1024 * 1024;

QByteArray bigText(char letter)
{
    QByteArray line(63, letter);
    line.append('\n');
    return line.repeated(BigSize / line.size());
}

// How many bytes a process has written so far: the save's temporary file
// has no name on this platform, so its progress shows only here.
qint64 bytesWrittenBy(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

int saveBigInChild(const QStringList &arguments)
{
    const QByteArray replacement = bigText('n');
    report(QStringLiteral("ready"), true);
    text::saveFileSafely(arguments.value(0), replacement);
    report(QStringLiteral("saved"), true);
    return 0;
}

// ---- as an ordinary user ------------------------------------------------

// The child, run as an ordinary user: opens the file in the viewer, types an
// edit and saves by the route; says what it saw.
int saveAsUserInChild(const QStringList &arguments)
{
    EditedViewer viewer(arguments.value(0), arguments.value(1));
    if (!viewer.program.viewer())
        return 4;
    const Route route = arguments.value(2) == QLatin1String("close") ? Route::CloseWithYes : Route::SaveButton;
    report(QStringLiteral("message"), viewer.saveBy(route));
    report(QStringLiteral("prompts"), viewer.program.t.boxes.prompts().join(QLatin1Char('|')));
    report(QStringLiteral("viewer"), viewer.program.viewerShown());
    report(QStringLiteral("edit-kept"), viewer.form().text1.Text().contains(Edit));
    report(QStringLiteral("b1"), qint64(viewer.program.state.form3.b1));
    return 0;
}

// Gives the file to the user (only the superuser can; anyone else owns what
// they made already) with the permissions.
bool giveTo(const QString &path, uid_t user, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() == 0 && ::chown(native.constData(), user, user) != 0)
        return false;
    return ::chmod(native.constData(), mode) == 0;
}

} // namespace

class SaveFaultsTest : public QObject {
    Q_OBJECT

    QString ordinaryUserMissing_;

private slots:
    void initTestCase()
    {
        runtime::configurePictureLimits();
        ordinaryUserMissing_ = ordinaryUserUnavailable();
    }

    void readOnlyFile_data()
    {
        QTest::addColumn<int>("route");
        addRoutes("read-only file");
    }
    void readOnlyFile()
    {
        QFETCH(int, route);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.txt"));
        QVERIFY(writeFile(path, OldText));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        EditedViewer viewer(dir.path(), QStringLiteral("locked.txt"));
        const QString message = viewer.saveBy(Route(route));
        expectFailedSave(viewer, Route(route), message, OldText);
        QCOMPARE(QFileInfo(path).permissions() & QFile::WriteOwner, QFile::Permissions());
    }

    void readOnlyFolder_data()
    {
        QTest::addColumn<int>("route");
        addRoutes("read-only folder");
    }
    void readOnlyFolder()
    {
        QFETCH(int, route);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/note.txt"), OldText));
        EditedViewer viewer(folder, QStringLiteral("note.txt"));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
        const QString message = viewer.saveBy(Route(route));
        expectFailedSave(viewer, Route(route), message, OldText);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("note.txt")});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void diskFullByFileSizeLimit_data()
    {
        QTest::addColumn<int>("route");
        addRoutes("file-size limit");
    }
    void diskFullByFileSizeLimit()
    {
        QFETCH(int, route);
        QTemporaryDir dir;
        const QByteArray before = QByteArray("一行文字\n").repeated(4000);
        QVERIFY(writeFile(dir.filePath(QStringLiteral("long.txt")), before));
        EditedViewer viewer(dir.path(), QStringLiteral("long.txt"));
        QString message;
        {
            const FileSizeLimit limit(16 * 1024);
            message = viewer.saveBy(Route(route));
        }
        expectFailedSave(viewer, Route(route), message, before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("long.txt")});
    }

    void diskFullOnASmallFilesystem_data()
    {
        QTest::addColumn<int>("route");
        addRoutes("small filesystem");
    }
    void diskFullOnASmallFilesystem()
    {
        QFETCH(int, route);
        QTemporaryDir dir;
        const SmallFilesystem small(dir.path());
        if (!small.mounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: %1").arg(small.reason())));
        // The old file takes most of the room, so the new one beside it cannot fit.
        const QByteArray before = QByteArray("一行文字\n").repeated(12000);
        QVERIFY(writeFile(dir.filePath(QStringLiteral("long.txt")), before));
        EditedViewer viewer(dir.path(), QStringLiteral("long.txt"));
        const QString message = viewer.saveBy(Route(route));
        expectFailedSave(viewer, Route(route), message, before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("long.txt")});
    }

    void symbolicLinkStaysALinkToTheUpdatedFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        const QString target = dir.filePath(QStringLiteral("real/target.txt"));
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(writeFile(target, OldText));
        QVERIFY(QFile::link(QStringLiteral("real/target.txt"), link));
        EditedViewer viewer(dir.path(), QStringLiteral("link.txt"));
        viewer.form().Command6_Click();
        QCOMPARE(viewer.program.t.boxes.prompts(), QStringList{});
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
        QCOMPARE(readFile(target), OldText + Edit.toUtf8());
    }

    // The hard link's other name keeps the old text: the save replaces the
    // file under the name it was opened by, never writing in place.
    void hardLinkedFileIsReplacedUnderItsOwnName()
    {
        QTemporaryDir dir;
        const QString opened = dir.filePath(QStringLiteral("opened.txt"));
        const QString other = dir.filePath(QStringLiteral("other-name.txt"));
        QVERIFY(writeFile(opened, OldText));
        QCOMPARE(::link(QFile::encodeName(opened).constData(), QFile::encodeName(other).constData()), 0);
        EditedViewer viewer(dir.path(), QStringLiteral("opened.txt"));
        viewer.form().Command6_Click();
        QCOMPARE(viewer.program.t.boxes.prompts(), QStringList{});
        QCOMPARE(readFile(opened), OldText + Edit.toUtf8());
        QCOMPARE(readFile(other), OldText);
    }

    void fileOfAnotherOwnerKeepsItsOwnerWhenTheSuperuserSaves()
    {
        if (::geteuid() != 0)
            QSKIP("only the superuser can save a file of another owner");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("theirs.txt"));
        QVERIFY(writeFile(path, OldText));
        QVERIFY(giveTo(path, NobodyId, 0640));
        EditedViewer viewer(dir.path(), QStringLiteral("theirs.txt"));
        viewer.form().Command6_Click();
        QCOMPARE(viewer.program.t.boxes.prompts(), QStringList{});
        QCOMPARE(readFile(path), OldText + Edit.toUtf8());
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_uid, NobodyId);
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
    }

    // The ordinary user's faults, each in a child that runs as that user.
    void savesRefusedToAnOrdinaryUser_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("route");
        for (const char *fault : {"read-only file", "read-only folder", "file of another owner"}) {
            for (const char *route : {"button", "close"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(fault), QLatin1String(route))))
                    << QString::fromLatin1(fault) << QString::fromLatin1(route);
        }
    }
    void savesRefusedToAnOrdinaryUser()
    {
        QFETCH(QString, fault);
        QFETCH(QString, route);
        SKIP_WITHOUT_ORDINARY_USER(ordinaryUserMissing_);
        if (::geteuid() != 0 && fault == QLatin1String("file of another owner"))
            QSKIP("making a file of another owner needs the superuser");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("home"));
        const QString path = folder + QStringLiteral("/note.txt");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(path, OldText));
        const uid_t user = ::geteuid() == 0 ? NobodyId : ::geteuid();
        if (::geteuid() == 0)
            QVERIFY(giveTo(dir.path(), 0, 0755));
        QVERIFY(giveTo(folder, user, fault == QLatin1String("read-only folder") ? 0555 : 0755));
        if (fault == QLatin1String("read-only file"))
            QVERIFY(giveTo(path, user, 0444));
        else if (fault == QLatin1String("file of another owner"))
            QVERIFY(giveTo(path, 0, 0666)); // writable by all, so only its owner stands in the way
        else
            QVERIFY(giveTo(path, user, 0644));

        const ChildRun run = runChild(QStringLiteral("save-as-user"), {folder, QStringLiteral("note.txt"), route},
                                      60000, asOrdinaryUser());
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        QStringList prompts{run.fact(QStringLiteral("message"))};
        if (route == QLatin1String("close"))
            prompts.prepend(text::SaveQuestion);
        QCOMPARE(run.fact(QStringLiteral("prompts")), prompts.join(QLatin1Char('|')));
        QCOMPARE(run.fact(QStringLiteral("viewer")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("edit-kept")), QStringLiteral("yes"));
        QVERIFY(run.fact(QStringLiteral("b1")).toInt() > 1);
        QCOMPARE(readFile(path), OldText);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("note.txt")});
        giveTo(folder, 0, 0755);
    }

    // SIGKILL part way through a 100 MB save, at several points: the file on
    // disk is then the old text or the new one, never a mixture or a part.
    void killedDuringABigSave_data()
    {
        QTest::addColumn<qint64>("killAfterBytes");
        QTest::addColumn<QString>("onDisk"); // "old", "new", or "either" when the kill races the rename
        QTest::newRow("before the first byte") << qint64(-1) << "old";
        QTest::newRow("with 1 MB written") << qint64(1024 * 1024) << "old";
        QTest::newRow("with half written") << qint64(BigSize / 2) << "old";
        QTest::newRow("with all written") << qint64(BigSize) << "either";
        QTest::newRow("not killed") << std::numeric_limits<qint64>::max() << "new";
    }
    void killedDuringABigSave()
    {
        QFETCH(qint64, killAfterBytes);
        QFETCH(QString, onDisk);
        QTemporaryDir dir;
        const QString name = QStringLiteral("big.txt");
        const QString path = dir.filePath(name);
        const QByteArray old = bigText('o');
        QVERIFY(writeFile(path, old));

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), childArguments(QStringLiteral("save-big"), {path}));
        QVERIFY(child.waitForStarted());
        while (!child.canReadLine() && child.waitForReadyRead(60000)) {
        }
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready=yes"));
        const qint64 pid = child.processId();
        const qint64 before = bytesWrittenBy(pid);
        qint64 written = 0;
        if (killAfterBytes < 0)
            ::kill(pid_t(pid), SIGKILL);
        QElapsedTimer clock;
        clock.start();
        while (child.state() != QProcess::NotRunning && written < killAfterBytes && clock.elapsed() < 60000) {
            written = std::max(written, bytesWrittenBy(pid) - before);
            if (written >= killAfterBytes)
                ::kill(pid_t(pid), SIGKILL);
            else
                child.waitForFinished(0);
        }
        if (child.state() != QProcess::NotRunning)
            QVERIFY(child.waitForFinished(60000));
        qInfo("%lld bytes written when the child was %s", written,
              child.exitStatus() == QProcess::CrashExit ? "killed" : "let finish");

        const QByteArray after = readFile(path);
        const bool wholeOld = after == old;
        const bool wholeNew = after == bigText('n');
        QVERIFY2(wholeOld || wholeNew, qPrintable(QStringLiteral("%1 bytes, a mixture").arg(after.size())));
        if (onDisk == QLatin1String("old")) {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QVERIFY(wholeOld);
        }
        if (onDisk == QLatin1String("new")) {
            QVERIFY(wholeNew);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        }
    }
};

int main(int argc, char **argv)
{
    SaveFaultsTest tests;
    return runTestsOrChild(
        argc, argv, tests,
        {{QStringLiteral("save-big"), saveBigInChild}, {QStringLiteral("save-as-user"), saveAsUserInChild}});
}

#include "tst_savefaults.moc"

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a save from the viewer keeps of the file beside its text: its access
// control list and extended attributes, its other names (hard links), also
// when the program is killed in the middle; and where it writes when another
// program has put a link in the file's place since it was loaded.

#include "reliability/child.h"
#include "reliability/fixtures.h"
#include "support/keptcopyfolders.h"
#include "support/program.h"
#include "support/viewer.h"

#include "app/recovery.h"
#include "support/controls.h"
#include "system/filenames.h"
#include "text/safesave.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

using namespace reliability;
using testing::Program;
using testing::writeFile;

namespace {

const QByteArray OldText = "旧的内容\n第二行\n";
const QString Typed = QStringLiteral("新加的字");
const QByteArray Attribute = "user.origin";
const QByteArray AttributeValue = "相机 7";
// The owning group may read, one other user may also write.
const char *const ExtraUserList = "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::---";

struct stat statusOf(const QString &path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// The file's access control list as text, or why it has none.
QString accessListOf(const QString &path)
{
    const acl_t list = ::acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS);
    if (!list)
        return QStringLiteral("<none: %1>").arg(QString::fromLocal8Bit(std::strerror(errno)));
    char *text = ::acl_to_any_text(list, nullptr, ',', 0);
    const QString shown = QString::fromUtf8(text);
    ::acl_free(text);
    ::acl_free(list);
    return shown;
}

QByteArray attributeOf(const QString &path)
{
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), Attribute.constData(), value, sizeof value);
    return size < 0 ? QByteArray("<none>") : QByteArray(value, qsizetype(size));
}

// Gives the file the list and the attribute; why this file system takes
// them not, or "" when it did.
QString giveListAndAttribute(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const acl_t list = ::acl_from_text(ExtraUserList);
    const int listed = list ? ::acl_set_file(native.constData(), ACL_TYPE_ACCESS, list) : -1;
    const int error = errno;
    if (list)
        ::acl_free(list);
    if (listed != 0)
        return QStringLiteral("the file system here takes no access control list: %1")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    if (::setxattr(native.constData(), Attribute.constData(), AttributeValue.constData(), size_t(AttributeValue.size()),
                   0) != 0)
        return QStringLiteral("the file system here takes no user attributes: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// The program with a file of a folder open in the viewer.
struct OpenFile {
    Program program;
    text::TextViewer *viewer = nullptr;

    OpenFile(const QString &folder, const QString &name)
    {
        program.openFolder(folder);
        program.click(name);
        viewer = program.viewer();
    }
    void type() const { testing::typeAtEnd(*viewer, Typed); }
};

// ---- a save into a file with two names, killed half way ----------------

constexpr qsizetype BigSize = 16 * 1024 * 1024;

QByteArray bigText(char letter)
{
    QByteArray line(63, letter);
    line.append('\n');
    return line.repeated(BigSize / line.size());
}

// The child: saves new text into the file, and is killed when half of it
// is written.
int killedHalfWayInChild(const QStringList &arguments)
{
    const QByteArray replacement = bigText('n');
    text::saveFileSafely(arguments.value(0), [&](const text::ByteSink &sink) {
        sink(QByteArrayView(replacement).first(replacement.size() / 2));
        ::raise(SIGKILL);
    });
    return 0;
}

} // namespace

class SaveKeepsTest : public QObject {
    Q_OBJECT

private slots:
    // Each test keeps its copies apart (made here: a child run of this
    // program must see the parent's folders, not make its own).
    void init()
    {
        kept_.emplace();
        QVERIFY(kept_->dir.isValid());
    }
    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kept_.reset();
    }

    void accessListAndAttributesAreKept_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("edited") << true;
        QTest::newRow("unedited") << false;
    }
    void accessListAndAttributesAreKept()
    {
        QFETCH(bool, edited);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(path, OldText));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        if (const QString refused = giveListAndAttribute(path); !refused.isEmpty())
            QSKIP(qPrintable(refused));
        const QString listBefore = accessListOf(path);
        const mode_t modeBefore = statusOf(path).st_mode;

        OpenFile open(dir.path(), QStringLiteral("notes.txt"));
        QVERIFY(open.viewer);
        if (edited)
            open.type();
        open.viewer->saveFile();
        QCOMPARE(open.program.t.boxes.prompts(), QStringList());
        QCOMPARE(readFile(path), edited ? OldText + Typed.toUtf8() : OldText);
        QCOMPARE(accessListOf(path), listBefore);
        QCOMPARE(attributeOf(path), AttributeValue);
        QCOMPARE(statusOf(path).st_mode, modeBefore);
    }

    // A folder that gives every new file a list (a default list) gives none
    // to the file a save writes, which had none: no one may do more than before.
    void folderListGivesTheSavedFileNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("private.txt"));
        QVERIFY(writeFile(path, OldText));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        const acl_t folderList = ::acl_from_text("u::rwx,u:nobody:rwx,g::r-x,m::rwx,o::---");
        QVERIFY(folderList);
        const int given = ::acl_set_file(QFile::encodeName(dir.path()).constData(), ACL_TYPE_DEFAULT, folderList);
        ::acl_free(folderList);
        if (given != 0)
            QSKIP("the file system here takes no default access control list");
        const QString listBefore = accessListOf(path);
        OpenFile open(dir.path(), QStringLiteral("private.txt"));
        QVERIFY(open.viewer);
        open.type();
        open.viewer->saveFile();
        QCOMPARE(readFile(path), OldText + Typed.toUtf8());
        QCOMPARE(accessListOf(path), listBefore);
        QCOMPARE(statusOf(path).st_mode & 07777, mode_t(0600));
    }

    void hardLinksStayOneFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        const QString twin = dir.filePath(QStringLiteral("twin.txt"));
        QVERIFY(writeFile(path, OldText));
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(twin).constData()) == 0);
        OpenFile open(dir.path(), QStringLiteral("notes.txt"));
        QVERIFY(open.viewer);
        open.type();
        open.viewer->saveFile();
        QCOMPARE(open.program.t.boxes.prompts(), QStringList());
        QCOMPARE(readFile(twin), OldText + Typed.toUtf8());
        QCOMPARE(statusOf(twin).st_ino, statusOf(path).st_ino);
        QCOMPARE(open.program.state.textViewer.editCount, 1);
        QCOMPARE(kept_->files(), QStringList());
    }

    // Killed with half the new text written into the file, the save leaves
    // the old text in a copy, which the next start offers.
    void killedSaveIntoALinkedFileLeavesTheOldText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("大文件.txt"));
        const QString twin = dir.filePath(QStringLiteral("twin.txt"));
        const QByteArray old = bigText('o');
        QVERIFY(writeFile(path, old));
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(twin).constData()) == 0);

        const ChildRun run = runChild(QStringLiteral("killed-half-way"), {path});
        QVERIFY(run.finished);
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QVERIFY(readFile(path) != old);
        const QStringList copies = kept_->files();
        QCOMPARE(copies.size(), 2);
        const QString copy = copies.filter(QStringLiteral(".txt")).value(0);
        QVERIFY2(QFileInfo(copy).fileName().startsWith(QLatin1String("before-save-")), qPrintable(copy));
        QVERIFY(readFile(copy) == old);

        Program next;
        next.t.boxes.answer(widgets::mb::Yes);
        app::offerRecoveryCopies(next.t.context);
        QCOMPARE(next.t.boxes.prompts(), QStringList{app::InterruptedSaveQuestionFormat.arg(path, copy, QString())});
        QVERIFY(next.viewerShown());
        QCOMPARE(testing::controls(next.viewer()).textBox.fileName(), copy);
        QCOMPARE(testing::controls(next.viewer()).textBox.textAsSaved().size(), old.size());
    }

    // Another program puts a link to a file elsewhere in the place of the
    // file loaded: the save asks, naming where the text would go, and
    // writes there only on Yes. A file that was a link when loaded is
    // saved through it without a question.
    void linkPutInTheFilesPlace_data()
    {
        QTest::addColumn<bool>("linkFromTheStart");
        QTest::addColumn<int>("answer");
        QTest::newRow("planted, No") << false << int(widgets::mb::No);
        QTest::newRow("planted, Yes") << false << int(widgets::mb::Yes);
        QTest::newRow("a link when loaded") << true << 0;
    }
    void linkPutInTheFilesPlace()
    {
        QFETCH(bool, linkFromTheStart);
        QFETCH(int, answer);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("其他")));
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        const QString elsewhere = dir.filePath(QStringLiteral("其他/别人的.txt"));
        const QByteArray theirs = "别人的文字\n";
        QVERIFY(writeFile(elsewhere, theirs));
        if (linkFromTheStart)
            QVERIFY(QFile::link(elsewhere, path));
        else
            QVERIFY(writeFile(path, OldText));
        OpenFile open(dir.path(), QStringLiteral("notes.txt"));
        QVERIFY(open.viewer);
        open.type();
        if (!linkFromTheStart) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::link(elsewhere, path));
            open.program.t.boxes.answer(answer);
        }
        open.viewer->saveFile();

        const QByteArray typedThere = (linkFromTheStart ? theirs : OldText) + Typed.toUtf8();
        if (linkFromTheStart) {
            QCOMPARE(open.program.t.boxes.prompts(), QStringList());
            QCOMPARE(readFile(elsewhere), typedThere);
            return;
        }
        QCOMPARE(open.program.t.boxes.prompts(), QStringList{text::LeadsElsewhereQuestionFormat.arg(elsewhere)});
        QCOMPARE(open.program.t.boxes.shown[0].buttons, int(widgets::mb::YesNo));
        QVERIFY(S_ISLNK(statusOf(path).st_mode));
        if (answer == widgets::mb::Yes) {
            QCOMPARE(readFile(elsewhere), typedThere);
            QCOMPARE(open.program.state.textViewer.editCount, 1);
        } else {
            QCOMPARE(readFile(elsewhere), theirs);
            QVERIFY(open.program.state.textViewer.editCount > 1);
        }
    }

private:
    std::optional<testing::KeptCopyFolders> kept_;
};

int main(int argc, char **argv)
{
    SaveKeepsTest tests;
    return runTestsOrChild(argc, argv, tests, {{QStringLiteral("killed-half-way"), killedHalfWayInChild}});
}

#include "tst_savekeeps.moc"

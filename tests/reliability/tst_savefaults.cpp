// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saving from the text viewer when the file, its folder, the disk or the
// process fail: the message shows and the text stays in the viewer, counted
// as unsaved; a save killed part way leaves the file wholly the old one or
// wholly the new one. What a failed save leaves on disk is the text
// control's test (tests/text/tst_textcontrol.cpp), over the same faults.

#include "reliability/child.h"
#include "reliability/fixtures.h"
#include "support/program.h"
#include "support/savefaults.h"

#include "formats/picture.h"
#include "support/controls.h"
#include "support/viewer.h"
#include "system/convert.h"
#include "text/safesave.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace reliability;
using testing::Program;
using testing::writeFile;

namespace {

const QByteArray OldText = "旧的内容\n第二行\n";
const QString Edit = QStringLiteral("新加的字");

enum class Route { SaveButton, CloseWithYes };

// A viewer showing a file of a folder, with an edit typed and not saved.
struct EditedViewer {
    Program program;
    QString path;

    EditedViewer(const QString &folder, const QString &name) : path(QDir(folder).filePath(name))
    {
        program.openFolder(folder);
        program.click(name);
        if (text::TextViewer *form = program.viewer())
            testing::typeAtEnd(*form, Edit);
    }
    [[nodiscard]] text::TextViewer &form() const { return *program.viewer(); }

    // Saves the way the route does; the message the failure should show.
    QString saveBy(Route route)
    {
        if (route == Route::SaveButton) {
            form().saveFile();
            return path + text::ReadOnlySuffix;
        }
        program.t.boxes.answer(widgets::mb::Yes);
        form().closeFile();
        return text::SaveFailedOnClose;
    }
};

// Checks what a failed save must leave: the message, and the viewer open
// with the edited text still counted as unsaved.
void expectFailedSave(EditedViewer &viewer, Route route, const QString &message)
{
    QStringList expected{message};
    if (route == Route::CloseWithYes)
        expected.prepend(text::SaveQuestion);
    QCOMPARE(viewer.program.t.boxes.prompts(), expected);
    QVERIFY(viewer.program.viewerShown());
    QVERIFY(testing::controls(viewer.form()).textBox.text().contains(Edit));
    QVERIFY(viewer.program.state.textViewer.editCount > 1);
    if (route == Route::CloseWithYes)
        QCOMPARE(viewer.program.state.textViewer.activeWithoutPrompt, true);
}

// ---- a 100 MB save killed part way --------------------------------------

constexpr qsizetype BigSize = 100 * 1024 * 1024;

QByteArray bigText(char letter)
{
    QByteArray line(63, letter);
    line.append('\n');
    return line.repeated(BigSize / line.size());
}

// Ends this process with SIGKILL at the write that would take a file past
// `bytes`: the kernel refuses that write with SIGXFSZ, whose handler kills
// at once, so that the save stops at exactly that point, whatever the speed
// of the machine. Only the save writes a file in the child.
void killAtFileSize(qint64 bytes)
{
    struct sigaction kill {};
    kill.sa_handler = [](int) { ::raise(SIGKILL); };
    ::sigaction(SIGXFSZ, &kill, nullptr);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The child: saves the big text over the file, killed when the new file
// would pass the bytes given (-1: never).
int saveBigInChild(const QStringList &arguments)
{
    const QByteArray replacement = bigText('n');
    const qint64 killAfterBytes = arguments.value(1).toLongLong();
    if (killAfterBytes >= 0)
        killAtFileSize(killAfterBytes);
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
    report(QStringLiteral("edit-kept"), testing::controls(viewer.form()).textBox.text().contains(Edit));
    report(QStringLiteral("editCount"), qint64(viewer.program.state.textViewer.editCount));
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
        formats::configurePictureLimits();
        ordinaryUserMissing_ = ordinaryUserUnavailable();
    }

    // Each fault, by each road that saves.
    void failedSaveIsToldAndKeepsTheEdit_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("route");
        for (const auto &[name, fault] : testing::saveFaults()) {
            QTest::addRow("%s, save button", name) << int(fault) << int(Route::SaveButton);
            QTest::addRow("%s, closing with Yes", name) << int(fault) << int(Route::CloseWithYes);
        }
    }
    void failedSaveIsToldAndKeepsTheEdit()
    {
        QFETCH(int, fault);
        QFETCH(int, route);
        QTemporaryDir dir;
        testing::SaveFaultSetting setting(testing::SaveFault(fault), dir.path());
        if (!setting.unavailable().isEmpty())
            QSKIP(qPrintable(setting.unavailable()));
        const QString path = setting.folder() + QStringLiteral("/note.txt");
        QVERIFY(writeFile(path, setting.fileBytes()));
        setting.fileWritten(path);
        EditedViewer viewer(setting.folder(), QStringLiteral("note.txt"));
        QVERIFY(viewer.program.viewer());
        setting.arm();
        const QString message = viewer.saveBy(Route(route));
        setting.disarm();
        expectFailedSave(viewer, Route(route), message);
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
                                      ChildWatchdogMs, asOrdinaryUser());
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        QStringList prompts{run.fact(QStringLiteral("message"))};
        if (route == QLatin1String("close"))
            prompts.prepend(text::SaveQuestion);
        QCOMPARE(run.fact(QStringLiteral("prompts")), prompts.join(QLatin1Char('|')));
        QCOMPARE(run.fact(QStringLiteral("viewer")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("edit-kept")), QStringLiteral("yes"));
        QVERIFY(run.fact(QStringLiteral("editCount")).toInt() > 1);
        QCOMPARE(readFile(path), OldText);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("note.txt")});
        giveTo(folder, 0, 0755);
    }

    // SIGKILL part way through a 100 MB save, at several points: the file on
    // disk is then the old text or the new one, never a mixture or a part.
    void killedDuringABigSave_data()
    {
        QTest::addColumn<qint64>("killAfterBytes");
        QTest::addColumn<QString>("onDisk");
        QTest::newRow("before the first byte") << qint64(0) << "old";
        QTest::newRow("with 1 MB written") << qint64(1024 * 1024) << "old";
        QTest::newRow("with half written") << qint64(BigSize / 2) << "old";
        QTest::newRow("with all but the last byte written") << qint64(BigSize - 1) << "old";
        QTest::newRow("not killed") << qint64(-1) << "new";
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

        const ChildRun run = runChild(QStringLiteral("save-big"), {path, QString::number(killAfterBytes)});
        QVERIFY(run.finished);
        QCOMPARE(run.fact(QStringLiteral("ready")), QStringLiteral("yes"));
        const QByteArray after = readFile(path);
        if (onDisk == QLatin1String("old")) {
            QCOMPARE(run.exitStatus, QProcess::CrashExit);
            QCOMPARE(run.exitCode, SIGKILL);
            QCOMPARE(run.fact(QStringLiteral("saved")), QString());
            QVERIFY2(after == old, qPrintable(QStringLiteral("%1 bytes, not the old text").arg(after.size())));
        } else {
            QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
            QCOMPARE(run.fact(QStringLiteral("saved")), QStringLiteral("yes"));
            QVERIFY2(after == bigText('n'), qPrintable(QStringLiteral("%1 bytes, not the new text").arg(after.size())));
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

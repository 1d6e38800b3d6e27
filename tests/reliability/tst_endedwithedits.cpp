// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A program with unsaved edits in the viewer ended from outside by a signal
// (kill, the terminal closing, the session ending): the process really ends,
// by that signal, and leaves the whole text it showed in a recovery copy.

#include "reliability/child.h"
#include "reliability/fixtures.h"
#include "support/program.h"

#include "app/ending.h"
#include "app/recovery.h"
#include "support/controls.h"
#include "support/keptcopyfolders.h"
#include "support/typing.h"
#include "system/filenames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/stat.h>

using namespace reliability;
using testing::Program;
using testing::writeFile;

namespace {

const QString Typed = QStringLiteral("刚打的字");
const QByteArray Small = "第一行\n第二行\n";
constexpr int EndWatchdogMs = testing::hangLimitMs(120000);

// More than the viewer shows at once, and far more than it adds in the
// moment between the child's last report and the signal.
QByteArray bigText()
{
    QByteArray text;
    for (int line = 0; line < 600000; ++line)
        text += "第" + QByteArray::number(line) + "行 滚滚长江东逝水,浪花淘尽英雄\n";
    return text;
}

// The child: opens the file in the viewer as a click does, types, and waits
// in the way the scenario names, with the signal handling of the program.
//   idle      the event loop runs
//   asking    the save question of closing is up (a modal wait)
//   arriving  typed at the start while the rest of a big file comes in
//   busy      the user-interface thread never gets back to its loop
//   unedited  nothing typed
int editedInChild(const QStringList &arguments)
{
    Program program;
    app::ProgramEnding ending(program.t.context);
    const QString mode = arguments.value(2);
    program.t.boxes.answer(widgets::mb::Yes); // the large-file question
    program.openFolder(arguments.value(0));
    program.click(arguments.value(1));
    text::TextViewer *viewer = program.viewer();
    if (!viewer)
        return 4;
    if (mode == QLatin1String("arriving")) {
        testing::typeAt(testing::controls(viewer).textBox, 0, Typed);
        report(QStringLiteral("loading"), testing::controls(viewer).textBox.loading());
    } else if (mode != QLatin1String("unedited")) {
        testing::typeAt(testing::controls(viewer).textBox, int(testing::controls(viewer).textBox.text().size()), Typed);
    }
    if (mode == QLatin1String("asking")) {
        program.t.boxes.whileShown = [](const testing::ScriptedMessageBoxes::Shown &shown) {
            report(QStringLiteral("asking"), shown.prompt);
            report(QStringLiteral("ready"), true);
            QEventLoop modal;
            modal.exec();
        };
        viewer->closeFile();
        return 5;
    }
    report(QStringLiteral("ready"), true);
    if (mode == QLatin1String("busy")) {
        QThread::sleep(60);
        return 6;
    }
    return QApplication::exec();
}

// The child: a start that offers the copies it finds, answering each as told.
int offerInChild(const QStringList &arguments)
{
    Program program;
    for (const QString &answer : arguments)
        program.t.boxes.answer(answer.toInt());
    app::offerRecoveryCopies(program.t.context);
    // On one line: the prompts have line breaks.
    report(QStringLiteral("prompts"),
           QString::fromLatin1(program.t.boxes.prompts().join(QLatin1Char('|')).toUtf8().toPercentEncoding()));
    report(QStringLiteral("viewer"), program.viewerShown());
    return 0;
}

struct EndedChild {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QMap<QString, QString> facts;
    QByteArray errors;
};

// Starts the child with its own state folder, sends the signals once it is
// ready (each after the pause before it), and waits for its end.
EndedChild endChild(const QString &stateHome, const QStringList &arguments, const QList<int> &signalNumbers,
                    const QList<int> &pausesMs = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), childArguments(QStringLiteral("edited"), arguments));
    EndedChild result;
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("ready=yes\n") && child.state() != QProcess::NotRunning &&
           clock.elapsed() < EndWatchdogMs) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    for (int i = 0; i < signalNumbers.size() && child.state() == QProcess::Running; ++i) {
        if (const int pause = pausesMs.value(i); pause > 0 && child.waitForFinished(pause))
            break;
        ::kill(pid_t(child.processId()), signalNumbers[i]);
    }
    result.ended = child.state() == QProcess::NotRunning || child.waitForFinished(EndWatchdogMs);
    if (!result.ended) {
        child.kill();
        child.waitForFinished();
    }
    output += child.readAllStandardOutput();
    result.status = child.exitStatus();
    result.code = child.exitCode();
    result.facts = factsIn(output);
    result.errors = child.readAllStandardError();
    return result;
}

QStringList copiesIn(const QString &stateHome)
{
    return QDir(stateHome + QStringLiteral("/veskarin")).entryList({QStringLiteral("*.txt")}, QDir::Files);
}

QString promptsOf(const ChildRun &run)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(run.fact(QStringLiteral("prompts")).toLatin1()));
}

QStringList copiesIn(const testing::KeptCopyFolders &kept)
{
    return kept.files().filter(QRegularExpression(QStringLiteral("\\.txt$")));
}

} // namespace

class EndedWithEditsTest : public QObject {
    Q_OBJECT

private slots:
    void textIsKept_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<int>>("signalNumbers");
        QTest::addColumn<bool>("big");
        QTest::newRow("SIGTERM") << "idle" << QList<int>{SIGTERM} << false;
        QTest::newRow("SIGHUP") << "idle" << QList<int>{SIGHUP} << false;
        QTest::newRow("SIGTERM and SIGHUP together, as a session ends")
            << "idle" << QList<int>{SIGTERM, SIGHUP} << false;
        QTest::newRow("SIGTERM twice") << "idle" << QList<int>{SIGTERM, SIGTERM} << false;
        QTest::newRow("SIGTERM while the save question is up") << "asking" << QList<int>{SIGTERM} << false;
        QTest::newRow("SIGTERM while a big text arrives") << "arriving" << QList<int>{SIGTERM} << true;
    }
    void textIsKept()
    {
        QFETCH(QString, mode);
        QFETCH(QList<int>, signalNumbers);
        QFETCH(bool, big);
        QTemporaryDir dir;
        const QString name = QStringLiteral("笔记.txt");
        const QByteArray original = big ? bigText() : Small;
        QVERIFY(writeFile(dir.filePath(name), original));
        const QString stateHome = dir.filePath(QStringLiteral("state"));

        const EndedChild child = endChild(stateHome, {dir.path(), name, mode}, signalNumbers);
        QVERIFY2(child.ended, "the child did not end");
        QVERIFY2(child.status == QProcess::CrashExit, child.errors.right(2000).constData());
        // Signals sent together arrive in the order of their numbers.
        QVERIFY(signalNumbers.contains(child.code));
        if (mode == QLatin1String("asking"))
            QCOMPARE(child.facts.value(QStringLiteral("asking")), text::SaveQuestion);
        if (big)
            QCOMPARE(child.facts.value(QStringLiteral("loading")), QStringLiteral("yes"));

        const QStringList copies = copiesIn(stateHome);
        QCOMPARE(copies.size(), 1);
        const QString copy = stateHome + QStringLiteral("/veskarin/") + copies[0];
        const QByteArray expected = big ? Typed.toUtf8() + original : original + Typed.toUtf8();
        const QByteArray kept = readFile(copy);
        QVERIFY2(kept == expected,
                 qPrintable(QStringLiteral("%1 bytes kept, %2 expected").arg(kept.size()).arg(expected.size())));
        const QByteArray info = readFile(copy.chopped(4) + QStringLiteral(".info"));
        QVERIFY(info.contains("\nfile=" + dir.filePath(name).toUtf8() + '\n'));
        QCOMPARE(readFile(dir.filePath(name)), original);
    }

    void uneditedTextEndsWithoutCopy()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt")), Small));
        const QString stateHome = dir.filePath(QStringLiteral("state"));
        const EndedChild child =
            endChild(stateHome, {dir.path(), QStringLiteral("a.txt"), QStringLiteral("unedited")}, {SIGTERM});
        QVERIFY(child.ended);
        QCOMPARE(child.status, QProcess::CrashExit);
        QCOMPARE(child.code, SIGTERM);
        QVERIFY(!QFileInfo::exists(stateHome + QStringLiteral("/veskarin")));
    }

    // With the state folder impossible to write, the text is kept in the
    // next place that takes it, and the next start says where it is.
    void textIsKeptElsewhereWhenTheStateFolderCannotBeWritten_data()
    {
        QTest::addColumn<bool>("cacheBlocked");
        QTest::newRow("in the cache folder") << false;
        QTest::newRow("in the runtime folder") << true;
    }
    void textIsKeptElsewhereWhenTheStateFolderCannotBeWritten()
    {
        QFETCH(bool, cacheBlocked);
        const testing::KeptCopyFolders kept;
        QVERIFY(testing::KeptCopyFolders::block(kept.stateHome));
        if (cacheBlocked)
            QVERIFY(testing::KeptCopyFolders::block(kept.cacheHome));
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt")), Small));
        const EndedChild child =
            endChild(kept.stateHome, {dir.path(), QStringLiteral("a.txt"), QStringLiteral("idle")}, {SIGTERM});
        QVERIFY(child.ended);
        QCOMPARE(child.code, SIGTERM);
        const QStringList copies = copiesIn(kept);
        QCOMPARE(copies.size(), 1);
        const QString copy = copies[0];
        QCOMPARE(QFileInfo(copy).path(), cacheBlocked ? kept.runtimeFolder() : kept.cacheFolder());
        QCOMPARE(readFile(copy), Small + Typed.toUtf8());
        QVERIFY2(child.errors.contains(copy.toUtf8()), child.errors.constData());

        const ChildRun next = runChild(QStringLiteral("offer"), {QString::number(widgets::mb::Cancel)});
        QVERIFY(next.ranToTheEnd());
        QCOMPARE(promptsOf(next), app::RecoveredQuestionFormat.arg(
                                      copy, app::RecoveredOriginalFormat.arg(dir.filePath(QStringLiteral("a.txt"))) +
                                                app::KeptElsewhereFormat.arg(kept.recoveryFolder())));
    }

    // A copy whose description is a named pipe: the start offers the text,
    // never waits on the pipe, and says that the answer could not be kept.
    void pipeForADescriptionHoldsNothingUp_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("no") << int(widgets::mb::No) << false;
        QTest::newRow("yes") << int(widgets::mb::Yes) << true;
    }
    void pipeForADescriptionHoldsNothingUp()
    {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        const testing::KeptCopyFolders kept;
        QVERIFY(QDir().mkpath(kept.recoveryFolder()));
        const QString copy = kept.recoveryFolder() + QStringLiteral("/unsaved-20240501-101010-7.txt");
        const QString info = kept.recoveryFolder() + QStringLiteral("/unsaved-20240501-101010-7.info");
        QVERIFY(writeFile(copy, Small));
        QVERIFY(::mkfifo(QFile::encodeName(info).constData(), 0600) == 0);

        const ChildRun run = runChild(QStringLiteral("offer"), {QString::number(answer)});
        QVERIFY2(run.ranToTheEnd(), "the start waited on the pipe");
        const QStringList prompts{app::RecoveredQuestionFormat.arg(copy, QString()),
                                  app::AnswerNotRecordedFormat.arg(info)};
        QCOMPARE(promptsOf(run), prompts.join(QLatin1Char('|')));
        QCOMPARE(run.fact(QStringLiteral("viewer")), QString::fromLatin1(opened ? "yes" : "no"));
        QCOMPARE(readFile(copy), Small);
    }

    // A program that never gets back to its event loop cannot keep anything;
    // a signal sent again after some seconds still ends it, as it would
    // without the handling.
    void hungProgramEndsAtTheSecondSignal()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt")), Small));
        const QString stateHome = dir.filePath(QStringLiteral("state"));
        const EndedChild child = endChild(stateHome, {dir.path(), QStringLiteral("a.txt"), QStringLiteral("busy")},
                                          {SIGTERM, SIGTERM}, {0, 6000});
        QVERIFY(child.ended);
        // Ended by the signal, not by the child's own return after its sleep.
        QCOMPARE(child.status, QProcess::CrashExit);
        QCOMPARE(child.code, SIGTERM);
        QVERIFY(copiesIn(stateHome).isEmpty());
    }
};

int main(int argc, char **argv)
{
    EndedWithEditsTest tests;
    return runTestsOrChild(argc, argv, tests,
                           {{QStringLiteral("edited"), editedInChild}, {QStringLiteral("offer"), offerInChild}});
}

#include "tst_endedwithedits.moc"

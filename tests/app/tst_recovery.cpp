// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's unsaved text when the program is ended from outside: kept as
// a recovery copy on a signal, settled as closing settles it when the session
// ends, and offered again at the next start.

#include "app/ending.h"
#include "app/mainwindow.h"
#include "app/recovery.h"
#include "support/controls.h"
#include "support/encodings.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/typing.h"
#include "system/filenames.h"
#include "text/textviewer.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <csignal>

namespace mb = widgets::mb;
using state::WindowId;
using testing::readAll;
using testing::typeAt;
using testing::writeFile;

namespace {

// The edit that the tests type. It lies outside ASCII, so a copy written in another encoding than
// UTF-8 fails the byte comparisons.
const QString Typed = QStringLiteral("新写的一句");

// Points XDG_STATE_HOME (and HOME) where the test says, for its lifetime.
class Environment {
public:
    // The old values are read in the initializer list, before the body overwrites them.
    Environment(const QByteArray &stateHome, const QByteArray &home, bool stateHomeSet = true)
        : oldState_(qgetenv("XDG_STATE_HOME")), oldHome_(qgetenv("HOME")),
          hadState_(qEnvironmentVariableIsSet("XDG_STATE_HOME"))
    {
        if (stateHomeSet)
            qputenv("XDG_STATE_HOME", stateHome);
        else
            qunsetenv("XDG_STATE_HOME");
        qputenv("HOME", home);
    }
    // A variable that was unset is unset again, since leaving it empty would be a different state
    // for the tests that follow.
    ~Environment()
    {
        if (hadState_)
            qputenv("XDG_STATE_HOME", oldState_);
        else
            qunsetenv("XDG_STATE_HOME");
        qputenv("HOME", oldHome_);
    }
    // A copy would put the old values back a second time, possibly while another object still
    // relies on its own.
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    QByteArray oldState_;
    QByteArray oldHome_;
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    bool hadState_;
};

// A fresh state folder inside a temporary folder, two levels that do not exist yet.
struct StateHome {
    // The order of the members matters: home is made from dir, and environment from both.
    // Destruction runs backwards, so the variables are restored before the temporary folder is
    // removed.
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("state/home"));
    // HOME points into the temporary folder as well, so a fallback to the home folder would also
    // stay inside it.
    Environment environment{sys::encodeFileName(home), QFile::encodeName(dir.path())};
    QString folder = home + QStringLiteral("/veskarin");

    // Hidden entries are listed too, so a leftover with a dot name changes the count.
    [[nodiscard]] QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // A folder that does not exist gives an empty list, which lets tests count copies without
    // checking first whether the folder was made.
    [[nodiscard]] QStringList texts() const
    {
        return QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }
};

// The mask drops the file type and leaves the permission bits. A failed stat gives 0, which
// differs from the 0700 and 0600 the tests expect, so an absent file fails the comparison.
mode_t modeOf(const QString &path)
{
    struct stat status {};
    if (::stat(sys::encodeFileName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// The description stands beside its text under the same base name: the four characters of .txt are
// cut off and .info is put in their place.
QString infoOf(const QString &textPath)
{
    return QString::fromUtf8(readAll(textPath.chopped(4) + QStringLiteral(".info")));
}

// The program with its main window, and the viewer showing a file as a
// click in the file list shows it.
struct Session {
    // Declared first because context refers into it and form is fetched through that context.
    testing::TestContext t;
    state::Context &context = t.context;
    // The main window is fetched as soon as a session is built, but it is not shown here. Tests
    // that need it on screen call show() themselves.
    app::MainWindow &form = *context.registry.ensureAs<app::MainWindow>(WindowId::MainWindow);

    // Null as long as the registry holds no viewer, which is how a test tells that nothing was
    // opened.
    [[nodiscard]] text::TextViewer *viewer() const
    {
        return context.registry.existingAs<text::TextViewer>(WindowId::TextViewer);
    }

    // The path travels through the shared state, because loadClickedFile takes no argument. It has
    // to be set before the load, or the viewer would read whatever path was left there.
    text::TextViewer &show(const QString &path)
    {
        context.state.mainWindow.clickedPath = path;
        context.registry.ensureAs<text::TextViewer>(WindowId::TextViewer)->loadClickedFile();
        context.registry.showModeless(WindowId::TextViewer);
        return *viewer();
    }
    // Types at the end of the text as it stands after loading. For the default document that is
    // position 3, behind two characters and the line break, so the typed words form a new last
    // line.
    text::TextViewer &showEdited(const QString &path)
    {
        text::TextViewer &shown = show(path);
        typeAt(testing::controls(shown).textBox, int(testing::controls(shown).textBox.text().size()), Typed);
        return shown;
    }
};

// A file in a folder of its own, a fresh state folder, and the program.
struct Document {
    // Stands before session so that the environment is redirected before any part of the program
    // is built, and is put back only after the program is gone.
    StateHome state;
    QTemporaryDir dir;
    QString path;
    Session session;

    explicit Document(const QByteArray &bytes = QByteArray("一行\n"), const QString &name = QStringLiteral("a.txt"))
        : path(dir.filePath(name))
    {
        // qFatal stops the whole run. A QVERIFY here would merely leave the constructor and let
        // the test go on without its file.
        if (!writeFile(path, bytes))
            qFatal("cannot write the document");
    }
    // Gives a path only when there is exactly one copy. None or two give an empty string, so a
    // duplicate fails a test just as a lost copy does.
    [[nodiscard]] QString keptText() const
    {
        const QStringList texts = state.texts();
        return texts.size() == 1 ? state.folder + QLatin1Char('/') + texts[0] : QString();
    }
};

struct Ended {
    // Stays 0 until an end by signal is recorded, so a test can wait for it to change.
    int signalNumber = 0;
    QList<int> signalNumbers; // every one, in order
    int quits = 0;
    // Both functions hold a pointer to this object. It must therefore stay where it is and outlive
    // the ProgramEnding that receives them.
    app::ProgramEnding::Ways ways()
    {
        return {[this](int number) {
                    signalNumber = number;
                    signalNumbers.append(number);
                },
                [this] { ++quits; }};
    }
};

// sendEvent delivers at once, without waiting for the event loop, so the counters can be compared
// on the next line. It does not take ownership, which is why the event may live on the stack.
void sendQuit()
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
}

// The document edited in the viewer, and the program's watch on what ends it
// from outside; the ends are recorded instead of ending the test.
struct EditedDocument : Document {
    // The base class is complete by now: the file is written and the session stands, so the edit
    // can be made while the members are initialized.
    text::TextViewer &viewer = session.showEdited(path);
    Ended ended;
    // Declared after ended, whose functions it holds, and so destroyed before it.
    app::ProgramEnding ending{session.context, ended.ways()};

    EditedDocument() { ending.watchSession(*qApp); }
};

} // namespace

// The groups follow a copy through its life: where it is put, what it holds, how the next start
// offers it, and which ends of the program produce it. Tests that write copies first point the
// state folder at a temporary place, so one test's copies are not offered in another. Message
// boxes are scripted: answers are queued before the call that asks, and the prompts are compared
// afterwards. A second Session in a test stands for the next start and shares only what is on
// disk.
class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and each row. It carries out pending deleteLater calls, which
    // otherwise wait for an event loop, so closed windows do not live on into the next test.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // ---- where the copies go ------------------------------------------

    void folderFollowsTheStateHome_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("set") << true << QByteArray("/srv/state") << "/srv/state/veskarin";
        // The slash is not doubled: the result is the same as in the row above.
        QTest::newRow("with a final slash") << true << QByteArray("/srv/state/") << "/srv/state/veskarin";
        QTest::newRow("unset") << false << QByteArray() << "/home/lin/.local/state/veskarin";
        // A variable that is set but empty counts as unset, so the folder below HOME is used.
        QTest::newRow("empty") << true << QByteArray() << "/home/lin/.local/state/veskarin";
        QTest::newRow("relative, so invalid") << true << QByteArray("state") << "/home/lin/.local/state/veskarin";
    }
    void folderFollowsTheStateHome()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, folder);
        // Restored when the row ends, also when a comparison fails. Only the path is compared, so
        // the folders named in the rows need not exist.
        const Environment environment(stateHome, "/home/lin", set);
        QCOMPARE(app::recoveryFolder(), folder);
    }

    // ---- what a copy holds --------------------------------------------

    void copyHoldsTheTextInUtf8WithItsOwnBreaks()
    {
        // Neither the encoding nor the CRLF breaks are those of a plain UTF-8 text, so the copy
        // has to change the one and keep the other.
        const QByteArray original = testing::encodedAs("GB18030", QStringLiteral("第一行\r\n第二行\r\n"));
        Document document(original, QStringLiteral("笔记.txt"));
        const StateHome &state = document.state;
        const QString &path = document.path;
        document.session.showEdited(path);

        // The reason is passed as plain text and comes back below in the ended-by line; no signal
        // is sent here.
        const std::optional<QString> kept = app::keepUnsavedText(document.session.context, QStringLiteral("SIGTERM"));
        QVERIFY(kept);
        QCOMPARE(QFileInfo(*kept).path(), state.folder);
        QCOMPARE(readAll(*kept), QStringLiteral("第一行\r\n第二行\r\n新写的一句").toUtf8());
        const QString info = infoOf(*kept);
        // The line breaks on both sides make this a match of a whole line, so a path with
        // something added to it would fail.
        QVERIFY2(info.contains(QStringLiteral("\nfile=") + path + QStringLiteral("\n")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("\nencoding=GBK\nbyte-order-mark=no\nended-by=SIGTERM\n")),
                 qPrintable(info));
        // Keeping a copy is not saving: the file on disk still has its old bytes.
        QCOMPARE(readAll(path), original);
        // Private: the folders made on the way and both files.
        QCOMPARE(modeOf(state.home), mode_t(0700));
        QCOMPARE(modeOf(state.folder), mode_t(0700));
        QCOMPARE(modeOf(*kept), mode_t(0600));
        QCOMPARE(modeOf(kept->chopped(4) + QStringLiteral(".info")), mode_t(0600));
        // The text and its description, and nothing else. A temporary file left from the writing
        // would be a third.
        QCOMPARE(state.files().size(), 2);
    }

    void bytesOfNoEncodingStayTheirBytes()
    {
        // UTF-8 with bytes that no encoding reads, shown as stand-ins.
        const QByteArray stray(
            "\xFF\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\n\xC3\x28\xC0\xAF\xE4\xB8\xAD\xE6\x96\x87\x81");
        Document document(stray);
        text::TextViewer &viewer = document.session.showEdited(document.path);
        // Makes sure the text was read as UTF-8 despite the stray bytes; under another encoding
        // the comparison below would test something else.
        QCOMPARE(testing::controls(viewer).textBox.encoding(), (text::TextEncoding{"UTF-8", false, true}));
        const std::optional<QString> kept = app::keepUnsavedText(document.session.context, QStringLiteral("SIGHUP"));
        QVERIFY(kept);
        // The stray bytes come back unchanged in front of the typed text. Writing out the
        // characters that stand in for them on screen would give other bytes.
        QCOMPARE(readAll(*kept), stray + Typed.toUtf8());
    }

    void nothingIsKeptWithoutUnsavedEdits_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::newRow("no viewer") << "none";
        QTest::newRow("a text as loaded") << "loaded";
        QTest::newRow("edits saved") << "saved";
        QTest::newRow("closed after declining to save") << "closed";
    }
    void nothingIsKeptWithoutUnsavedEdits()
    {
        QFETCH(QString, viewer);
        Document document;
        Session &session = document.session;
        const QString &path = document.path;
        // The row "none" matches no branch, so the program is left without a viewer.
        if (viewer == QLatin1String("loaded"))
            session.show(path);
        // The text was edited here too, but saving settles the edit, and nothing is left to keep.
        if (viewer == QLatin1String("saved"))
            session.showEdited(path).saveFile();
        if (viewer == QLatin1String("closed")) {
            // Queued before closeFile, which asks about the unsaved text while it runs.
            session.t.boxes.answer(mb::No);
            session.showEdited(path).closeFile();
            // Not deleted yet: that waits for the event loop.
            QVERIFY(session.viewer());
        }
        // The closed viewer still exists and still had an edit that was never saved. Its being
        // there must not be taken for unsaved text.
        QCOMPARE(app::keepUnsavedText(session.context, QStringLiteral("SIGTERM")), std::optional<QString>());
        // Not even the folder is made when there is nothing to put into it.
        QVERIFY(!QFileInfo::exists(document.state.folder));
    }

    // The writes follow each other so quickly that they will usually share a second, so a time in
    // the name is not enough to keep them apart.
    void copiesNeverOverwriteEachOther()
    {
        StateHome state;
        QStringList kept;
        for (const char *text : {"一", "二", "三"})
            kept << app::writeRecoveryCopy(QString::fromUtf8(text), QString(), {}, QStringLiteral("SIGTERM"));
        QCOMPARE(state.texts().size(), 3);
        // Reading through the returned paths shows that each path belongs to its own text, which
        // the count of three alone would not.
        QCOMPARE(readAll(kept[0]), QByteArray("一"));
        QCOMPARE(readAll(kept[1]), QByteArray("二"));
        QCOMPARE(readAll(kept[2]), QByteArray("三"));
    }

    void originalPathSurvivesItsDescription_data()
    {
        // The paths are given as bytes, since one row is not valid UTF-8 and the round trip has to
        // be compared byte for byte.
        QTest::addColumn<QByteArray>("native");
        QTest::newRow("Chinese") << QByteArray("/home/lin/文档/笔记.txt");
        QTest::newRow("line break in the name") << QByteArray("/tmp/two\nlines.txt");
        // The name holds the three characters %25. If the description used percent escapes without
        // escaping the percent sign itself, reading it back would give 100%.txt.
        QTest::newRow("percent sign") << QByteArray("/tmp/100%25.txt");
        QTest::newRow("GBK bytes, no UTF-8") << QByteArray("/tmp/\xb1\xca\xbc\xc7.txt");
        // A text without a file has an empty path, which must come back empty.
        QTest::newRow("no file") << QByteArray();
    }
    void originalPathSurvivesItsDescription()
    {
        QFETCH(QByteArray, native);
        StateHome state;
        const QString original = sys::decodeFileName(native);
        app::writeRecoveryCopy(QStringLiteral("文字"), original, {"GB18030", false, false}, QStringLiteral("SIGTERM"));
        // Reads the copy back from the folder, so the path has been through writing and parsing by
        // the time it is compared.
        const std::vector<app::RecoveryCopy> copies = app::unsettledRecoveryCopies();
        QCOMPARE(copies.size(), std::size_t(1));
        QCOMPARE(sys::encodeFileName(copies[0].originalPath), native);
        QCOMPARE(copies[0].encoding, QByteArray("GB18030"));
        QCOMPARE(infoOf(copies[0].textPath).count(QLatin1Char('\n')), 6);
    }

    // A large text shows its first lines at once and the rest in pieces:
    // the copy holds all of it, with what was typed while it arrived.
    void wholeTextOfAFileStillArriving()
    {
        // 200000 lines are enough for the viewer to be still loading when the test types.
        QByteArray content;
        for (int line = 0; line < 200000; ++line)
            content += "第" + QByteArray::number(line) + "行 天下大势,分久必合,合久必分\n";
        Document document(content);
        Session &session = document.session;
        text::TextViewer &viewer = session.show(document.path);
        // A check on the test itself: with the text complete, the rest would prove nothing about a
        // partial one.
        QVERIFY(testing::controls(viewer).textBox.loading());
        // Typed at the very start, so the pieces still to come have to be joined behind an edit
        // already made.
        typeAt(testing::controls(viewer).textBox, 0, Typed);
        QVERIFY(testing::controls(viewer).textBox.loading());

        // The test does not wait for the loading to end, so the call has to account for the part
        // that has not arrived.
        const std::optional<QString> kept = app::keepUnsavedText(session.context, QStringLiteral("SIGTERM"));
        QVERIFY(kept);
        QVERIFY(readAll(*kept) == Typed.toUtf8() + content);
    }

    // ---- the offer at the next start ----------------------------------

    void offerAtStart_data()
    {
        // The three rows separate two effects: Yes and No both settle the copy, and only Yes opens
        // it. Cancel does neither.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("yes opens it") << mb::Yes << true << false;
        QTest::newRow("no leaves it and asks no more") << mb::No << false << false;
        QTest::newRow("cancel asks at the next start") << mb::Cancel << false << true;
    }
    void offerAtStart()
    {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        QFETCH(bool, askedAgain);
        StateHome state;
        // The angle brackets have to appear in the question as they are in the name, so the prompt
        // below repeats them unchanged.
        const QString original = QStringLiteral("/home/lin/文档/<b>笔记</b>.txt");
        const QString kept = app::writeRecoveryCopy(QStringLiteral("留下的文字\n第二行"), original,
                                                    {"GB18030", false, false}, QStringLiteral("SIGTERM"));
        {
            // The block ends the first program before the second starts, so the second can know
            // the answer only from the disk.
            Session session;
            session.t.boxes.answer(answer);
            app::offerRecoveryCopies(session.context);
            QCOMPARE(session.t.boxes.prompts(),
                     QStringList{QStringLiteral("上次未保存的文字已保存在 ") + kept +
                                 QStringLiteral("\n\r原文件: /home/lin/文档/<b>笔记</b>.txt\n\r是否打开?\n\r"
                                                "(否:不再提醒,文件仍然保留;取消:下次启动时再问)")});
            QCOMPARE(session.t.boxes.shown[0].buttons, mb::YesNoCancel);
            text::TextViewer *viewer = session.viewer();
            // A viewer that was never made counts as not opened, the same as one that is hidden.
            QCOMPARE(viewer && viewer->isVisible(), opened);
            if (opened) {
                QCOMPARE(viewer->windowTitle(), kept);
                QCOMPARE(testing::controls(viewer).textBox.text(), QStringLiteral("留下的文字\n第二行"));
                // The count is 1 although nothing was typed: the recovered text starts out as an
                // edited one.
                QCOMPARE(session.context.state.textViewer.editCount, 1);
            }
        }
        // Whatever the answer, the text stays where the message said.
        QCOMPARE(readAll(kept), QStringLiteral("留下的文字\n第二行").toUtf8());
        Session next;
        app::offerRecoveryCopies(next.context);
        // Only Cancel leaves the copy unsettled, so only that row expects a box here.
        QCOMPARE(next.t.boxes.shown.size(), askedAgain ? 1 : 0);
    }

    // Names that are GBK bytes (made on Chinese Windows) show as the lists
    // show them, in the original's path and in the copy's folder.
    void questionShowsNamesAsTheListsDo()
    {
        // This test sets the environment itself instead of using StateHome, because the state
        // folder needs a name made of GBK bytes.
        const testing::ByteNamedTempDir named;
        const QString path = named.dir.path();
        // "文档" in GBK, and "/tmp/中文名.txt" in GBK.
        const QByteArray stateHome = QFile::encodeName(path) + "/\xce\xc4\xb5\xb5";
        const Environment environment(stateHome, QFile::encodeName(path));
        const QString original = sys::decodeFileName("/tmp/\xd6\xd0\xce\xc4\xc3\xfb.txt");
        const QString kept = app::writeRecoveryCopy(QStringLiteral("文字"), original, {"GB18030", false, false},
                                                    QStringLiteral("SIGTERM"));
        // The returned path keeps the folder name in its decoded byte form, which still leads to
        // the file. The readable form is for the question alone.
        QVERIFY(kept.startsWith(sys::decodeFileName(stateHome)));
        Session session;
        session.t.boxes.answer(mb::Cancel);
        app::offerRecoveryCopies(session.context);
        // Built from the readable folder name, with only the file name taken from the copy.
        // Passing the path on as it is would not match.
        const QString shownCopy = path + QStringLiteral("/文档/veskarin/") + QFileInfo(kept).fileName();
        QCOMPARE(session.t.boxes.prompts(),
                 QStringList{app::RecoveredQuestionFormat.arg(
                     shownCopy, app::RecoveredOriginalFormat.arg(QStringLiteral("/tmp/中文名.txt")))});
    }

    // An answer that cannot be written down is said, since the question
    // will come again.
    void answerThatCannotBeRecordedIsSaid()
    {
        StateHome state;
        const QString kept = app::writeRecoveryCopy(QStringLiteral("文字"), QString(), {}, QStringLiteral("SIGTERM"));
        const QString info = kept.chopped(4) + QStringLiteral(".info");
        QVERIFY(QFile::remove(info));
        // A folder in the place of the description makes writing the answer fail, since a folder
        // cannot be opened as a file to write to.
        QVERIFY(QDir().mkdir(info));
        Session session;
        session.t.boxes.answer(mb::No);
        app::offerRecoveryCopies(session.context);
        // value(1) gives an empty string when no second box was shown, so the comparison fails in
        // the normal way instead of reading past the end of the list.
        QCOMPARE(session.t.boxes.prompts().value(1), app::AnswerNotRecordedFormat.arg(info));
        QCOMPARE(session.t.boxes.shown.value(1).buttons, mb::OkOnly);
        Session next;
        next.t.boxes.answer(mb::Cancel);
        app::offerRecoveryCopies(next.context);
        // The copy is still unsettled and is offered again. Cancel has nothing to write down, so
        // the question is the only box and no failure message follows.
        QCOMPARE(next.t.boxes.shown.size(), 1);
    }

    void offersNewestFirstUntilOneIsOpened()
    {
        StateHome state;
        const QString older = app::writeRecoveryCopy(QStringLiteral("旧"), QString(), {}, QStringLiteral("SIGTERM"));
        const QString newer = app::writeRecoveryCopy(QStringLiteral("新"), QString(), {}, QStringLiteral("SIGHUP"));
        // The same second: the order comes from when each was written.
        Session session;
        // Answers are used in the order they are queued: Cancel goes to the newer copy and moves
        // on to the older one, which Yes opens.
        session.t.boxes.answer(mb::Cancel);
        session.t.boxes.answer(mb::Yes);
        app::offerRecoveryCopies(session.context);
        // Without an original path the line naming the original file is left out of the question.
        const QString withoutFile = QStringLiteral("\n\r是否打开?\n\r(否:不再提醒,文件仍然保留;取消:下次启动时再问)");
        QCOMPARE(session.t.boxes.prompts(),
                 (QStringList{QStringLiteral("上次未保存的文字已保存在 ") + newer + withoutFile,
                              QStringLiteral("上次未保存的文字已保存在 ") + older + withoutFile}));
        // The text of the older copy proves that Yes applied to the second question, not to the
        // first.
        QCOMPARE(testing::controls(session.viewer()).textBox.text(), QStringLiteral("旧"));
    }

    // What the writing left when it was cut short: a name reserved and
    // nothing in it is no copy; a text without its description is one.
    void copiesCutShort()
    {
        StateHome state;
        // No copy has been written in this test, so the folder has to be made by hand.
        QVERIFY(QDir().mkpath(state.folder));
        // Three files are placed here and one question is expected: the empty text is passed over,
        // and so is notes.txt, which is not named like a copy.
        QVERIFY(writeFile(state.folder + QStringLiteral("/unsaved-20240501-101010-7.txt"), {}));
        const QString bare = state.folder + QStringLiteral("/unsaved-20240501-101011-8.txt");
        QVERIFY(writeFile(bare, "没有说明的文字"));
        QVERIFY(writeFile(state.folder + QStringLiteral("/notes.txt"), "别人的文件"));
        Session session;
        session.t.boxes.answer(mb::No);
        app::offerRecoveryCopies(session.context);
        QCOMPARE(session.t.boxes.prompts(),
                 QStringList{QStringLiteral("上次未保存的文字已保存在 ") + bare +
                             QStringLiteral("\n\r是否打开?\n\r(否:不再提醒,文件仍然保留;取消:下次启动时再问)")});
        // The answer No has to be remembered although the copy had no description to record it in.
        Session next;
        app::offerRecoveryCopies(next.context);
        QVERIFY(next.t.boxes.shown.isEmpty());
        QCOMPARE(readAll(bare), QByteArray("没有说明的文字"));
    }

    void nothingToOfferAsksNothing()
    {
        // The state folder does not exist at this point, so the offer must also cope with an
        // absent folder.
        StateHome state;
        Session session;
        app::offerRecoveryCopies(session.context);
        QVERIFY(session.t.boxes.shown.isEmpty());
        QVERIFY(!session.viewer());
    }

    // ---- signals -------------------------------------------------------

    void signalKeepsTheTextThenEnds_data()
    {
        // All three end a process by default, so each has to be caught for the text to be kept.
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("name");
        QTest::newRow("SIGTERM") << SIGTERM << "SIGTERM";
        QTest::newRow("SIGHUP") << SIGHUP << "SIGHUP";
        QTest::newRow("SIGINT") << SIGINT << "SIGINT";
    }
    void signalKeepsTheTextThenEnds()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, name);
        // Has to stand before the signal is raised: until ProgramEnding watches, the signal would
        // end the test program itself.
        EditedDocument document;
        QVERIFY(::raise(signalNumber) == 0);
        // Runs the event loop while it waits, so work that the signal only sets off can finish.
        QTRY_COMPARE(document.ended.signalNumber, signalNumber);
        // The end has been recorded by now and the copy is looked for without further waiting: it
        // must be written before the program is ended.
        const QString kept = document.keptText();
        QCOMPARE(readAll(kept), QByteArray("一行\n") + Typed.toUtf8());
        QVERIFY(infoOf(kept).contains(QStringLiteral("\nended-by=") + name + QStringLiteral("\n")));
        // The signal does not save over the document; the edit is found in the copy alone.
        QCOMPARE(readAll(document.path), QByteArray("一行\n"));
    }

    // A signal the program was started to ignore (nohup) stays ignored: a
    // handled one sent after it is the first that arrives.
    void ignoredSignalStaysIgnored()
    {
        StateHome state;
        // Zeroed, so no flags are set and no signal is blocked.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before {};
        // Done before ProgramEnding is built, as nohup does it before the program starts. The
        // earlier setting is kept to be put back later.
        QVERIFY(::sigaction(SIGHUP, &ignore, &before) == 0);
        {
            Session session;
            Ended ended;
            app::ProgramEnding ending(session.context, ended.ways());
            QVERIFY(::raise(SIGHUP) == 0);
            // Sent second on purpose: once it has arrived, a SIGHUP that was not ignored would be
            // in the list too.
            QVERIFY(::raise(SIGINT) == 0);
            // Compares the whole list, so SIGHUP followed by SIGINT would not pass.
            QTRY_COMPARE(ended.signalNumbers, QList<int>{SIGINT});
        }
        struct sigaction after {};
        // One call does two things: it puts the earlier setting back and reports the one in force
        // after ProgramEnding was destroyed, which must still be to ignore.
        QVERIFY(::sigaction(SIGHUP, &before, &after) == 0);
        QVERIFY(after.sa_handler == SIG_IGN);
    }

    // ---- the desktop session ending -----------------------------------

    void sessionEndAsksAsClosingDoes_data()
    {
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<int>("copies");
        const QByteArray old("一行\n");
        const QByteArray edited = old + Typed.toUtf8();
        // The main window asks first; Yes lets the viewer ask.
        const QStringList question{app::QuitQuestion, text::SaveQuestion};
        const QStringList failed{app::QuitQuestion, text::SaveQuestion, text::SaveFailedOnClose};
        QTest::newRow("yes saves") << true << mb::Yes << false << question << true << edited << 0;
        // Declined text is let go: the file keeps its old content and no copy is made.
        QTest::newRow("no lets it go") << true << mb::No << false << question << true << old << 0;
        QTest::newRow("cancel keeps the session") << true << mb::Cancel << false << question << false << old << 0;
        QTest::newRow("a failed save keeps the session") << true << mb::Yes << true << failed << false << old << 0;
        // Without leave to ask, the session still goes on, and the edit is found in a copy instead
        // of the file.
        QTest::newRow("no question allowed: kept") << false << 0 << false << QStringList() << true << old << 1;
    }
    void sessionEndAsksAsClosingDoes()
    {
        QFETCH(bool, mayAsk);
        QFETCH(int, answer);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, prompts);
        QFETCH(bool, goOn);
        QFETCH(QByteArray, onDisk);
        QFETCH(int, copies);
        EditedDocument document;
        testing::ScriptedMessageBoxes &boxes = document.session.t.boxes;
        // A folder that takes no new file fails the save without touching the
        // document itself, which would count as a change by another program.
        const QString folder = QFileInfo(document.path).absolutePath();
        if (readOnly)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Runs on any way out of the test, also after a failed comparison. It is declared after
        // document and so runs first, giving the temporary folder back the write permission that
        // its removal needs.
        const auto writable =
            qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        // Goes to the quit question, which comes first. The answer of the row then goes to the
        // viewer's question about saving.
        if (mayAsk)
            boxes.answer(mb::Yes);
        boxes.answer(answer);

        int permissionsSought = 0;
        // Counts the requests, because one permission has to cover both questions: the count stays
        // 1 even where two or three boxes are shown.
        const auto seekPermission = [&] {
            ++permissionsSought;
            return mayAsk;
        };
        QCOMPARE(document.ending.commitSessionData(seekPermission), goOn);
        QCOMPARE(permissionsSought, 1);
        QCOMPARE(boxes.prompts(), prompts);
        QCOMPARE(readAll(document.path), onDisk);
        // Agreeing to the end closes nothing yet; the windows stay until the quit arrives.
        QVERIFY(document.viewer.isVisible());
        QCOMPARE(document.state.texts().size(), copies);
        if (!goOn) {
            // A session that goes on must leave the user's edit in the viewer.
            QVERIFY(testing::controls(document.viewer).textBox.text().endsWith(Typed));
            return;
        }
        // The session's end of the program: no quit question, no second
        // save question, no second copy.
        sendQuit();
        // The quit went through, and the unchanged prompts and copies below show that the answer
        // given before still held.
        QCOMPARE(document.ended.quits, 1);
        QCOMPARE(boxes.prompts(), prompts);
        QCOMPARE(document.state.texts().size(), copies);
        QVERIFY(document.viewer.isVisible());
    }

    // Typed after the answer, the text is unsaved again and is kept.
    void editAfterTheAnswerIsKeptAtTheEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the session's quit") << "quit";
        QTest::newRow("a signal") << "signal";
    }
    void editAfterTheAnswerIsKeptAtTheEnd()
    {
        QFETCH(QString, end);
        EditedDocument document;
        // Yes to quitting, then No to saving: the edit is declined before more is typed.
        document.session.t.boxes.answer(mb::Yes);
        document.session.t.boxes.answer(mb::No);
        QVERIFY(document.ending.commitSessionData([] { return true; }));
        // One more character at the start makes the text differ from the one that was declined.
        typeAt(testing::controls(document.viewer).textBox, 0, QStringLiteral("又"));
        if (end == QLatin1String("quit")) {
            sendQuit();
            QCOMPARE(document.ended.quits, 1);
        } else {
            // Called directly instead of raising the signal, so the result is there on return and
            // no waiting is needed.
            document.ending.endBySignal(SIGTERM);
            QCOMPARE(document.ended.signalNumber, SIGTERM);
        }
        // The copy holds the whole text, with the declined part as well as the new character. The
        // path is found only if there is exactly one copy.
        QCOMPARE(readAll(document.keptText()), QStringLiteral("又一行\n").toUtf8() + Typed.toUtf8());
    }

    // Declined at the session's question, the text is not kept by the
    // signal that ends the session afterwards.
    void declinedTextIsNotKeptBySignal()
    {
        EditedDocument document;
        document.session.t.boxes.answer(mb::Yes);
        document.session.t.boxes.answer(mb::No);
        QVERIFY(document.ending.commitSessionData([] { return true; }));
        // The same steps as in the test above but without typing in between, so the earlier No
        // still covers all of the text.
        document.ending.endBySignal(SIGTERM);
        QCOMPARE(document.ended.signalNumber, SIGTERM);
        QVERIFY(document.state.texts().isEmpty());
    }

    // Qt's quit closes every window, and the main window asks before it
    // closes; once the session's request was answered (with Yes to the
    // quit question it asked then), nothing is asked again.
    void quitAsksOnlyOutsideTheSessionsEnd_data()
    {
        QTest::addColumn<bool>("sessionAnswered");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("quits");
        // The question is the same in both rows but comes at different moments: here the quit asks
        // it and No stops the program, while in the next row it was asked before the quit.
        QTest::newRow("an ordinary quit") << false << QStringList{app::QuitQuestion} << 0;
        QTest::newRow("the session's end") << true << QStringList{app::QuitQuestion} << 1;
    }
    void quitAsksOnlyOutsideTheSessionsEnd()
    {
        QFETCH(bool, sessionAnswered);
        QFETCH(QStringList, prompts);
        QFETCH(int, quits);
        StateHome state;
        Session session;
        // The main window has to be on screen for the quit to find a window to close.
        session.form.show();
        Ended ended;
        app::ProgramEnding ending(session.context, ended.ways());
        ending.watchSession(*qApp);
        if (sessionAnswered) {
            session.t.boxes.answer(mb::Yes);
            QVERIFY(ending.commitSessionData([] { return true; }));
        }
        // Queued in both rows. After the session's answer it must remain unused: asking again
        // would add a second prompt and stop the quit.
        session.t.boxes.answer(mb::No);
        sendQuit();
        QCOMPARE(ended.quits, quits);
        QCOMPARE(session.t.boxes.prompts(), prompts);
    }

    // The session's end closes the main window, which asks "你确定要退出?"
    // as it does whenever it closes: anything but Yes keeps the program and
    // the session, and the viewer is asked about its text only after a Yes.
    // Where no question may be asked, none is.
    void sessionEndAsksTheQuitQuestion_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<int>("copies");
        const QStringList quit{app::QuitQuestion};
        QTest::newRow("yes") << false << true << QList<int>{mb::Yes} << quit << true << 0;
        QTest::newRow("no keeps the program") << false << true << QList<int>{mb::No} << quit << false << 0;
        QTest::newRow("cancel keeps the program") << false << true << QList<int>{mb::Cancel} << quit << false << 0;
        QTest::newRow("no question allowed") << false << false << QList<int>{} << QStringList{} << true << 0;
        // There is unsaved text, yet only one prompt is expected: after No to quitting, the
        // viewer's question is not reached.
        QTest::newRow("edited: no asks nothing more") << true << true << QList<int>{mb::No} << quit << false << 0;
    }
    void sessionEndAsksTheQuitQuestion()
    {
        QFETCH(bool, edited);
        QFETCH(bool, mayAsk);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, prompts);
        QFETCH(bool, goOn);
        QFETCH(int, copies);
        Document document;
        Session &session = document.session;
        session.form.show();
        if (edited)
            session.showEdited(document.path);
        Ended ended;
        app::ProgramEnding ending(session.context, ended.ways());
        ending.watchSession(*qApp);
        // Queued in the order in which the questions come. Where none is allowed the list is
        // empty.
        for (const int answer : answers)
            session.t.boxes.answer(answer);
        int permissionsSought = 0;
        QCOMPARE(ending.commitSessionData([&] {
            ++permissionsSought;
            return mayAsk;
        }),
                 goOn);
        // Permission is sought once, also in the row where it is refused.
        QCOMPARE(permissionsSought, 1);
        QCOMPARE(session.t.boxes.prompts(), prompts);
        QCOMPARE(document.state.texts().size(), copies);
        // The main window stays open whatever the answer, and no quit is recorded: the request
        // only settles whether the session may end.
        QVERIFY(session.form.isVisible());
        QCOMPARE(ended.quits, 0);
        if (edited)
            QVERIFY(testing::controls(session.viewer()).textBox.text().endsWith(Typed));
        if (!goOn)
            return;
        // The session's end of the program then asks nothing.
        sendQuit();
        // The quit that was agreed to goes through with the main window still open, and the
        // prompts stay as they were.
        QCOMPARE(ended.quits, 1);
        QCOMPARE(session.t.boxes.prompts(), prompts);
    }
};

// Builds a QApplication, which the windows need. The include below brings in the moc output for
// the test class, as it is declared in a source file and not in a header.
QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"

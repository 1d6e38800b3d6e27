// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/desktoptools.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/ticks.h"
#include "support/watchdog.h"
#include "system/filenames.h"
#include "system/timer.h"
#include "widgets/controls.h"
#include "widgets/messagebox.h"
#include "widgets/platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {
// The desktop's answer to a help file, waited for; nothing when none came.
std::optional<bool> answerTo(widgets::Platform &platform, const QString &path)
{
    // Left empty if the time runs out, so callers compare with std::optional<bool>(false) to tell
    // a refusal apart from no answer at all.
    std::optional<bool> answer;
    // The returned question has to stay in scope through the loop, because dropping it cancels the
    // request. It is declared after the variable its callback writes to, so it is destroyed first.
    const widgets::PendingQuestion asked = platform.showHelp(path, [&](bool handedOver) { answer = handedOver; });
    const QDeadlineTimer deadline(testing::hangLimitMs(30000));
    // The condition is tested before the first wait, so an answer given inside showHelp itself
    // costs no delay. QTest::qWait keeps the event loop running, which a plain sleep would not do.
    while (!answer && !deadline.hasExpired())
        QTest::qWait(10);
    return answer;
}

// Presses a standard button of the message box that is up, once it is.
void pressWhenShown(QMessageBox::StandardButton which, std::function<void(QMessageBox *)> inspect = {})
{
    // show() blocks in the box's own event loop, so the press must be arranged before it is
    // called; this timer then fires inside that loop. The application owns it because this
    // function returns before the first tick.
    auto *poll = new QTimer(qApp);
    // The button and the inspector are captured by copy since the arguments are gone by the time
    // the timer fires. Whatever the inspector itself refers to must outlive the caller's show().
    QObject::connect(poll, &QTimer::timeout, poll, [poll, which, inspect] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before anything else so that no further tick can handle the same box again.
        // Deletion is deferred because this code runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        // Runs before the press, while the box is still on screen and its text, buttons and native
        // window can be read.
        if (inspect)
            inspect(box);
        // NoButton means leaving the box without pressing anything. It needs its own branch, as
        // button() returns null for a button the box does not have.
        if (which == QMessageBox::NoButton)
            box->reject(); // the close box
        else
            box->button(which)->click();
    });
    poll->start(10);
}
} // namespace

class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    // The interval doubles as the switch: setting 5 starts the timer without a separate start
    // call, and setting 0 stops it.
    void timerIntervalZeroStops()
    {
        sys::Timer timer;
        // Attached before the timer starts, so no tick can go uncounted.
        QSignalSpy ticks(&timer, &sys::Timer::timeout);
        QCOMPARE(timer.interval(), 0);
        QVERIFY(!timer.isRunning());
        timer.setInterval(5);
        QCOMPARE(timer.interval(), 5);
        QVERIFY(ticks.wait(1000));
        timer.setInterval(0);
        QVERIFY(!timer.isRunning());
        // Taken after the stop, so a single late tick makes the final comparison fail.
        const auto count = ticks.count();
        // Long enough for a timer of 5 ms to tick several times.
        QVERIFY(testing::letTicksPass(10));
        QCOMPARE(ticks.count(), count);
    }

    void realMessageBoxAnswersAndTitles_data()
    {
        QTest::addColumn<int>("buttons");
        // The button to press is in Qt's numbering while the expected answer is in that of
        // widgets::mb, so the rows also check the translation between the two.
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << widgets::mb::YesNoCancel << int(QMessageBox::Yes) << widgets::mb::Yes;
        QTest::newRow("no") << widgets::mb::YesNoCancel << int(QMessageBox::No) << widgets::mb::No;
        QTest::newRow("cancel") << widgets::mb::YesNoCancel << int(QMessageBox::Cancel) << widgets::mb::Cancel;
        // Closing the box without a choice gives the most cautious answer on offer: Cancel here,
        // but No for a yes/no question, which has no Cancel.
        QTest::newRow("close box on a question")
            << widgets::mb::YesNoCancel << int(QMessageBox::NoButton) << widgets::mb::Cancel;
        QTest::newRow("ok") << widgets::mb::OkOnly << int(QMessageBox::Ok) << widgets::mb::Ok;
        QTest::newRow("yes to a yes/no question") << widgets::mb::YesNo << int(QMessageBox::Yes) << widgets::mb::Yes;
        QTest::newRow("no to a yes/no question") << widgets::mb::YesNo << int(QMessageBox::No) << widgets::mb::No;
        QTest::newRow("close box on a yes/no question")
            << widgets::mb::YesNo << int(QMessageBox::NoButton) << widgets::mb::No;
    }
    void realMessageBoxAnswersAndTitles()
    {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        QString title, text;
        int buttonCount = 0;
        // The values are copied out while the box is up, so nothing has to touch the box after
        // show() returns.
        pressWhenShown(QMessageBox::StandardButton(press), [&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            buttonCount = int(box->buttons().size());
        });
        widgets::QtMessageBoxes boxes;
        // No title is passed, so the next check sees the default one.
        QCOMPARE(boxes.show(QStringLiteral("你确定要退出?"), buttons), answer);
        QCOMPARE(title, QStringLiteral("Veskarin"));
        QCOMPARE(text, QStringLiteral("你确定要退出?"));
        // Three buttons for YesNoCancel, two for YesNo and one for the remaining case, OkOnly.
        QCOMPARE(buttonCount, buttons == widgets::mb::YesNoCancel ? 3 : buttons == widgets::mb::YesNo ? 2 : 1);
    }

    // File names and paths in prompts and titles are shown as they stand,
    // never as markup and never with "[*]" taken for the modified mark.
    void messageBoxesShowNamesAsTheyStand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a tag") << "<font color=red>a.exe";
        QTest::newRow("a heading") << "<h1>x.exe";
        QTest::newRow("an entity") << "&lt;b&gt;.exe";
        QTest::newRow("the modified mark") << "a[*].exe";
    }
    void messageBoxesShowNamesAsTheyStand()
    {
        QFETCH(QString, name);
        // Starts as AutoText, so the later check for PlainText can pass only if the box was
        // inspected and had really been switched.
        Qt::TextFormat format = Qt::AutoText;
        QString text, title;
        pressWhenShown(QMessageBox::Yes, [&](QMessageBox *box) {
            format = box->textFormat();
            text = box->text();
            // Read from the native window because QWidget::windowTitle() returns the string as it
            // was set, before Qt replaces "[*]". Without a native window the title stays empty and
            // the comparison fails.
            title = box->windowHandle() ? box->windowHandle()->title() : QString();
        });
        widgets::QtMessageBoxes boxes;
        // The name goes into both the prompt and the title, so each row tests markup in the text
        // and the modified mark in the title at once.
        QCOMPARE(boxes.show(QStringLiteral("你确定要执行") + name, widgets::mb::YesNoCancel, name), widgets::mb::Yes);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(text, QStringLiteral("你确定要执行") + name);
        QCOMPARE(title, name);
    }

    void labelsShowTheirCaptionAsPlainText()
    {
        // The caption is given once through the constructor and once through setText, since the
        // plain format has to hold for both routes.
        widgets::Label label(QStringLiteral("<h1>x.exe"), nullptr);
        QCOMPARE(label.textFormat(), Qt::PlainText);
        label.setText(QStringLiteral("<img src=a.png>  共有 1个字节"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), QStringLiteral("<img src=a.png>  共有 1个字节"));
    }

    // A window given a title through literalWindowTitle shows it as it
    // stands, modified or not.
    void windowTitlesShowTheModifiedMarkAsItStands_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/home/a/notes.txt";
        QTest::newRow("one mark") << "/home/a[*]/notes.txt";
        // Qt reads two marks in a row as one literal mark, so this title set directly would appear
        // as "/tmp/[*]". With three in a row the odd one is a placeholder as well: unmodified,
        // "[*][*][*].txt" would appear as "[*].txt".
        QTest::newRow("two marks together") << "/tmp/[*][*]";
        QTest::newRow("three marks together") << "[*][*][*].txt";
        QTest::newRow("marks apart") << "[*]a[*]";
        // An incomplete mark means nothing to Qt and has to come through unchanged.
        QTest::newRow("half a mark") << "a[*.txt";
    }
    void windowTitlesShowTheModifiedMarkAsItStands()
    {
        QFETCH(QString, title);
        // A placeholder vanishes from an unmodified window and turns into an asterisk on a
        // modified one, so the title is checked in both states.
        for (const bool modified : {false, true}) {
            QWidget window;
            window.setWindowTitle(widgets::literalWindowTitle(title));
            window.setWindowModified(modified);
            // The native window whose title is read below exists only once the widget has been
            // shown.
            window.show();
            QVERIFY(window.windowHandle());
            QCOMPARE(window.windowHandle()->title(), title);
        }
    }

    void linesForDisplay_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("shown");
        // A line feed and a carriage return next to each other count as one break in either order.
        QTest::newRow("LF CR is one break")
            << QStringLiteral("你确定要执行a.exe吗?\n\r这将") << QStringLiteral("你确定要执行a.exe吗?\n这将");
        QTest::newRow("CR LF is one break") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone breaks stay") << QStringLiteral("a\nb\rc") << QStringLiteral("a\nb\nc");
        // Pairs are taken from left to right: "\n\r" and "\n\r" give two breaks. Matching the
        // "\r\n" in the middle first would leave a lone character on each side and give three.
        QTest::newRow("two pairs are two breaks") << QStringLiteral("a\n\r\n\rb") << QStringLiteral("a\n\nb");
        // Two equal characters are not a pair, so an empty line in a prompt survives.
        QTest::newRow("LF LF stays two") << QStringLiteral("a\n\nb") << QStringLiteral("a\n\nb");
        QTest::newRow("break at the end") << QStringLiteral("a\n\r") << QStringLiteral("a\n");
    }
    void linesForDisplay()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, shown);
        QCOMPARE(widgets::linesForDisplay(prompt), shown);
    }

    void timersTickWhileAMessageBoxWaits()
    {
        sys::Timer timer;
        int ticks = 0;
        connect(&timer, &sys::Timer::timeout, this, [&] { ++ticks; });
        timer.setInterval(5);
        // Answer once the timer has ticked a few times inside the box's own
        // loop, or, should it never tick, once the watchdog's time is up.
        const QDeadlineTimer deadline(testing::hangLimitMs(10000));
        // The handler refers to locals of this test, so the timer is stopped before the click that
        // ends show() and deleted at the end of the test.
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && (ticks >= 3 || deadline.hasExpired())) {
                poll->stop();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll->start(5);
        widgets::QtMessageBoxes boxes;
        boxes.show(QStringLiteral("提示"), widgets::mb::OkOnly, QStringLiteral("提示"));
        // If the deadline closed the box, the count is still below three and the test fails here
        // instead of hanging inside show().
        QVERIFY(ticks >= 3);
        delete poll;
    }

    void scriptedBoxesAnswerFromTheQueueAndRecord()
    {
        testing::ScriptedMessageBoxes boxes;
        // Only one answer is queued, and the first box uses it up. The other three fall back to
        // Cancel, Ok and No according to their buttons, matching what the real boxes answer when
        // closed.
        boxes.answer(widgets::mb::No);
        QCOMPARE(boxes.show("a", widgets::mb::YesNoCancel, "提示"), widgets::mb::No);
        QCOMPARE(boxes.show("b", widgets::mb::YesNoCancel), widgets::mb::Cancel);
        QCOMPARE(boxes.show("c", widgets::mb::OkOnly), widgets::mb::Ok);
        QCOMPARE(boxes.show("d", widgets::mb::YesNo), widgets::mb::No);
        QCOMPARE(boxes.prompts(), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(boxes.shown[0].title, QStringLiteral("提示"));
        // A box shown without a title is recorded with the same default title that the real boxes
        // use.
        QCOMPARE(boxes.shown[1].title, QStringLiteral("Veskarin"));
        QCOMPARE(boxes.shown[2].buttons, widgets::mb::OkOnly);
    }

    // A help file goes to the desktop only when the desktop names an
    // application for its type and the opener takes it; otherwise the caller
    // takes its own fallback.
    void helpGoesToTheDesktopOnlyWhenAnApplicationTakesIt_data()
    {
        QTest::addColumn<QString>("name");
        // An empty handledType means the query tool is not set up at all, and an empty opener
        // means the same for the opener. The query column holds extra script lines for the query
        // tool.
        QTest::addColumn<QString>("handledType");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("queries");
        // Kept apart from handedOver because the opener can be called and still refuse the file.
        QTest::addColumn<bool>("openerCalled");
        QTest::addColumn<bool>("handedOver");
        const QString help = QStringLiteral("guide.hlp");
        const QString helpType = QStringLiteral("application/winhlp");
        const QString content = QStringLiteral("exit 0\n");
        const QStringList helpQuery{QStringLiteral("query default application/winhlp")};
        QTest::newRow("an application for help files")
            << help << helpType << QString() << content << helpQuery << true << true;
        QTest::newRow("no application for help files")
            << help << "text/html" << QString() << content << helpQuery << false << false;
        // C source is a kind of plain text. Nothing handles text/x-csrc itself, so text/plain is
        // asked about next, which is why two queries are expected in this order.
        QTest::newRow("an application for what the type is a kind of")
            << "main.c"
            << "text/plain" << QString() << content
            << QStringList{QStringLiteral("query default text/x-csrc"), QStringLiteral("query default text/plain")}
            << true << true;
        // The only handler is for application/octet-stream, the type that covers any file. That
        // type is not asked about, so there is a single query and the opener is left alone.
        QTest::newRow("an application for any file says nothing")
            << help << "application/octet-stream" << QString() << content << helpQuery << false << false;
        // The opener runs but exits with status 3, which makes the answer false although the call
        // is recorded.
        QTest::newRow("the opener gives up") << help << helpType << QString() << "exit 3\n"
                                             << helpQuery << true << false;
        QTest::newRow("the opener keeps running the application")
            << help << helpType << QString() << "exec /bin/sleep 3\n"
            << helpQuery << true << true;
        // With no opener there is nothing to hand the file to, and the expected empty list shows
        // that the query tool is not even started.
        QTest::newRow("no opener") << help << helpType << QString() << QString() << QStringList{} << false << false;
        QTest::newRow("no query tool") << help << QString() << QString() << content << QStringList{} << false << false;
        // The script outlasts the test's patience, yet the answer must be false and not missing,
        // so the platform has to give up on the tool by itself.
        QTest::newRow("a query tool that does not answer") << help << helpType << "exec /bin/sleep 60\n"
                                                           << content << helpQuery << false << false;
        // The output names an application, but the exit status of 1 outweighs it.
        QTest::newRow("a query tool that answers with an error") << help << helpType << "echo viewer.desktop\nexit 1\n"
                                                                 << content << helpQuery << false << false;
    }
    void helpGoesToTheDesktopOnlyWhenAnApplicationTakesIt()
    {
        QFETCH(QString, name);
        QFETCH(QString, handledType);
        QFETCH(QString, query);
        QFETCH(QString, opener);
        QFETCH(QStringList, queries);
        QFETCH(bool, openerCalled);
        QFETCH(bool, handedOver);
        testing::DesktopTools tools;
        const QString path = tools.dir.filePath(name);
        QFile file(path);
        // Every row writes the same C source, so the type asked about follows from the file's
        // name: guide.hlp is still treated as application/winhlp.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("int main(void) { return 0; }\n") > 0);
        file.close();
        if (!handledType.isEmpty())
            tools.query(handledType, query);
        if (!opener.isEmpty())
            tools.opener(opener);

        widgets::QtPlatform platform;
        QCOMPARE(answerTo(platform, path), std::optional<bool>(handedOver));
        QCOMPARE(tools.calls(QStringLiteral("xdg-mime")), queries);
        const QStringList opened = tools.calls(QStringLiteral("xdg-open"));
        QCOMPARE(opened.size(), openerCalled ? 1 : 0);
        // The path is appended without encoding, which matches only while the temporary folder's
        // path consists of unreserved characters and slashes.
        if (openerCalled)
            QCOMPARE(opened.value(0), QStringLiteral("file://") + path);
    }

    // The opener is given a URL of the name's own bytes, each byte but the
    // unreserved ones and "/" written as %XX: nothing of the name, which need
    // not be UTF-8 and may hold a shell's or a URL's own characters, reaches
    // it as it is.
    void helpFilesAreHandedOverAsURLsOfTheirBytes_data()
    {
        // Byte arrays are used because some rows hold names that are not valid UTF-8 and would not
        // survive as a QString.
        QTest::addColumn<QByteArray>("folder"); // made inside the temporary folder; empty for none
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("url"); // after file://<the temporary folder>/
        // Traced through: byte CB becomes %CB, the blank %20, "$" %24 and "(" %28, while "id"
        // stays as it is.
        QTest::newRow("GBK with a shell's characters")
            << QByteArray() << QByteArray("\xcb\xb5\xc3\xf7 $(id) 'x'.hlp") // 说明 in GBK
            << "%CB%B5%C3%F7%20%24%28id%29%20%27x%27.hlp";
        QTest::newRow("blanks and a hash, which would start a fragment")
            << QByteArray() << QByteArray("guide  #2.hlp") << "guide%20%20%232.hlp";
        QTest::newRow("a percent sign and a question mark")
            << QByteArray() << QByteArray("100% sure?.hlp") << "100%25%20sure%3F.hlp";
        QTest::newRow("bytes of no encoding") << QByteArray() << QByteArray("\xff\xfe\x80.hlp") << "%FF%FE%80.hlp";
        QTest::newRow("UTF-8 Chinese") << QByteArray() << QByteArray("\xe8\xaf\xb4\xe6\x98\x8e.hlp") // 说明
                                       << "%E8%AF%B4%E6%98%8E.hlp";
        QTest::newRow("unreserved characters stay") << QByteArray() << QByteArray("a-b_c.d~e.hlp") << "a-b_c.d~e.hlp";
        // The folder's bytes are encoded like those of the name, and only the slash between them
        // stays.
        QTest::newRow("in a folder named in GBK")
            << QByteArray("\xd0\xc2\xbd\xa8 #") << QByteArray("a&b=c.hlp") // 新建 in GBK
            << "%D0%C2%BD%A8%20%23/a%26b%3Dc.hlp";
    }
    void helpFilesAreHandedOverAsURLsOfTheirBytes()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QString, url);
        testing::DesktopTools tools;
        tools.query(QStringLiteral("application/winhlp"));
        tools.opener(QStringLiteral("exit 0\n"));
        const testing::ByteNamedTempDir files;
        // The path is built as raw bytes and passed straight to mkdir and fopen, so the file on
        // disk carries exactly the bytes of the row.
        QByteArray path = QFile::encodeName(files.dir.path()) + '/';
        if (!folder.isEmpty()) {
            path += folder + '/';
            QVERIFY(::mkdir(path.constData(), 0755) == 0);
        }
        path += name;
        FILE *file = std::fopen(path.constData(), "wb");
        QVERIFY(file);
        QVERIFY(std::fputs("help text\n", file) >= 0);
        QVERIFY(std::fclose(file) == 0);
        widgets::QtPlatform platform;
        // showHelp takes a QString, so the name is decoded here. The expected URL then proves that
        // the original bytes are recovered from it, even where they belong to no encoding.
        QCOMPARE(answerTo(platform, sys::decodeFileName(path)), std::optional<bool>(true));
        // Comparing the whole list also proves that the opener was called exactly once.
        QCOMPARE(tools.calls(QStringLiteral("xdg-open")),
                 QStringList{QStringLiteral("file://") + files.dir.path() + QLatin1Char('/') + url});
    }

    // A help file that is no ordinary file is never read, asked about or handed over.
    void helpThatIsNoOrdinaryFileIsNotHandedOver()
    {
        testing::DesktopTools tools;
        tools.query(QStringLiteral("application/winhlp"));
        tools.opener(QStringLiteral("exit 0\n"));
        // The pipe has a help file's name, so the name alone would let it through. Opening a pipe
        // for reading blocks until something writes to it, which would freeze the window.
        const QString pipe = tools.dir.filePath(QStringLiteral("guide.hlp"));
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
        widgets::QtPlatform platform;
        QCOMPARE(answerTo(platform, pipe), std::optional<bool>(false));
        // A folder is the second case, and it too must get a definite false.
        QCOMPARE(answerTo(platform, tools.dir.path()), std::optional<bool>(false));
        QCOMPARE(tools.calls(QStringLiteral("xdg-mime")), QStringList{});
        QCOMPARE(tools.calls(QStringLiteral("xdg-open")), QStringList{});
    }

    // Tools that take their time cost the window nothing: the question
    // returns at once, the window's timers tick and the busy cursor shows
    // until the answer, which is the same as a quick tool's.
    void slowToolsLeaveTheWindowAnswering()
    {
        testing::DesktopTools tools;
        // The query takes a second and succeeds, then the opener takes half a second and fails, so
        // the wait covers both stages and ends in a refusal.
        tools.query(QStringLiteral("application/winhlp"), QStringLiteral("/bin/sleep 1\necho viewer.desktop\n"));
        tools.opener(QStringLiteral("/bin/sleep 0.5\nexit 3\n"));
        const QString path = tools.dir.filePath(QStringLiteral("guide.hlp"));
        QVERIFY(testing::writeFile(path, "help text\n"));
        QTimer ticking;
        int ticks = 0;
        connect(&ticking, &QTimer::timeout, this, [&] { ++ticks; });
        ticking.start(10);

        widgets::QtPlatform platform;
        std::optional<bool> answer;
        std::optional<Qt::CursorShape> cursorAtAnswer;
        // The cursor is recorded inside the callback, where the arrow stands for no override. This
        // checks that the busy cursor is already gone when the caller learns the answer, for
        // instance to show its own fallback.
        const widgets::PendingQuestion asked = platform.showHelp(path, [&](bool handedOver) {
            answer = handedOver;
            cursorAtAnswer = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        });
        // No events have been processed since the call, so an answer here would mean that showHelp
        // had waited for the tools itself.
        QVERIFY(!answer);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), testing::hangLimitMs(30000));
        QCOMPARE(*answer, false);
        QCOMPARE(tools.calls(QStringLiteral("xdg-open")).size(), 1);
        // Both tools ran while the window went on.
        QVERIFY(ticks >= 10);
        QCOMPARE(cursorAtAnswer, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A question dropped before its answer ends the tool it is waiting for
    // and opens nothing.
    void aDroppedQuestionEndsItsQueryAndOpensNothing()
    {
        testing::DesktopTools tools;
        const QString pidFile = tools.dir.filePath(QStringLiteral("query.pid"));
        // The script writes its process number and then uses exec, so the sleeping program keeps
        // that same number and the file identifies the process to watch.
        tools.query(QStringLiteral("application/winhlp"),
                    QStringLiteral("echo $$ > '%1'\nexec /bin/sleep 60\n").arg(pidFile));
        tools.opener(QStringLiteral("exit 0\n"));
        const QString path = tools.dir.filePath(QStringLiteral("guide.hlp"));
        QVERIFY(testing::writeFile(path, "help text\n"));
        widgets::QtPlatform platform;
        bool answered = false;
        widgets::PendingQuestion asked = platform.showHelp(path, [&](bool) { answered = true; });
        // The newline is the last thing echo writes, so seeing it means the number is complete and
        // the query tool is running.
        QTRY_VERIFY_WITH_TIMEOUT(testing::readAll(pidFile).endsWith('\n'), testing::hangLimitMs(10000));
        const QByteArray query = "/proc/" + testing::readAll(pidFile).trimmed();
        // Dropping the question must also take the busy cursor away at once, with no event
        // processing in between.
        asked.reset();
        QVERIFY(!QApplication::overrideCursor());
        // Ended, and reaped: no zombie stays behind.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QString::fromLatin1(query)), testing::hangLimitMs(10000));
        // Checked after the tool has gone, so its end is shown not to have been passed on as an
        // answer.
        QVERIFY(!answered);
        QCOMPARE(tools.calls(QStringLiteral("xdg-open")), QStringList{});
    }
};

// Supplies main() with a QApplication, which the widgets and the qApp parent above need. The moc
// file is included because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ServicesTest)
#include "tst_services.moc"

/*
 * Checks the timer, the message boxes and the line break conversion for prompts, together with the
 * scripted boxes that stand in for real ones in tests. A real box blocks its caller in an event
 * loop of its own, so the code that answers it is set up beforehand as a polling QTimer that fires
 * inside that loop. The scripted boxes return at once, from queued answers or a default, and
 * record what was asked.
 */
#include "runtime/messagebox.h"
#include "runtime/timer.h"
#include "support/fakes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Presses a standard button of the message box that is up, once it is.
void pressWhenShown(QMessageBox::StandardButton which, std::function<void(QMessageBox *)> inspect = {})
{
    // Call this before showing the box: show() does not return until the box is answered, and only
    // a timer already running can do that.
    auto *poll = new QTimer(qApp);
    // The captures are copies because this function has returned long before the first timeout.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, which, inspect] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so one call answers one box. Deletion is deferred because the
        // timer is still emitting its signal.
        poll->stop();
        poll->deleteLater();
        // Looks at the box while it is still open, before the answer closes it.
        if (inspect)
            inspect(box);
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
    void timerIntervalZeroStops()
    {
        runtime::Timer timer;
        QSignalSpy ticks(&timer, &runtime::Timer::Tick);
        QCOMPARE(timer.Interval(), 0);
        QVERIFY(!timer.isRunning());
        // Setting an interval above zero is enough to start the timer; there is no separate start
        // call.
        timer.setInterval(5);
        QCOMPARE(timer.Interval(), 5);
        QVERIFY(ticks.wait(1000));
        timer.setInterval(0);
        QVERIFY(!timer.isRunning());
        const auto count = ticks.count();
        // Six intervals of 5 ms: a timer still running would have raised the count by now.
        QTest::qWait(30);
        QCOMPARE(ticks.count(), count);
    }

    void realMessageBoxAnswersAndTitles_data()
    {
        // QTest requires the streamed values to have exactly the column's type, hence the int
        // casts on the Qt buttons below.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << runtime::mb::YesNoCancel << int(QMessageBox::Yes) << runtime::mb::Yes;
        QTest::newRow("no") << runtime::mb::YesNoCancel << int(QMessageBox::No) << runtime::mb::No;
        QTest::newRow("cancel") << runtime::mb::YesNoCancel << int(QMessageBox::Cancel) << runtime::mb::Cancel;
        // NoButton stands for the close box. The answer depends on the buttons offered: Cancel
        // where there is one, No for a plain yes/no question.
        QTest::newRow("close box on a question")
            << runtime::mb::YesNoCancel << int(QMessageBox::NoButton) << runtime::mb::Cancel;
        QTest::newRow("ok") << runtime::mb::OkOnly << int(QMessageBox::Ok) << runtime::mb::Ok;
        QTest::newRow("yes to a yes/no question") << runtime::mb::YesNo << int(QMessageBox::Yes) << runtime::mb::Yes;
        QTest::newRow("no to a yes/no question") << runtime::mb::YesNo << int(QMessageBox::No) << runtime::mb::No;
        QTest::newRow("close box on a yes/no question")
            << runtime::mb::YesNo << int(QMessageBox::NoButton) << runtime::mb::No;
    }
    void realMessageBoxAnswersAndTitles()
    {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        QString title, text;
        int buttonCount = 0;
        // Capturing the locals by reference works because show() below returns only after the box
        // has been inspected and answered.
        pressWhenShown(QMessageBox::StandardButton(press), [&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            buttonCount = int(box->buttons().size());
        });
        runtime::QtMessageBoxes boxes;
        QCOMPARE(boxes.show(QStringLiteral("你确定要退出?"), buttons), answer);
        // No title was passed, so this is the default one.
        QCOMPARE(title, QStringLiteral("Veskarin"));
        QCOMPARE(text, QStringLiteral("你确定要退出?"));
        QCOMPARE(buttonCount, buttons == runtime::mb::YesNoCancel ? 3 : buttons == runtime::mb::YesNo ? 2 : 1);
    }

    void linesForDisplay_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF CR is one break")
            << QStringLiteral("你确定要执行a.exe吗?\n\r这将") << QStringLiteral("你确定要执行a.exe吗?\n这将");
        QTest::newRow("CR LF is one break") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone breaks stay") << QStringLiteral("a\nb\rc") << QStringLiteral("a\nb\nc");
        // Pairs are taken from the left: LF CR, LF CR gives two breaks. Replacing CR LF first
        // would split it into LF, CR LF, CR and give three.
        QTest::newRow("two pairs are two breaks") << QStringLiteral("a\n\r\n\rb") << QStringLiteral("a\n\nb");
        // Two equal characters are not a pair, so an empty line survives.
        QTest::newRow("LF LF stays two") << QStringLiteral("a\n\nb") << QStringLiteral("a\n\nb");
        QTest::newRow("break at the end") << QStringLiteral("a\n\r") << QStringLiteral("a\n");
    }
    void linesForDisplay()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, shown);
        QCOMPARE(runtime::linesForDisplay(prompt), shown);
    }

    void timersTickWhileAMessageBoxWaits()
    {
        runtime::Timer timer;
        int ticks = 0;
        connect(&timer, &runtime::Timer::Tick, this, [&] { ++ticks; });
        // No events are handled between here and show(), so the ticks counted can only come from
        // the box's own loop.
        timer.setInterval(5);
        // Answer only once the timer has ticked a few times inside the box's own loop.
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Both conditions are needed: until the third tick the box stays open, and a timer
            // stalled by the box would leave the test waiting here.
            if (box && ticks >= 3) {
                poll->stop();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll->start(5);
        runtime::QtMessageBoxes boxes;
        boxes.show(QStringLiteral("提示"), runtime::mb::OkOnly, QStringLiteral("提示"));
        QVERIFY(ticks >= 3);
        // The lambda refers to locals of this test, so the timer must not outlive it as a child of
        // the test object.
        delete poll;
    }

    void scriptedBoxesAnswerFromTheQueueAndRecord()
    {
        testing::ScriptedMessageBoxes boxes;
        // One answer is queued for four boxes. The first takes it; the others fall back on a
        // default for their buttons: Cancel, Ok and No.
        boxes.answer(runtime::mb::No);
        QCOMPARE(boxes.show("a", runtime::mb::YesNoCancel, "提示"), runtime::mb::No);
        QCOMPARE(boxes.show("b", runtime::mb::YesNoCancel), runtime::mb::Cancel);
        QCOMPARE(boxes.show("c", runtime::mb::OkOnly), runtime::mb::Ok);
        QCOMPARE(boxes.show("d", runtime::mb::YesNo), runtime::mb::No);
        // Boxes answered by default are recorded too, in the order shown.
        QCOMPARE(boxes.prompts(), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(boxes.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(boxes.shown[1].title, QStringLiteral("Veskarin"));
        QCOMPARE(boxes.shown[2].buttons, runtime::mb::OkOnly);
    }
};

QTEST_MAIN(ServicesTest)
#include "tst_services.moc"

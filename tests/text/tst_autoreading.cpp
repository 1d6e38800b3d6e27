// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "system/convert.h"
#include "text/textviewer.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mb = widgets::mb;
using state::WindowId;
using text::TextViewer;

namespace {

// The fake open-file dialog, with a hook that runs while it is "up".
class DialogPlatform : public testing::FakePlatform {
public:
    std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &startIn) override
    {
        // Tests that set no hook leave this empty, and calling an empty std::function would throw.
        if (whileChoosing)
            whileChoosing();
        return FakePlatform::chooseFileToOpen(parent, startIn);
    }
    std::function<void()> whileChoosing;
};

// Stands in for the interval dialog: "shown" modally, it runs a step and closes.
class FakeIntervalDialog : public QDialog {
public:
    explicit FakeIntervalDialog(std::function<void()> step) : step_(std::move(step)) {}
    int exec() override
    {
        // The step runs before close(), so it sees the state as it is while the dialog is up. No
        // event loop is entered, so the opener gets control back at once.
        step_();
        close();
        return QDialog::Accepted;
    }

private:
    std::function<void()> step_;
};

// The application around a text viewer, with scripted message boxes and a fake platform in place
// of the real ones. The context is built from boxes and platform, so it is declared after them and
// destroyed before them.
struct Viewer {
    testing::ScriptedMessageBoxes boxes;
    DialogPlatform platform;
    state::Context context{boxes, platform};
    Viewer() { app::registerWindows(context); }
    ~Viewer()
    {
        // The windows go while the context is still whole, since members are destroyed only after
        // this body has run. The attribute is cleared first so that a close during the deletion
        // cannot schedule a second one.
        for (WindowId id : {WindowId::TextViewer, WindowId::IntervalDialog}) {
            if (QWidget *window = context.registry.existing(id)) {
                window->setAttribute(Qt::WA_DeleteOnClose, false);
                delete window;
            }
        }
    }
    // Gives null when the registry has no viewer, which is how the closing test learns that the
    // window is gone. The pointer must be fetched anew after a viewer has been closed.
    [[nodiscard]] TextViewer *form() const { return context.registry.existingAs<TextViewer>(WindowId::TextViewer); }
    [[nodiscard]] state::TextViewerState &members() { return context.state.textViewer; }
    // A reference into the settings: assigning to it changes the reading time under a running
    // viewer without telling the viewer, which notices at its next tick.
    [[nodiscard]] std::int32_t &readingSeconds() { return context.state.settings.readingSeconds; }
};

// Lets queued keys reach the text box.
void deliverQueuedKeys()
{
    // Needed before checking that nothing moved: a key still waiting in the queue would otherwise
    // let such a check pass wrongly.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

int caretLine(const QPlainTextEdit &edit)
{
    // Counts from 0, so after n single steps down from the top the caret is on line n.
    return edit.textCursor().blockNumber();
}

QString pageCaption(int seconds)
{
    // The word, a blank, and the number as text with its own leading blank.
    return QStringLiteral("查看文件  %1").arg(seconds);
}

QByteArray manyLines(int count)
{
    // Every line ends in a newline, so the text box shows one more, empty, line after the last
    // numbered one.
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "第" + QByteArray::number(i) + "行\n";
    return text;
}

} // namespace

// Tests the viewer's reading by itself: line mode moves the caret one line a tick, page mode
// counts time and turns a page when the count exceeds the reading time. Each test gets its own
// book and Viewer from init(), opens the form with activeViewer() and then calls readOn() where
// the timer would have fired. The timer itself runs on, so its interval and running state can
// still be checked.
class AutoReadingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<Viewer> viewer_;
    QString bookPath_;

    // The viewer as the main window leaves it: a long text loaded, shown, active.
    TextViewer *activeViewer()
    {
        // loadClickedFile() takes its path from here, so it is set before the load. Calling the
        // helper again after a close gives a new form, whose timer has to be silenced anew.
        viewer_->context.state.mainWindow.clickedPath = bookPath_;
        TextViewer *form = viewer_->context.registry.ensureAs<TextViewer>(WindowId::TextViewer);
        // The viewer's own timer is held silent (for as long as this window
        // lives): the tests tick it by hand.
        testing::controls(form).readingTimer.blockSignals(true);
        form->loadClickedFile();
        viewer_->context.registry.showModeless(WindowId::TextViewer);
        // Ticks act only in an active viewer, so a test cannot start before the window has become
        // active. Null means that it did not in time, and callers check for it.
        if (!QTest::qWaitForWindowActive(form))
            return nullptr;
        return form;
    }

private slots:
    void init()
    {
        tmp_ = std::make_unique<QTemporaryDir>();
        bookPath_ = tmp_->filePath(QStringLiteral("长篇小说.txt"));
        QFile book(bookPath_);
        QVERIFY(book.open(QIODevice::WriteOnly));
        // With 400 lines the text is far longer than the window, so neither 60 line steps nor a
        // page turn reaches its end.
        book.write(manyLines(400));
        book.close();
        viewer_ = std::make_unique<Viewer>();
    }

    void cleanup()
    {
        // The order matters: the windows go first, then the deletions still pending from closed
        // ones are carried out, and only then is the folder with the book removed.
        viewer_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tmp_.reset();
    }

    // Three ranges: 0 and below stop the timer, 1 to 40 give that many seconds in milliseconds,
    // and from 41 on the tick is a fixed 2000. The last row would overflow a 32-bit int if it were
    // multiplied by 1000, as line mode does with its seconds.
    void readingInterval_data()
    {
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<int>("interval");
        QTest::newRow("not set") << 0 << 0;
        QTest::newRow("negative stops too") << -7 << 0;
        QTest::newRow("shortest line interval") << 1 << 1000;
        QTest::newRow("line mode's last second") << 40 << 40000;
        QTest::newRow("page mode from 41") << 41 << 2000;
        QTest::newRow("far beyond a day") << 2147483647 << 2000;
    }

    void readingInterval()
    {
        QFETCH(int, readingSeconds);
        QFETCH(int, interval);
        QCOMPARE(text::readingInterval(readingSeconds), interval);
    }

    void toggleStartsAndStops_data()
    {
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<int>("readingSecondsWhenOn");
        QTest::addColumn<int>("interval");
        // Switching on with no usable time writes 2 into the setting itself, and it stays there
        // after switching off.
        QTest::newRow("not set becomes 2") << 0 << 2 << 2000;
        QTest::newRow("negative becomes 2") << -3 << 2 << 2000;
        QTest::newRow("line mode") << 3 << 3 << 3000;
        QTest::newRow("line mode bound") << 40 << 40 << 40000;
        QTest::newRow("page mode") << 41 << 41 << 2000;
    }

    void toggleStartsAndStops()
    {
        QFETCH(int, readingSeconds);
        QFETCH(int, readingSecondsWhenOn);
        QFETCH(int, interval);
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = readingSeconds;

        testing::controls(form).autoReadingButton.click();
        QCOMPARE(viewer_->readingSeconds(), readingSecondsWhenOn);
        QCOMPARE(viewer_->members().autoReading, true);
        QCOMPARE(testing::controls(form).readingTimer.interval(), interval);
        QVERIFY(testing::controls(form).readingTimer.isRunning());
        QCOMPARE(testing::controls(form).autoReadingButton.text(), QStringLiteral("停止看书"));
        QCOMPARE(QApplication::focusWidget(), &testing::controls(form).textBox);
        // Switching on must not move the caret: the first step waits for the first tick.
        deliverQueuedKeys();
        QCOMPARE(caretLine(testing::controls(form).textBox), 0);

        testing::controls(form).autoReadingButton.click();
        QCOMPARE(viewer_->members().autoReading, false);
        QCOMPARE(testing::controls(form).readingTimer.interval(), 0);
        QVERIFY(!testing::controls(form).readingTimer.isRunning());
        QCOMPARE(testing::controls(form).autoReadingButton.text(), QStringLiteral("自动看书"));
        QCOMPARE(viewer_->readingSeconds(), readingSecondsWhenOn);
        QCOMPARE(QApplication::focusWidget(), &testing::controls(form).textBox);
    }

    // Takes 60 steps in line mode and checks the caret after each one. Line mode leaves the page
    // count at 0 and the caption at the file's path, which the last checks confirm.
    void lineModeMovesCaretOneLinePerTick()
    {
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = 3;
        form->toggleAutoReading();
        const QScrollBar *scroll = testing::controls(form).textBox.verticalScrollBar();
        QCOMPARE(scroll->value(), 0);
        for (int line = 1; line <= 60; ++line) {
            // Wherever the reader left the focus, the key goes to the text.
            if (line % 10 == 0)
                testing::controls(form).saveButton.setFocus();
            form->readOn();
            // The key is queued and not handled inside readOn(), so the caret is waited for.
            // Waiting at each step also keeps two steps from running together.
            QTRY_COMPARE(caretLine(testing::controls(form).textBox), line);
            QCOMPARE(testing::controls(form).readingTimer.interval(), 3000);
        }
        // The caret has left the first screenful: the text scrolled with it.
        QVERIFY(scroll->value() > 0);
        QCOMPARE(form->windowTitle(), bookPath_);
        QCOMPARE(viewer_->members().pageMillis, 0);
    }

    void pageModeCountsSecondsAndTurnsPage_data()
    {
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<int>("turningTick");
        // Ticks are 2 s apart and the page turns when the count is more than the reading time. For
        // 41, tick 20 makes 40 s and tick 21 makes 42 s, which turns it. For 42, tick 21 makes
        // exactly 42 s, so it takes tick 22.
        QTest::newRow("41: page after 42 s") << 41 << 21;
        QTest::newRow("42: 42 s is not more than 42 s") << 42 << 22;
        QTest::newRow("65: page after 66 s") << 65 << 33;
    }

    void pageModeCountsSecondsAndTurnsPage()
    {
        QFETCH(int, readingSeconds);
        QFETCH(int, turningTick);
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = readingSeconds;
        form->toggleAutoReading();
        // Stops one tick short of the turn. The caption and the count grow together by 2 s a tick,
        // as in 2 and 2000, then 4 and 4000.
        for (int tick = 1; tick < turningTick; ++tick) {
            form->readOn();
            QCOMPARE(form->windowTitle(), pageCaption(2 * tick));
            QCOMPARE(viewer_->members().pageMillis, 2000 * tick);
            QCOMPARE(testing::controls(form).readingTimer.interval(), 2000);
        }
        deliverQueuedKeys();
        QCOMPARE(caretLine(testing::controls(form).textBox), 0);
        QCOMPARE(testing::controls(form).textBox.verticalScrollBar()->value(), 0);

        // The page key, too, has to reach the text box when the focus is on a button.
        testing::controls(form).closeButton.setFocus();
        form->readOn();
        // The turning tick still shows the full count in the caption, 42 for a reading time of 41,
        // although the count behind it is already back at 0.
        QCOMPARE(form->windowTitle(), pageCaption(2 * turningTick));
        QCOMPARE(viewer_->members().pageMillis, 0);
        // How many lines make a page depends on the font and the window's height, so no number is
        // given. More than one line is enough to tell a page turn from a line step.
        QTRY_VERIFY(caretLine(testing::controls(form).textBox) > 1);
        QVERIFY(testing::controls(form).textBox.verticalScrollBar()->value() > 0);
        const int afterOnePage = caretLine(testing::controls(form).textBox);

        // The tick after the turn begins a new count at 2 s and sends no key, so the caret stays
        // where the page turn put it.
        form->readOn();
        QCOMPARE(form->windowTitle(), QStringLiteral("查看文件  2"));
        QCOMPARE(viewer_->members().pageMillis, 2000);
        deliverQueuedKeys();
        QCOMPARE(caretLine(testing::controls(form).textBox), afterOnePage);
    }

    // A page tick adds the interval that has just run out, and only then sets the new one.
    // Changing from 3 s lines to page mode therefore counts 3000 at the first tick and 3000 + 2000
    // = 5000 at the second.
    void firstPageTickAfterLineModeAddsOldInterval()
    {
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = 3;
        form->toggleAutoReading();
        viewer_->readingSeconds() = 41;
        form->readOn();
        QCOMPARE(viewer_->members().pageMillis, 3000);
        QCOMPARE(form->windowTitle(), pageCaption(3));
        QCOMPARE(testing::controls(form).readingTimer.interval(), 2000);
        form->readOn();
        QCOMPARE(viewer_->members().pageMillis, 5000);
        QCOMPARE(form->windowTitle(), pageCaption(5));
    }

    // Two ticks make 4 s, and switching off keeps both the number and the caption. Switched on
    // again, the count goes on to 6 s: the page in progress is not begun anew.
    void switchingOffKeepsCountAndCaption()
    {
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = 41;
        form->toggleAutoReading();
        form->readOn();
        form->readOn();
        form->toggleAutoReading();
        QCOMPARE(form->windowTitle(), pageCaption(4));
        QCOMPARE(viewer_->members().pageMillis, 4000);
        form->toggleAutoReading();
        form->readOn();
        QCOMPARE(viewer_->members().pageMillis, 6000);
        QCOMPARE(form->windowTitle(), pageCaption(6));
    }

    // The middle columns change the reading time while the viewer is inactive, since even then a
    // tick must take up the new interval, also across the border between the modes.
    void inactiveViewerSendsAndCountsNothing_data()
    {
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<int>("readingSecondsMeanwhile");
        QTest::addColumn<int>("intervalMeanwhile");
        QTest::newRow("line mode") << 3 << 4 << 4000;
        QTest::newRow("line mode turned page mode") << 3 << 41 << 2000;
        QTest::newRow("page mode") << 41 << 41 << 2000;
    }

    void inactiveViewerSendsAndCountsNothing()
    {
        QFETCH(int, readingSeconds);
        QFETCH(int, readingSecondsMeanwhile);
        QFETCH(int, intervalMeanwhile);
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = readingSeconds;
        form->toggleAutoReading();
        form->readOn();
        deliverQueuedKeys();
        const int lineBefore = caretLine(testing::controls(form).textBox);
        const std::int32_t countBefore = viewer_->members().pageMillis;
        const QString captionBefore = form->windowTitle();

        // The reader turns to another window with a text of its own.
        QPlainTextEdit other;
        other.setPlainText(QString::fromUtf8(manyLines(50)));
        other.setFocus();
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // The viewer learns of the lost activation through events, so its flag is waited for. A
        // tick sent too early would still count as an active one.
        QTRY_COMPARE(viewer_->members().activeWithoutPrompt, false);
        QCOMPARE(QApplication::focusWidget(), &other);
        viewer_->readingSeconds() = readingSecondsMeanwhile;

        form->readOn();
        deliverQueuedKeys();
        QCOMPARE(caretLine(testing::controls(form).textBox), lineBefore);
        // The other text box holds the focus here, so a key sent to whatever has the focus would
        // move this caret.
        QCOMPARE(caretLine(other), 0);
        QCOMPARE(viewer_->members().pageMillis, countBefore);
        QCOMPARE(form->windowTitle(), captionBefore);
        QCOMPARE(testing::controls(form).readingTimer.interval(), intervalMeanwhile);
        QVERIFY(testing::controls(form).readingTimer.isRunning());

        // Back in the viewer, reading goes on where it stood.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_COMPARE(viewer_->members().activeWithoutPrompt, true);
        form->readOn();
        // In the row that turns from 3 to 41, the inactive tick has already set 2000, so this tick
        // adds 2000 to a count of 0 and not the 3000 of line mode.
        if (readingSecondsMeanwhile <= 40)
            QTRY_COMPARE(caretLine(testing::controls(form).textBox), lineBefore + 1);
        else
            QCOMPARE(viewer_->members().pageMillis, countBefore + 2000);
    }

    // A reading time of 0 stops the timer at the next tick but leaves reading switched on, and the
    // button still offers to stop. It therefore takes two presses to read again: the first
    // switches off, the second switches on and replaces the 0 by 2.
    void readingSecondsZeroWhileOnStopsTheTimer()
    {
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = 5;
        form->toggleAutoReading();
        viewer_->readingSeconds() = 0;
        form->readOn();
        QCOMPARE(testing::controls(form).readingTimer.interval(), 0);
        QVERIFY(!testing::controls(form).readingTimer.isRunning());
        QCOMPARE(viewer_->members().autoReading, true);
        QCOMPARE(testing::controls(form).autoReadingButton.text(), QStringLiteral("停止看书"));

        form->toggleAutoReading();
        QCOMPARE(viewer_->members().autoReading, false);
        QCOMPARE(testing::controls(form).autoReadingButton.text(), QStringLiteral("自动看书"));
        form->toggleAutoReading();
        QCOMPARE(viewer_->readingSeconds(), 2);
        QCOMPARE(testing::controls(form).readingTimer.interval(), 2000);
        QCOMPARE(testing::controls(form).autoReadingButton.text(), QStringLiteral("停止看书"));
    }

    void closingTheViewerEndsAutoReading_data()
    {
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("how");
        // Two modes times three ways of closing make six rows, each named after its mode and its
        // way.
        for (const auto &[readingSeconds, interval] : {std::pair{3, 3000}, std::pair{41, 2000}}) {
            const QByteArray mode = readingSeconds > 40 ? "page mode, " : "line mode, ";
            for (const char *how : {"关闭文件", "close box", "unloaded by the program"})
                QTest::newRow((mode + how).constData()) << readingSeconds << interval << QString::fromUtf8(how);
        }
    }

    void closingTheViewerEndsAutoReading()
    {
        QFETCH(int, readingSeconds);
        QFETCH(int, interval);
        QFETCH(QString, how);
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = readingSeconds;
        form->toggleAutoReading();
        QCOMPARE(viewer_->members().autoReading, true);
        if (how == QStringLiteral("关闭文件"))
            testing::controls(form).closeButton.click();
        else if (how == QLatin1String("close box"))
            QVERIFY(form->close());
        else
            QVERIFY(viewer_->context.registry.unload(WindowId::TextViewer));
        // The form may be deleted some time after the close, so its absence is waited for. From
        // here on the old pointer must not be used.
        QTRY_VERIFY(!viewer_->form());
        QCOMPARE(viewer_->members().autoReading, false);

        // The reopened viewer starts reading with one press.
        form = activeViewer();
        QVERIFY(form);
        QCOMPARE(testing::controls(form).readingTimer.interval(), 0);
        QCOMPARE(testing::controls(form).autoReadingButton.text(), QStringLiteral("自动看书"));
        // Had the closed viewer left autoReading set, this press would switch reading off instead
        // of on. The reading time outlives the window, so the interval is the same as before.
        testing::controls(form).autoReadingButton.click();
        QCOMPARE(viewer_->members().autoReading, true);
        QCOMPARE(testing::controls(form).readingTimer.interval(), interval);
        QCOMPARE(testing::controls(form).autoReadingButton.text(), QStringLiteral("停止看书"));
    }

    void timeSettingsOpensIntervalDialogInReadingMode()
    {
        TextViewer *form = activeViewer();
        QVERIFY(form);
        // Stays empty if the dialog never runs, so the comparison with Reading below fails in that
        // case too.
        std::optional<state::IntervalTarget> modeSeen;
        // Replaces the factory that the Viewer's constructor registered, so the button opens the
        // fake dialog. Its step notes the target while the dialog is up and sets 50 s, as a
        // reader's choice would.
        viewer_->context.registry.setFactory(WindowId::IntervalDialog, [this, &modeSeen] {
            return new FakeIntervalDialog([this, &modeSeen] {
                modeSeen = viewer_->members().intervalTarget;
                viewer_->readingSeconds() = 50;
            });
        });
        viewer_->readingSeconds() = 3;
        form->toggleAutoReading();

        testing::controls(form).readingIntervalButton.click();
        QCOMPARE(modeSeen, state::IntervalTarget::Reading);
        // The target is Reading only while the dialog is up and must be back at Slideshow
        // afterwards.
        QCOMPARE(viewer_->members().intervalTarget, state::IntervalTarget::Slideshow);
        QCOMPARE(viewer_->readingSeconds(), 50);
        // The running reading takes the new interval up at its next tick.
        QCOMPARE(testing::controls(form).readingTimer.interval(), 3000);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_COMPARE(viewer_->members().activeWithoutPrompt, true);
        form->readOn();
        // The 3 s that were running when the setting changed are counted whole, and only the tick
        // after this one counts 2 s.
        QCOMPARE(viewer_->members().pageMillis, 3000);
        QCOMPARE(testing::controls(form).readingTimer.interval(), 2000);
    }

    // Runs both modes against four places where the viewer itself waits for an answer, eight rows
    // in all. A tick during such a wait must neither move the caret nor count.
    void ticksDuringOwnPromptsSendNothing_data()
    {
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("where");
        const std::pair<int, int> modes[] = {{3, 3000}, {41, 2000}};
        for (const auto &[readingSeconds, interval] : modes) {
            const QByteArray mode = readingSeconds > 40 ? "page mode, " : "line mode, ";
            for (const char *where :
                 {"save prompt at close", "save prompt at open", "open-file dialog", "save prompt of a new file"})
                QTest::newRow((mode + where).constData()) << readingSeconds << interval << QString::fromLatin1(where);
        }
    }

    void ticksDuringOwnPromptsSendNothing()
    {
        QFETCH(int, readingSeconds);
        QFETCH(int, interval);
        QFETCH(QString, where);
        TextViewer *form = activeViewer();
        QVERIFY(form);
        viewer_->readingSeconds() = readingSeconds;
        form->toggleAutoReading();
        const bool edited = where != QLatin1String("open-file dialog");
        if (edited)
            QTest::keyClicks(&testing::controls(form).textBox, QStringLiteral("x"));
        QCOMPARE(QApplication::focusWidget(), &testing::controls(form).textBox);

        // Empty until a tick has run during a wait. The comparison with false below thus also
        // proves that the prompt or dialog really came up.
        std::optional<bool> activeDuringWait;
        const auto tickWhileWaiting = [&] {
            activeDuringWait = viewer_->members().activeWithoutPrompt;
            form->readOn();
        };
        viewer_->boxes.whileShown = [&](const testing::ScriptedMessageBoxes::Shown &) { tickWhileWaiting(); };
        viewer_->platform.whileChoosing = tickWhileWaiting;
        // Cancel leaves the edited text in place, so the close is refused and the caption still
        // names the same book afterwards.
        viewer_->boxes.answer(mb::Cancel);

        if (where == QLatin1String("save prompt at close"))
            QVERIFY(!form->close());
        else if (where == QLatin1String("save prompt of a new file"))
            form->loadClickedFile();
        else
            form->openFile();

        QCOMPARE(activeDuringWait, std::optional<bool>(false));
        deliverQueuedKeys();
        QCOMPARE(caretLine(testing::controls(form).textBox), 0);
        QCOMPARE(viewer_->members().pageMillis, 0);
        QCOMPARE(form->windowTitle(), bookPath_);
        // The tick during the wait still sets the interval for its mode, so reading can go on once
        // the prompt is answered.
        QCOMPARE(testing::controls(form).readingTimer.interval(), interval);
        QCOMPARE(viewer_->members().activeWithoutPrompt, true);
    }
};

// Focus, activation and key events are part of what is tested, so this program needs a full widget
// application.
QTEST_MAIN(AutoReadingTest)
#include "tst_autoreading.moc"

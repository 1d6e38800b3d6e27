#include "app/windows.h"
#include "runtime/convert.h"
#include "support/fakes.h"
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

namespace mb = runtime::mb;
using app::WindowId;
using text::Form3;

namespace {

// The fake open-file dialog, with a hook that runs while it is "up".
class DialogPlatform : public testing::FakePlatform {
public:
    std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &startIn) override
    {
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
        step_();
        close();
        return QDialog::Accepted;
    }

private:
    std::function<void()> step_;
};

struct Viewer {
    testing::ScriptedMessageBoxes boxes;
    DialogPlatform platform;
    app::Context context{boxes, platform};
    Viewer() { app::registerWindows(context); }
    ~Viewer()
    {
        for (WindowId id : {WindowId::Form3, WindowId::Form7}) {
            if (QWidget *window = context.registry.existing(id)) {
                window->setAttribute(Qt::WA_DeleteOnClose, false);
                delete window;
            }
        }
    }
    [[nodiscard]] Form3 *form() const { return context.registry.existingAs<Form3>(WindowId::Form3); }
    [[nodiscard]] app::Form3Members &members() { return context.state.form3; }
    [[nodiscard]] std::int32_t &readsec() { return context.state.module1.readsec; }
};

// Lets queued keys reach the text box.
void deliverQueuedKeys()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

int caretLine(const QPlainTextEdit &edit)
{
    return edit.textCursor().blockNumber();
}

QString pageCaption(int seconds)
{
    // The word, a blank, and the number as text with its own leading blank.
    return QStringLiteral("查看文件  %1").arg(seconds);
}

QByteArray manyLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "第" + QByteArray::number(i) + "行\n";
    return text;
}

} // namespace

class AutoReadingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<Viewer> viewer_;
    QString bookPath_;

    // The viewer as the main window leaves it: a long text loaded, shown, active.
    Form3 *activeViewer()
    {
        viewer_->context.state.form1.filep = bookPath_;
        Form3 *form = viewer_->context.registry.ensureAs<Form3>(WindowId::Form3);
        // The viewer's own timer is held silent (for as long as this window
        // lives): the tests tick it by hand.
        form->Timer1.blockSignals(true);
        form->tt();
        viewer_->context.registry.showModeless(WindowId::Form3);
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
        book.write(manyLines(400));
        book.close();
        viewer_ = std::make_unique<Viewer>();
    }

    void cleanup()
    {
        viewer_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tmp_.reset();
    }

    void readingInterval_data()
    {
        QTest::addColumn<int>("readsec");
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
        QFETCH(int, readsec);
        QFETCH(int, interval);
        QCOMPARE(text::readingInterval(readsec), interval);
    }

    void toggleStartsAndStops_data()
    {
        QTest::addColumn<int>("readsec");
        QTest::addColumn<int>("readsecWhenOn");
        QTest::addColumn<int>("interval");
        QTest::newRow("not set becomes 2") << 0 << 2 << 2000;
        QTest::newRow("negative becomes 2") << -3 << 2 << 2000;
        QTest::newRow("line mode") << 3 << 3 << 3000;
        QTest::newRow("line mode bound") << 40 << 40 << 40000;
        QTest::newRow("page mode") << 41 << 41 << 2000;
    }

    void toggleStartsAndStops()
    {
        QFETCH(int, readsec);
        QFETCH(int, readsecWhenOn);
        QFETCH(int, interval);
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = readsec;

        form->Command5.click();
        QCOMPARE(viewer_->readsec(), readsecWhenOn);
        QCOMPARE(viewer_->members().gg, runtime::True);
        QCOMPARE(form->Timer1.Interval(), interval);
        QVERIFY(form->Timer1.isRunning());
        QCOMPARE(form->Command5.text(), QStringLiteral("停止看书"));
        QCOMPARE(QApplication::focusWidget(), &form->text1);
        deliverQueuedKeys();
        QCOMPARE(caretLine(form->text1), 0);

        form->Command5.click();
        QCOMPARE(viewer_->members().gg, runtime::False);
        QCOMPARE(form->Timer1.Interval(), 0);
        QVERIFY(!form->Timer1.isRunning());
        QCOMPARE(form->Command5.text(), QStringLiteral("自动看书"));
        QCOMPARE(viewer_->readsec(), readsecWhenOn);
        QCOMPARE(QApplication::focusWidget(), &form->text1);
    }

    void lineModeMovesCaretOneLinePerTick()
    {
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = 3;
        form->Command5_Click();
        const QScrollBar *scroll = form->text1.verticalScrollBar();
        QCOMPARE(scroll->value(), 0);
        for (int line = 1; line <= 60; ++line) {
            // Wherever the reader left the focus, the key goes to the text.
            if (line % 10 == 0)
                form->Command6.setFocus();
            form->Timer1_Timer();
            QTRY_COMPARE(caretLine(form->text1), line);
            QCOMPARE(form->Timer1.Interval(), 3000);
        }
        // The caret has left the first screenful: the text scrolled with it.
        QVERIFY(scroll->value() > 0);
        QCOMPARE(form->windowTitle(), bookPath_);
        QCOMPARE(viewer_->members().sj, 0);
    }

    void pageModeCountsSecondsAndTurnsPage_data()
    {
        QTest::addColumn<int>("readsec");
        QTest::addColumn<int>("turningTick");
        QTest::newRow("41: page after 42 s") << 41 << 21;
        QTest::newRow("42: 42 s is not more than 42 s") << 42 << 22;
        QTest::newRow("65: page after 66 s") << 65 << 33;
    }

    void pageModeCountsSecondsAndTurnsPage()
    {
        QFETCH(int, readsec);
        QFETCH(int, turningTick);
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = readsec;
        form->Command5_Click();
        for (int tick = 1; tick < turningTick; ++tick) {
            form->Timer1_Timer();
            QCOMPARE(form->windowTitle(), pageCaption(2 * tick));
            QCOMPARE(viewer_->members().sj, 2000 * tick);
            QCOMPARE(form->Timer1.Interval(), 2000);
        }
        deliverQueuedKeys();
        QCOMPARE(caretLine(form->text1), 0);
        QCOMPARE(form->text1.verticalScrollBar()->value(), 0);

        form->Command2.setFocus();
        form->Timer1_Timer();
        QCOMPARE(form->windowTitle(), pageCaption(2 * turningTick));
        QCOMPARE(viewer_->members().sj, 0);
        QTRY_VERIFY(caretLine(form->text1) > 1);
        QVERIFY(form->text1.verticalScrollBar()->value() > 0);
        const int afterOnePage = caretLine(form->text1);

        form->Timer1_Timer();
        QCOMPARE(form->windowTitle(), QStringLiteral("查看文件  2"));
        QCOMPARE(viewer_->members().sj, 2000);
        deliverQueuedKeys();
        QCOMPARE(caretLine(form->text1), afterOnePage);
    }

    void firstPageTickAfterLineModeAddsOldInterval()
    {
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = 3;
        form->Command5_Click();
        viewer_->readsec() = 41;
        form->Timer1_Timer();
        QCOMPARE(viewer_->members().sj, 3000);
        QCOMPARE(form->windowTitle(), pageCaption(3));
        QCOMPARE(form->Timer1.Interval(), 2000);
        form->Timer1_Timer();
        QCOMPARE(viewer_->members().sj, 5000);
        QCOMPARE(form->windowTitle(), pageCaption(5));
    }

    void switchingOffKeepsCountAndCaption()
    {
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = 41;
        form->Command5_Click();
        form->Timer1_Timer();
        form->Timer1_Timer();
        form->Command5_Click();
        QCOMPARE(form->windowTitle(), pageCaption(4));
        QCOMPARE(viewer_->members().sj, 4000);
        form->Command5_Click();
        form->Timer1_Timer();
        QCOMPARE(viewer_->members().sj, 6000);
        QCOMPARE(form->windowTitle(), pageCaption(6));
    }

    void inactiveViewerSendsAndCountsNothing_data()
    {
        QTest::addColumn<int>("readsec");
        QTest::addColumn<int>("readsecMeanwhile");
        QTest::addColumn<int>("intervalMeanwhile");
        QTest::newRow("line mode") << 3 << 4 << 4000;
        QTest::newRow("line mode turned page mode") << 3 << 41 << 2000;
        QTest::newRow("page mode") << 41 << 41 << 2000;
    }

    void inactiveViewerSendsAndCountsNothing()
    {
        QFETCH(int, readsec);
        QFETCH(int, readsecMeanwhile);
        QFETCH(int, intervalMeanwhile);
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = readsec;
        form->Command5_Click();
        form->Timer1_Timer();
        deliverQueuedKeys();
        const int lineBefore = caretLine(form->text1);
        const std::int32_t countBefore = viewer_->members().sj;
        const QString captionBefore = form->windowTitle();

        // The reader turns to another window with a text of its own.
        QPlainTextEdit other;
        other.setPlainText(QString::fromUtf8(manyLines(50)));
        other.setFocus();
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_COMPARE(viewer_->members().ff, runtime::False);
        QCOMPARE(QApplication::focusWidget(), &other);
        viewer_->readsec() = readsecMeanwhile;

        form->Timer1_Timer();
        deliverQueuedKeys();
        QCOMPARE(caretLine(form->text1), lineBefore);
        QCOMPARE(caretLine(other), 0);
        QCOMPARE(viewer_->members().sj, countBefore);
        QCOMPARE(form->windowTitle(), captionBefore);
        QCOMPARE(form->Timer1.Interval(), intervalMeanwhile);
        QVERIFY(form->Timer1.isRunning());

        // Back in the viewer, reading goes on where it stood.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_COMPARE(viewer_->members().ff, runtime::True);
        form->Timer1_Timer();
        if (readsecMeanwhile <= 40)
            QTRY_COMPARE(caretLine(form->text1), lineBefore + 1);
        else
            QCOMPARE(viewer_->members().sj, countBefore + 2000);
    }

    void readsecZeroWhileOnStopsTheTimer()
    {
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = 5;
        form->Command5_Click();
        viewer_->readsec() = 0;
        form->Timer1_Timer();
        QCOMPARE(form->Timer1.Interval(), 0);
        QVERIFY(!form->Timer1.isRunning());
        QCOMPARE(viewer_->members().gg, runtime::True);
        QCOMPARE(form->Command5.text(), QStringLiteral("停止看书"));

        form->Command5_Click();
        QCOMPARE(viewer_->members().gg, runtime::False);
        QCOMPARE(form->Command5.text(), QStringLiteral("自动看书"));
        form->Command5_Click();
        QCOMPARE(viewer_->readsec(), 2);
        QCOMPARE(form->Timer1.Interval(), 2000);
        QCOMPARE(form->Command5.text(), QStringLiteral("停止看书"));
    }

    void closingTheViewerEndsAutoReading_data()
    {
        QTest::addColumn<int>("readsec");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("how");
        for (const auto &[readsec, interval] : {std::pair{3, 3000}, std::pair{41, 2000}}) {
            const QByteArray mode = readsec > 40 ? "page mode, " : "line mode, ";
            for (const char *how : {"关闭文件", "close box", "unloaded by the program"})
                QTest::newRow((mode + how).constData()) << readsec << interval << QString::fromUtf8(how);
        }
    }

    void closingTheViewerEndsAutoReading()
    {
        QFETCH(int, readsec);
        QFETCH(int, interval);
        QFETCH(QString, how);
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = readsec;
        form->Command5_Click();
        QCOMPARE(viewer_->members().gg, runtime::True);
        if (how == QStringLiteral("关闭文件"))
            form->Command2.click();
        else if (how == QLatin1String("close box"))
            QVERIFY(form->close());
        else
            QVERIFY(viewer_->context.registry.unload(WindowId::Form3));
        QTRY_VERIFY(!viewer_->form());
        QCOMPARE(viewer_->members().gg, runtime::False);

        // The reopened viewer starts reading with one press.
        form = activeViewer();
        QVERIFY(form);
        QCOMPARE(form->Timer1.Interval(), 0);
        QCOMPARE(form->Command5.text(), QStringLiteral("自动看书"));
        form->Command5.click();
        QCOMPARE(viewer_->members().gg, runtime::True);
        QCOMPARE(form->Timer1.Interval(), interval);
        QCOMPARE(form->Command5.text(), QStringLiteral("停止看书"));
    }

    void timeSettingsOpensIntervalDialogInReadingMode()
    {
        Form3 *form = activeViewer();
        QVERIFY(form);
        int modeSeen = -1;
        viewer_->context.registry.setFactory(WindowId::Form7, [this, &modeSeen] {
            return new FakeIntervalDialog([this, &modeSeen] {
                modeSeen = viewer_->members().f7;
                viewer_->readsec() = 50;
            });
        });
        viewer_->readsec() = 3;
        form->Command5_Click();

        form->Command4.click();
        QCOMPARE(modeSeen, 2);
        QCOMPARE(viewer_->members().f7, std::int16_t(0));
        QCOMPARE(viewer_->readsec(), 50);
        // The running reading takes the new interval up at its next tick.
        QCOMPARE(form->Timer1.Interval(), 3000);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_COMPARE(viewer_->members().ff, runtime::True);
        form->Timer1_Timer();
        QCOMPARE(viewer_->members().sj, 3000);
        QCOMPARE(form->Timer1.Interval(), 2000);
    }

    void ticksDuringOwnPromptsSendNothing_data()
    {
        QTest::addColumn<int>("readsec");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("where");
        const std::pair<int, int> modes[] = {{3, 3000}, {41, 2000}};
        for (const auto &[readsec, interval] : modes) {
            const QByteArray mode = readsec > 40 ? "page mode, " : "line mode, ";
            for (const char *where :
                 {"save prompt at close", "save prompt at open", "open-file dialog", "save prompt of a new file"})
                QTest::newRow((mode + where).constData()) << readsec << interval << QString::fromLatin1(where);
        }
    }

    void ticksDuringOwnPromptsSendNothing()
    {
        QFETCH(int, readsec);
        QFETCH(int, interval);
        QFETCH(QString, where);
        Form3 *form = activeViewer();
        QVERIFY(form);
        viewer_->readsec() = readsec;
        form->Command5_Click();
        const bool edited = where != QLatin1String("open-file dialog");
        if (edited)
            QTest::keyClicks(&form->text1, QStringLiteral("x"));
        QCOMPARE(QApplication::focusWidget(), &form->text1);

        std::optional<std::int16_t> activeDuringWait;
        const auto tickWhileWaiting = [&] {
            activeDuringWait = viewer_->members().ff;
            form->Timer1_Timer();
        };
        viewer_->boxes.whileShown = [&](const testing::ScriptedMessageBoxes::Shown &) { tickWhileWaiting(); };
        viewer_->platform.whileChoosing = tickWhileWaiting;
        viewer_->boxes.answer(mb::Cancel);

        if (where == QLatin1String("save prompt at close"))
            QVERIFY(!form->close());
        else if (where == QLatin1String("save prompt of a new file"))
            form->tt();
        else
            form->Command1_Click();

        QCOMPARE(activeDuringWait, std::optional<std::int16_t>(runtime::False));
        deliverQueuedKeys();
        QCOMPARE(caretLine(form->text1), 0);
        QCOMPARE(viewer_->members().sj, 0);
        QCOMPARE(form->windowTitle(), bookPath_);
        QCOMPARE(form->Timer1.Interval(), interval);
        QCOMPARE(viewer_->members().ff, runtime::True);
    }
};

QTEST_MAIN(AutoReadingTest)
#include "tst_autoreading.moc"

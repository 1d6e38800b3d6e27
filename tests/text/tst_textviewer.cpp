// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"
#include "support/controls.h"
#include "support/drops.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/viewer.h"
#include "system/convert.h"
#include "system/filenames.h"
#include "text/textviewer.h"
#include "widgets/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace mb = widgets::mb;
using state::WindowId;
using text::TextViewer;

namespace {

using Viewer = testing::ViewerProgram;

using testing::readAll;
using testing::writeFile;

// A save fails for sure when the file's folder has gone away: permission bits
// alone do not stop every writer when the tests run as root.
void makeUnsavable(const QString &path)
{
    // Withdraws the write bits first, which is enough to stop an ordinary user; the rename below
    // covers the rest.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString folder = QFileInfo(path).absolutePath();
    // The folder only gets a new name beside the old one, so path no longer resolves and can't be
    // read back either. Pass a file in a subfolder such as docs, never one directly in the
    // temporary folder, or that folder itself would move. A QVERIFY that fails here returns from
    // this helper only, and the calling test runs on, already marked as failed.
    QVERIFY(QDir().rename(folder, folder + QStringLiteral("-gone")));
}

// Widgets closed with deleteLater() are destroyed only when the event loop gets round to it.
// Sending the DeferredDelete events by hand, for any receiver, destroys them now, so a test can
// check right away that a window is gone.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Kept as the UTF-8 bytes on disk: file checks compare these bytes directly, while text box checks
// go through QString::fromUtf8. The two texts differ, so the box alone tells which file is shown.
const QByteArray OldText = "第一行\n第二行\n";
const QByteArray NewText = "另一个文件\n";

} // namespace

// Drives a real TextViewer with scripted message boxes and file dialogs. Much of it rests on
// editCount: a successful load sets it to 1, each change adds one, a successful save brings it
// back to 1, and a load that fails on a missing file leaves 0. So 2 or more means there are edits
// that closing or replacing the text must ask about.
class TextViewerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp_;
    // Declared after tmp_, so that even without cleanup() the viewer would be destroyed before the
    // folder holding its files.
    std::unique_ptr<Viewer> viewer_;
    // Lies in docs while newPath_ lies outside it, so makeUnsavable(oldPath_) can take the old
    // file away and the new one can still be loaded.
    QString oldPath_;
    QString newPath_;

    // A viewer showing oldPath_ with one typed character not yet saved.
    TextViewer *editedViewer()
    {
        // The load leaves editCount at 1 and the key press makes it 2. The cursor stands at the
        // start after a load, so the text becomes "x" followed by OldText; the tests that save
        // rely on that order.
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        QTest::keyClicks(&testing::controls(form).textBox, QStringLiteral("x"));
        return form;
    }

private slots:
    // Runs once before the first test, so the accessible interfaces that accessibleNames() asks
    // for come from these factories.
    void initTestCase() { widgets::installAccessibleFactories(); }

    // Runs before each test and each data row, so renamed folders, overwritten files, queued
    // answers and windows don't carry over from one row to the next.
    void init()
    {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(tmp_->path()).mkdir(QStringLiteral("docs")));
        oldPath_ = tmp_->filePath(QStringLiteral("docs/旧文件.txt"));
        newPath_ = tmp_->filePath(QStringLiteral("new.txt"));
        QVERIFY(writeFile(oldPath_, OldText));
        QVERIFY(writeFile(newPath_, NewText));
        viewer_ = std::make_unique<Viewer>();
    }

    void cleanup()
    {
        // The order matters: the viewer goes first, then the widgets it left waiting for deletion,
        // and the folder last, when no window should be using its files. Without the flush such
        // widgets could live on into the next test.
        viewer_.reset();
        flushDeletes();
        tmp_.reset();
    }

    void createdInDesignedStateKeepingMembers()
    {
        state::TextViewerState &m = viewer_->context.state.textViewer;
        // Values that can't be mistaken for fresh ones. Creating the window must put both numbers,
        // 9 and 5000, back to 0 and leave the two flags and the interval target as they are set
        // here.
        m = {9, true, 5000, true, state::IntervalTarget::Reading};
        TextViewer *form = viewer_->context.registry.ensureAs<TextViewer>(WindowId::TextViewer);
        QCOMPARE(form->windowTitle(), QStringLiteral("查看文件"));
        // The box holds this text until a first load succeeds; firstLoadFailingLeavesRichText()
        // expects to find it again.
        QCOMPARE(testing::controls(form).textBox.text(), QStringLiteral("RichText"));
        QCOMPARE(testing::controls(form).textBox.font().family(), QStringLiteral("宋体"));
        QCOMPARE(testing::controls(form).textBox.font().pointSizeF(), 12.0);
        QCOMPARE(testing::controls(form).openButton.text(), QStringLiteral("打开文件"));
        QCOMPARE(testing::controls(form).closeButton.text(), QStringLiteral("关闭文件"));
        QCOMPARE(testing::controls(form).readingIntervalButton.text(), QStringLiteral("时间设置"));
        QCOMPARE(testing::controls(form).autoReadingButton.text(), QStringLiteral("自动看书"));
        QCOMPARE(testing::controls(form).saveButton.text(), QStringLiteral("保存文件"));
        QCOMPARE(testing::controls(form).readingTimer.interval(), 0);
        QCOMPARE(m.editCount, 0);
        QCOMPARE(m.pageMillis, 0);
        QCOMPARE(m.activeWithoutPrompt, true);
        QCOMPARE(m.autoReading, true);
        QCOMPARE(m.intervalTarget, state::IntervalTarget::Reading);
        // At 15 twips to the pixel these sizes are 64.8 x 24.8 pixels, so they hold only if a
        // control keeps its twips size and doesn't work it out from whole pixels.
        for (const widgets::Button *button :
             {&testing::controls(form).openButton, &testing::controls(form).closeButton,
              &testing::controls(form).readingIntervalButton, &testing::controls(form).autoReadingButton,
              &testing::controls(form).saveButton}) {
            QCOMPARE(button->widthTwips(), 972.0f);
            QCOMPARE(button->heightTwips(), 372.0f);
        }
    }

    // The offscreen screen is 800 x 800 pixels at 15 twips each: the outer
    // height is 12000 - 300 twips, 780 pixels; the width 6120 twips, 408.
    void formLoadPutsWindowAtTopWithScreenHeight()
    {
        TextViewer *form = viewer_->context.registry.ensureAs<TextViewer>(WindowId::TextViewer);
        // Checked before the window is shown, because creating it must already place it; the
        // second check below makes sure that showing it doesn't move or resize it.
        QCOMPARE(form->frameGeometry().top(), 0);
        QCOMPARE(form->frameGeometry().height(), 780);
        QCOMPARE(form->width(), 408);
        viewer_->context.registry.showModeless(WindowId::TextViewer);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->frameGeometry().top(), 0);
        QCOMPARE(form->frameGeometry().height(), 780);
    }

    void opensWithFocusOnCloseButtonAndTabsInDesignedOrder()
    {
        TextViewer *form = viewer_->context.registry.ensureAs<TextViewer>(WindowId::TextViewer);
        // The tab order, which isn't the order on screen: the close button comes first here but
        // stands last in the button row.
        const QList<QWidget *> designed{&testing::controls(form).closeButton,
                                        &testing::controls(form).textBox,
                                        &testing::controls(form).readingIntervalButton,
                                        &testing::controls(form).autoReadingButton,
                                        &testing::controls(form).saveButton,
                                        &testing::controls(form).openButton};
        QList<QWidget *> chain;
        // The focus chain is a ring that also holds other widgets, so the walk skips what isn't in
        // the list. It stops after the five remaining controls, or on reaching the form, which
        // keeps it from circling forever when one is missing; the chain is then too short and the
        // comparison fails.
        for (QWidget *w = testing::controls(form).closeButton.nextInFocusChain();
             chain.size() < designed.size() - 1 && w != form; w = w->nextInFocusChain()) {
            if (designed.contains(w))
                chain.append(w);
        }
        // The walk starts behind the close button, so the first designed entry is left out.
        QCOMPARE(chain, designed.mid(1));

        viewer_->context.registry.showModeless(WindowId::TextViewer);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(QApplication::focusWidget(), &testing::controls(form).closeButton);
    }

    void activationKeepsFlag()
    {
        TextViewer *form = viewer_->context.registry.ensureAs<TextViewer>(WindowId::TextViewer);
        viewer_->context.registry.showModeless(WindowId::TextViewer);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(viewer_->context.state.textViewer.activeWithoutPrompt, true);
        // A second top-level window is needed to take the activation away, as the flag follows
        // whether the viewer is the active window.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Retried, since the viewer may handle the change of activation a little after the other
        // window is reported active.
        QTRY_COMPARE(viewer_->context.state.textViewer.activeWithoutPrompt, false);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_COMPARE(viewer_->context.state.textViewer.activeWithoutPrompt, true);
    }

    void accessibleNames()
    {
        TextViewer *form = viewer_->context.registry.ensureAs<TextViewer>(WindowId::TextViewer);
        // Asks for the name a screen reader would get, not for the widget's own text or title.
        const auto name = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        QCOMPARE(name(form), QStringLiteral("查看文件"));
        QCOMPARE(name(&testing::controls(form).textBox), QStringLiteral("文本"));
        for (widgets::Button *button :
             {&testing::controls(form).openButton, &testing::controls(form).closeButton,
              &testing::controls(form).readingIntervalButton, &testing::controls(form).autoReadingButton,
              &testing::controls(form).saveButton})
            QCOMPARE(name(button), button->text());
        // The form made above is reused for the load, and its accessible name must follow the new
        // caption instead of keeping the one from creation.
        viewer_->showFromMainWindow(oldPath_);
        QCOMPARE(name(form), oldPath_);
    }

    void resizeFormula_data()
    {
        QTest::addColumn<float>("outerWidth");
        QTest::addColumn<float>("outerHeight");
        QTest::addColumn<float>("textWidth");
        QTest::addColumn<float>("textHeight");
        QTest::addColumn<float>("leftOfOpen");
        // The text box before the resize is 1812 x 612 (as designed).
        QTest::newRow("normal window") << 6240.0f << 8700.0f << 6090.0f << 7700.0f << 404.0f;
        QTest::newRow("short window keeps the height") << 6240.0f << 1500.0f << 6090.0f << 612.0f << 404.0f;
        // Exactly 500 is not above the bound, so the width stays 1812. The row is still computed
        // from the outer width: (500 - 972) / 2 - 2430 + 200 = -2466, left of the window's edge.
        QTest::newRow("narrow window keeps the width, row off the left")
            << 500.0f << 8700.0f << 1812.0f << 7700.0f << -2466.0f;
        // One twip over each bound switches both formulas on: 501 - 150 = 351 and 1501 - 1000 =
        // 501. The half twip in -2465.5 shows that the halving is done in floating point.
        QTest::newRow("just above both bounds") << 501.0f << 1501.0f << 351.0f << 501.0f << -2465.5f;
        QTest::newRow("minimised") << 160.0f << 400.0f << 1812.0f << 612.0f << -2636.0f;
    }

    void resizeFormula()
    {
        QFETCH(float, outerWidth);
        QFETCH(float, outerHeight);
        QFETCH(float, textWidth);
        QFETCH(float, textHeight);
        QFETCH(float, leftOfOpen);
        // The third and fourth arguments are the text box's present size, which the layout returns
        // unchanged for a side whose outer size is not above its bound.
        const text::ViewerLayout layout =
            text::viewerLayout(outerWidth, outerHeight, 1812.0f, 612.0f, {972.0f, 972.0f, 972.0f, 972.0f, 972.0f});
        QCOMPARE(layout.text, (text::ViewerLayout::Place{20.0f, 0.0f}));
        QCOMPARE(layout.textWidth, textWidth);
        QCOMPARE(layout.textHeight, textHeight);
        // The button row sits 100 twips below the text box, whether the height was computed or
        // kept.
        const float top = textHeight + 100.0f;
        // From left to right the row is command1, command4, command5, command6, command2. Each
        // place is one width and a gap of 50 after the one before, 972 + 50 = 1022.
        QCOMPARE(layout.command1, (text::ViewerLayout::Place{leftOfOpen, top}));
        QCOMPARE(layout.command4, (text::ViewerLayout::Place{leftOfOpen + 1022.0f, top}));
        QCOMPARE(layout.command5, (text::ViewerLayout::Place{leftOfOpen + 2044.0f, top}));
        QCOMPARE(layout.command6, (text::ViewerLayout::Place{leftOfOpen + 3066.0f, top}));
        QCOMPARE(layout.command2, (text::ViewerLayout::Place{leftOfOpen + 4088.0f, top}));
    }

    void resizeFormulaUsesEachButtonsWidth()
    {
        // The widths are given in the order command1, command2, command4, command5, command6, so
        // command2 has 900 though it stands last in the row. The text size can be 0 because both
        // outer sizes are above their bounds and it isn't used.
        const text::ViewerLayout layout = text::viewerLayout(8000.0f, 6000.0f, 0, 0, {1000, 900, 800, 700, 600});
        // (8000 - 1000) / 2 - (900 + 1000 + 800 + 700 + 600) / 2 + 200
        QCOMPARE(layout.command1.left, 1700.0f);
        // Each place adds the width of the button to its left and 50: 1700 + 1000 + 50 = 2750,
        // then + 800 + 50 = 3600, + 700 + 50 = 4350, + 600 + 50 = 5000. Five different widths
        // would show up any mix-up between buttons.
        QCOMPARE(layout.command4.left, 2750.0f);
        QCOMPARE(layout.command5.left, 3600.0f);
        QCOMPARE(layout.command6.left, 4350.0f);
        QCOMPARE(layout.command2.left, 5000.0f);
    }

    // The client area resized to 600 x 400 pixels; the offscreen platform's
    // frame adds 2 pixels on each side, so the outer size is 604 x 404
    // pixels, 9060 x 6060 twips.
    void resizingTheWindowLaysItOut()
    {
        TextViewer *form = viewer_->context.registry.ensureAs<TextViewer>(WindowId::TextViewer);
        viewer_->context.registry.showModeless(WindowId::TextViewer);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->resize(600, 400);
        QTRY_COMPARE(form->frameGeometry().size(), QSize(604, 404));
        // Text width 9060 - 150 = 8910 and height 6060 - 1000 = 5060. Only this first check is
        // retried, as the layout follows the resize event; once it holds, the other places should
        // be set too.
        QTRY_COMPARE(testing::controls(form).textBox.widthTwips(), 8910.0f);
        QCOMPARE(testing::controls(form).textBox.heightTwips(), 5060.0f);
        QCOMPARE(testing::controls(form).textBox.leftTwips(), 20.0f);
        QCOMPARE(testing::controls(form).textBox.topTwips(), 0.0f);
        const QList<widgets::Button *> row{&testing::controls(form).openButton,
                                           &testing::controls(form).readingIntervalButton,
                                           &testing::controls(form).autoReadingButton,
                                           &testing::controls(form).saveButton, &testing::controls(form).closeButton};
        // The first is (9060 - 972) / 2 - 2430 + 200 = 1814, and each further one adds 1022. The
        // top of the row is 5060 + 100 = 5160.
        const QList<float> lefts{1814.0f, 2836.0f, 3858.0f, 4880.0f, 5902.0f};
        for (qsizetype i = 0; i < row.size(); ++i) {
            QCOMPARE(row[i]->leftTwips(), lefts[i]);
            QCOMPARE(row[i]->topTwips(), 5160.0f);
            QCOMPARE(row[i]->widthTwips(), 972.0f);
        }
    }

    void ttOnWindowNotYetCreated()
    {
        // The point of the test: no window exists yet, so the call below has to create the form
        // and load the file into it.
        QVERIFY(!viewer_->form());
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        QCOMPARE(testing::controls(form).textBox.text(), QString::fromUtf8(OldText));
        QCOMPARE(form->windowTitle(), oldPath_);
        QCOMPARE(testing::controls(form).textBox.fileName(), oldPath_);
        QCOMPARE(viewer_->context.state.textViewer.editCount, 1);
        QVERIFY(viewer_->boxes.shown.isEmpty());
    }

    void ttReplacesUneditedTextWithoutAsking()
    {
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        viewer_->showFromMainWindow(newPath_);
        QCOMPARE(testing::controls(form).textBox.text(), QString::fromUtf8(NewText));
        QCOMPARE(form->windowTitle(), newPath_);
        // The second load sets the count to 1 again instead of adding to it; a 2 here would make
        // the next replacement ask about edits nobody made.
        QCOMPARE(viewer_->context.state.textViewer.editCount, 1);
        QVERIFY(viewer_->boxes.shown.isEmpty());
    }

    void firstLoadFailingLeavesRichText()
    {
        TextViewer *form = viewer_->showFromMainWindow(tmp_->filePath(QStringLiteral("没有这个文件.txt")));
        QCOMPARE(viewer_->boxes.prompts(), QStringList{QStringLiteral("无法处理这个文件,只好放弃!")});
        QCOMPARE(viewer_->boxes.shown[0].buttons, mb::OkOnly);
        QCOMPARE(viewer_->boxes.shown[0].title, QStringLiteral("Veskarin"));
        QCOMPARE(testing::controls(form).textBox.text(), QStringLiteral("RichText"));
        QCOMPARE(form->windowTitle(), QStringLiteral("查看文件"));
        // 0 and not 1, which tells a failed load from a successful one.
        QCOMPARE(viewer_->context.state.textViewer.editCount, 0);

        form->saveFile();
        // No file was ever loaded, so the message has no path in front of it;
        // failedSaveKeepsTheTextCountedAsEdited() shows the same message with one.
        QCOMPARE(viewer_->boxes.prompts().last(), QStringLiteral("可能是只读文件"));
        QCOMPARE(viewer_->boxes.shown.last().buttons, mb::OkOnly);
    }

    void changeCounterFollowsLoadEditAndSave()
    {
        state::TextViewerState &m = viewer_->context.state.textViewer;
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        QCOMPARE(m.editCount, 1);
        QTest::keyClicks(&testing::controls(form).textBox, QStringLiteral("ab"));
        // 1 from the load and one for each of the two keys.
        QCOMPARE(m.editCount, 3);
        form->saveFile();
        QCOMPARE(m.editCount, 1);
        // Read from the disk as bytes, to show that the save reached the file and kept its UTF-8
        // text and line ends.
        QCOMPARE(readAll(oldPath_), "ab" + OldText);
        QVERIFY(viewer_->boxes.shown.isEmpty());
    }

    void failedLoadResetsCounterAndKeepsText()
    {
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        viewer_->showFromMainWindow(tmp_->filePath(QStringLiteral("没有这个文件.txt")));
        // The count drops from 1 to 0 although the earlier file's text and caption stay in place.
        QCOMPARE(viewer_->context.state.textViewer.editCount, 0);
        QCOMPARE(testing::controls(form).textBox.text(), QString::fromUtf8(OldText));
        QCOMPARE(form->windowTitle(), oldPath_);
        QCOMPARE(viewer_->boxes.prompts(), QStringList{QStringLiteral("无法处理这个文件,只好放弃!")});
    }

    void failedSaveKeepsTheTextCountedAsEdited()
    {
        TextViewer *form = editedViewer();
        // Only after the load and the edit, since the file can't be read any more once its folder
        // is renamed.
        makeUnsavable(oldPath_);
        form->saveFile();
        QCOMPARE(viewer_->boxes.prompts(), QStringList{oldPath_ + QStringLiteral("可能是只读文件")});
        // Still 1 for the load plus 1 for the key: only a save that worked may put the count back.
        QCOMPARE(viewer_->context.state.textViewer.editCount, 2);
        // Closing still asks, so the edit is not lost without a word.
        viewer_->boxes.answer(mb::Cancel);
        QVERIFY(!form->close());
        QCOMPARE(viewer_->boxes.prompts().last(), QStringLiteral("是否保存"));
    }

    void changeCounterStopsAtItsLimit_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("reset") << 0 << 1;
        QTest::newRow("loaded") << 1 << 2;
        // The last step that still counts. From 32767 on, a further change leaves the value alone,
        // so a long editing session can't wrap the count round to a value that looks unedited.
        QTest::newRow("below the limit") << 32766 << 32767;
        QTest::newRow("at the limit") << 32767 << 32767;
    }

    void changeCounterStopsAtItsLimit()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        // The rule is checked twice, here as a plain function and below through a real key press,
        // which shows that the text box's change handling uses it.
        QCOMPARE(int(text::nextEditCount(before)), after);
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        // Set after the load, which would otherwise overwrite it with 1.
        viewer_->context.state.textViewer.editCount = before;
        QTest::keyClicks(&testing::controls(form).textBox, QStringLiteral("x"));
        QCOMPARE(int(viewer_->context.state.textViewer.editCount), after);
    }

    // Every road away from unsaved edits asks "是否保存" first: Yes saves and
    // goes on only when the save worked, No goes on without saving, Cancel
    // stays, and closing the box counts as No. The roads: another file from
    // the main window, the open button (a file chosen, or the dialog
    // cancelled), a file dropped on the window, and closing the window.
    void unsavedEditsAskFirstOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveWorks");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        struct Answer {
            const char *name;
            int code;
            bool saveWorks;
            bool goesOn;
            bool saved;
        };
        // goesOn and saved are kept apart because No goes on without saving. saveWorks matters to
        // the outcome only with Yes; the No and Cancel rows with a failing save show that no save
        // is tried, as a failed one would add a message.
        const Answer answers[] = {
            {"yes, save works", mb::Yes, true, true, true},
            {"yes, save fails", mb::Yes, false, false, false},
            {"no", mb::No, true, true, false},
            {"no, save would fail", mb::No, false, true, false},
            {"cancel", mb::Cancel, true, false, false},
            {"cancel, save would fail", mb::Cancel, false, false, false},
            {"closing the box counts as no", 0, true, true, false},
        };
        // Five roads with seven answers each give 35 rows, with names such as "close: cancel".
        for (const char *road :
             {"another file", "open, a file chosen", "open, dialog cancelled", "a file dropped", "close"}) {
            for (const Answer &a : answers)
                QTest::addRow("%s: %s", road, a.name)
                    << QString::fromLatin1(road) << a.code << a.saveWorks << a.goesOn << a.saved;
        }
    }
    void unsavedEditsAskFirstOnEveryRoad()
    {
        QFETCH(QString, road);
        QFETCH(int, answer);
        QFETCH(bool, saveWorks);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        const bool opening = road.startsWith(QLatin1String("open"));
        const bool dropping = road == QLatin1String("a file dropped");
        const bool closing = road == QLatin1String("close");
        TextViewer *form = editedViewer();
        // These two roads act on a visible window; the others call the form or the main window's
        // function directly.
        if (closing || dropping)
            viewer_->context.registry.showModeless(WindowId::TextViewer);
        if (dropping)
            QVERIFY(QTest::qWaitForWindowActive(form));
        if (!saveWorks)
            makeUnsavable(oldPath_);
        // Queued before the action, because the question comes up inside the call and has to find
        // its answer there.
        viewer_->boxes.answer(answer);
        if (road == QLatin1String("another file")) {
            // A request from the main window arrives while the viewer isn't the active window. The
            // flag is put into that state by hand, and the last check expects it still false on
            // this road.
            viewer_->context.state.textViewer.activeWithoutPrompt = false;
            viewer_->showFromMainWindow(newPath_);
        } else if (opening) {
            // An empty optional plays the user cancelling the file dialog. The choice is queued in
            // every opening row, also where the viewer must stop before it shows the dialog.
            viewer_->platform.filesToChoose.push_back(
                road.endsWith(QLatin1String("chosen")) ? std::optional<QString>(newPath_) : std::nullopt);
            form->openFile();
        } else if (dropping) {
            QCOMPARE(testing::dropOn(testing::controls(form).textBox,
                                     *testing::filesDragged({QUrl::fromLocalFile(newPath_)}))
                         .action,
                     Qt::CopyAction);
        } else {
            form->closeFile();
            // If the close went through, the form is destroyed here and the pointer form must not
            // be used again.
            flushDeletes();
        }

        QStringList prompts{QStringLiteral("是否保存")};
        // A failed save is worded by road: opening and dropping name the file, while closing and a
        // file from the main window give a general message about write protection. After No or
        // Cancel no second box may appear.
        if (!saveWorks && answer == mb::Yes)
            prompts.append(opening || dropping ? oldPath_ + QStringLiteral("可能是只读文件")
                                               : QStringLiteral("保存文件出错,磁盘是否写保护"));
        QCOMPARE(viewer_->boxes.prompts(), prompts);
        QCOMPARE(viewer_->boxes.shown[0].buttons, mb::YesNoCancel);
        QCOMPARE(viewer_->boxes.shown[0].title, QStringLiteral("Veskarin"));
        for (const auto &shown : viewer_->boxes.shown.mid(1))
            QCOMPARE(shown.buttons, mb::OkOnly);
        // With a failing save the folder has been renamed, so there is nothing to read at this
        // path.
        if (saveWorks)
            QCOMPARE(readAll(oldPath_), saved ? "x" + OldText : OldText);

        if (closing) {
            QCOMPARE(viewer_->form() == nullptr, goesOn);
            QCOMPARE(viewer_->context.state.textViewer.activeWithoutPrompt, goesOn ? false : true);
            // The form no longer exists, and the checks below would go through a dangling pointer.
            if (goesOn)
                return;
            QVERIFY(form->isVisible());
        }
        // The file dialog must come after the question, and only when the answer lets the user go
        // on; a failed save or Cancel must not reach it.
        if (opening)
            QCOMPARE(viewer_->platform.calls.contains(QStringLiteral("chooseFileToOpen")), goesOn);
        if (dropping)
            QVERIFY(!viewer_->platform.calls.contains(QStringLiteral("chooseFileToOpen")));
        // Going on doesn't always bring the new file. With the dialog cancelled the old text
        // stays, and after Yes it is then shown with its "x", saved and counted as 1.
        const bool newFileShown = goesOn && !closing && road != QLatin1String("open, dialog cancelled");
        if (newFileShown) {
            QCOMPARE(testing::controls(form).textBox.text(), QString::fromUtf8(NewText));
            QCOMPARE(form->windowTitle(), newPath_);
        } else {
            QCOMPARE(testing::controls(form).textBox.text(), QStringLiteral("x") + QString::fromUtf8(OldText));
            QCOMPARE(form->windowTitle(), oldPath_);
        }
        // Counted as unsaved for as long as the edit is neither saved nor replaced.
        QCOMPARE(int(viewer_->context.state.textViewer.editCount), newFileShown || saved ? 1 : 2);
        QCOMPARE(viewer_->context.state.textViewer.activeWithoutPrompt, opening || closing || dropping ? true : false);
    }

    void openButtonWithoutEditsAsksNothing()
    {
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        viewer_->platform.filesToChoose.push_back(newPath_);
        form->openFile();
        QVERIFY(viewer_->boxes.shown.isEmpty());
        QCOMPARE(testing::controls(form).textBox.text(), QString::fromUtf8(NewText));
        QCOMPARE(testing::controls(form).textBox.fileName(), newPath_);
        QCOMPARE(viewer_->context.state.textViewer.editCount, 1);
        // The dialog starts in the folder of the file shown.
        QCOMPARE(viewer_->platform.dialogFolders, QStringList{QFileInfo(oldPath_).absolutePath()});
    }

    // A chosen file that cannot be loaded gets the viewer's message for a
    // file it cannot handle; the text and the caption (here page mode's
    // seconds count) stay as they were.
    void openButtonSaysItCannotLoadAFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("a file that is not there") << QStringLiteral("没有这个文件.txt");
        QTest::newRow("a folder") << QStringLiteral("docs");
    }
    void openButtonSaysItCannotLoadAFile()
    {
        QFETCH(QString, chosen);
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        form->setWindowTitle(QStringLiteral("查看文件  4"));
        viewer_->platform.filesToChoose.push_back(tmp_->filePath(chosen));
        // Starts as true, so the check for false below also proves that the callback ran while the
        // message was up.
        bool activeDuringMessage = true;
        viewer_->boxes.whileShown = [&](const testing::ScriptedMessageBoxes::Shown &) {
            activeDuringMessage = viewer_->context.state.textViewer.activeWithoutPrompt;
        };
        form->openFile();
        QCOMPARE(viewer_->boxes.prompts(), QStringList{QStringLiteral("无法处理这个文件,只好放弃!")});
        QCOMPARE(activeDuringMessage, false);
        QCOMPARE(viewer_->boxes.shown[0].buttons, mb::OkOnly);
        QCOMPARE(testing::controls(form).textBox.text(), QString::fromUtf8(OldText));
        QCOMPARE(testing::controls(form).textBox.fileName(), oldPath_);
        QCOMPARE(form->windowTitle(), QStringLiteral("查看文件  4"));
        // False during the message and true again after it, so the viewer counts as active once
        // more when the box has gone.
        QCOMPARE(viewer_->context.state.textViewer.activeWithoutPrompt, true);
    }

    // A rich-text file opened with 打开文件 stays as it is unless its text is
    // edited; a save of the edited text asks first, and No writes nothing and
    // keeps the text, on 保存文件, on closing and on opening another file.
    void richTextIsReplacedOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("action");
        // Taken in order, one for each box: in the rows with two answers the first goes to the
        // general question and the second to the rich-text one.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<int>("editCount");
        QTest::addColumn<bool>("stillOpen");
        const QString ask = QStringLiteral("是否保存");
        const QString replace = QStringLiteral("这是RTF格式的文件,保存为纯文本会丢失格式和图片,是否保存?");
        const QList<int> none;
        // clang-format off
        QTest::newRow("unedited save")              << false << "save"  << none               << QStringList{}            << true  << 1 << true;
        QTest::newRow("edited save, no")            << true  << "save"  << QList<int>{mb::No}  << QStringList{replace}     << true  << 2 << true;
        QTest::newRow("edited save, yes")           << true  << "save"  << QList<int>{mb::Yes} << QStringList{replace}     << false << 1 << true;
        // Yes to the first question isn't enough. No to the second means the save didn't happen,
        // so the window stays open and the count stays 2.
        QTest::newRow("closing: yes, then no")      << true  << "close" << QList<int>{mb::Yes, mb::No}  << QStringList{ask, replace} << true  << 2 << true;
        QTest::newRow("closing: yes, then yes")     << true  << "close" << QList<int>{mb::Yes, mb::Yes} << QStringList{ask, replace} << false << 1 << false;
        QTest::newRow("unedited, closing")          << false << "close" << none               << QStringList{}            << true  << 1 << false;
        QTest::newRow("opening another: yes, then no") << true << "open" << QList<int>{mb::Yes, mb::No} << QStringList{ask, replace} << true << 2 << true;
        QTest::newRow("dropping another: yes, then no") << true << "drop" << QList<int>{mb::Yes, mb::No} << QStringList{ask, replace} << true << 2 << true;
        QTest::newRow("dropping another: yes, then yes") << true << "drop" << QList<int>{mb::Yes, mb::Yes} << QStringList{ask, replace} << false << 1 << true;
        // clang-format on
    }
    void richTextIsReplacedOnlyWhenTheUserSaysSo()
    {
        QFETCH(bool, edit);
        QFETCH(QString, action);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, prompts);
        QFETCH(bool, fileKept);
        QFETCH(int, editCount);
        QFETCH(bool, stillOpen);
        // Holds what plain text can't keep: a picture, which vanishes, and a footnote, which
        // becomes the mark [1] with its text at the end. The two escaped bytes are read by the
        // code page into the one character that opens the expected text.
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 x;}}\\f0 \\'d6\\'d0"
                               "{\\super\\chftn}{\\footnote Note.}{\\pict\\pngblip 89504e47}\\par World}";
        const QString rtfPath = tmp_->filePath(QStringLiteral("文章.rtf"));
        QVERIFY(writeFile(rtfPath, rtf));
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        viewer_->context.registry.showModeless(WindowId::TextViewer);
        // The dialog choices are used in order: this one by the openFile() just below, and
        // newPath_, added later, by the "open" action if it gets that far.
        viewer_->platform.filesToChoose.push_back(rtfPath);
        form->openFile();
        const QString shown = QString::fromUtf8("中[1]\nWorld\n[脚注]\nNote.\n");
        QCOMPARE(testing::controls(form).textBox.text(), shown);
        if (edit)
            QTest::keyClicks(&testing::controls(form).textBox, QStringLiteral("x"));
        for (int answer : answers)
            viewer_->boxes.answer(answer);
        bool activeDuringQuestion = true;
        // Overwritten for each box, so after two questions it holds the state during the last one,
        // the rich-text question.
        viewer_->boxes.whileShown = [&](const testing::ScriptedMessageBoxes::Shown &) {
            activeDuringQuestion = viewer_->context.state.textViewer.activeWithoutPrompt;
        };
        viewer_->platform.filesToChoose.push_back(newPath_);

        if (action == QStringLiteral("save"))
            form->saveFile();
        else if (action == QStringLiteral("close"))
            form->closeFile();
        else if (action == QStringLiteral("drop"))
            testing::dropOn(testing::controls(form).textBox, *testing::filesDragged({QUrl::fromLocalFile(newPath_)}));
        else
            form->openFile();
        flushDeletes();

        QCOMPARE(viewer_->boxes.prompts(), prompts);
        if (prompts.contains(QStringLiteral("这是RTF格式的文件,保存为纯文本会丢失格式和图片,是否保存?"))) {
            QCOMPARE(viewer_->boxes.shown.last().buttons, mb::YesNo);
            QCOMPARE(viewer_->boxes.shown.last().title, QStringLiteral("Veskarin"));
            QCOMPARE(activeDuringQuestion, false);
        }
        // The whole file is compared byte for byte, so a save that wrote even the same text back
        // as plain text would be noticed. After Yes the file holds just the text of the box, with
        // the typed "x" in front.
        if (fileKept)
            QCOMPARE(readAll(rtfPath), rtf);
        else
            QCOMPARE(readAll(rtfPath), QString(QStringLiteral("x") + shown).toUtf8());
        // Has to come before the branches that use form, which is a dangling pointer after a
        // successful close.
        QCOMPARE(viewer_->form() != nullptr, stillOpen);
        if (stillOpen && editCount == 1 && action == QStringLiteral("drop")) {
            // Saved, then replaced by the file dropped.
            QCOMPARE(testing::controls(form).textBox.text(), QString::fromUtf8(NewText));
            QCOMPARE(testing::controls(form).textBox.fileName(), newPath_);
        } else if (stillOpen) {
            QCOMPARE(int(viewer_->context.state.textViewer.editCount), editCount);
            QCOMPARE(testing::controls(form).textBox.text(), edit ? QStringLiteral("x") + shown : shown);
            QCOMPARE(testing::controls(form).textBox.fileName(), rtfPath);
        }
    }

    // A file dropped anywhere on the viewer opens as 打开文件 opens a chosen
    // one (rich text as its text, a name that is no UTF-8 by its bytes), and
    // is never text nor an edit; what cannot be opened is said. Text dragged
    // from another program goes into the text as typed text does.
    void whatIsDroppedOnTheViewer_data()
    {
        // Names are relative to the temporary folder and separated by "|" when several files are
        // dropped at once; "gbk" stands for the file whose name is given as raw bytes in the test.
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("onto");
        QTest::addColumn<QString>("shownFile"); // relative to the folder; "" for the file shown before
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QStringList>("prompts");
        // A load that fails leaves the text counted as unedited, as 打开文件 does.
        QTest::addColumn<int>("editCount");
        const QStringList none;
        const QString cannot = QStringLiteral("无法处理这个文件,只好放弃!");
        const QString newText = QString::fromUtf8(NewText);
        const QString oldText = QString::fromUtf8(OldText);
        // clang-format off
        QTest::newRow("a file")                   << "new.txt"          << "text"   << "new.txt"  << newText << none << 1;
        QTest::newRow("a file, on a button")      << "new.txt"          << "button" << "new.txt"  << newText << none << 1;
        QTest::newRow("several files: the first") << "new.txt|文章.rtf" << "text"   << "new.txt"  << newText << none << 1;
        QTest::newRow("a rich-text file")         << "文章.rtf"         << "text"   << "文章.rtf" << "Hello\nWorld" << none << 1;
        QTest::newRow("a name that is no UTF-8")  << "gbk"              << "text"   << "gbk"      << "GBK 名字\n" << none << 1;
        QTest::newRow("its bytes sent unencoded") << "gbk, unencoded"   << "text"   << "gbk"      << "GBK 名字\n" << none << 1;
        // A folder leaves the count at 1, while a missing file and a pipe put it to 0, although
        // the message is the same.
        QTest::newRow("a folder")                 << "docs"             << "text"   << ""         << oldText << QStringList{cannot} << 1;
        QTest::newRow("a file that is gone")      << "没有这个文件.txt" << "text"   << ""         << oldText << QStringList{cannot} << 0;
        // Opening a pipe that has no writer normally blocks, so a viewer that tried to read it
        // would hang the test here instead of failing it.
        QTest::newRow("a pipe, never waited on")  << "pipe"             << "text"   << ""         << oldText << QStringList{cannot} << 0;
        // An address that isn't a local file gets a message of its own that names it, and the
        // count isn't touched.
        QTest::newRow("the web") << "https://example.org/a.txt" << "text" << "" << oldText
            << QStringList{QStringLiteral("https://example.org/a.txt不是本机上的文件,无法打开!")} << 1;
        // clang-format on
    }
    void whatIsDroppedOnTheViewer()
    {
        QFETCH(QString, dropped);
        QFETCH(QString, onto);
        QFETCH(QString, shownFile);
        QFETCH(QString, shownText);
        QFETCH(QStringList, prompts);
        QFETCH(int, editCount);
        // Built as bytes, since the last part isn't valid UTF-8 and an ordinary QString conversion
        // would lose it. The sys functions have to carry such a name to a QString and back
        // unchanged.
        const QByteArray gbkName = sys::encodeFileName(tmp_->path()) + "/\xd6\xd0\xce\xc4.txt";
        QVERIFY(testing::writeFileNamed(gbkName, "GBK 名字\n"));
        QCOMPARE(::mkfifo(QFile::encodeName(tmp_->filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        QVERIFY(writeFile(tmp_->filePath(QStringLiteral("文章.rtf")), "{\\rtf1\\ansi Hello\\par World}"));
        const auto pathOf = [&](const QString &name) {
            return name == QLatin1String("gbk") ? sys::decodeFileName(gbkName) : tmp_->filePath(name);
        };
        std::unique_ptr<QMimeData> data;
        if (dropped.startsWith(QLatin1String("https:"))) {
            data = testing::filesDragged({QUrl(dropped)});
        } else if (dropped == QLatin1String("gbk, unencoded")) {
            // The bytes go into the list as they are, as some programs send them, with the line
            // end that the uri-list format uses.
            data = testing::uriListDragged("file://" + gbkName + "\r\n");
        } else {
            QList<QUrl> urls;
            // Each name is turned into its file name bytes and these are percent-encoded, leaving
            // only "/" readable. The URL is then plain ASCII, and the byte 0xd6, for instance,
            // travels as %D6.
            for (const QString &name : dropped.split(QLatin1Char('|')))
                urls << QUrl(QStringLiteral("file://") +
                             QString::fromLatin1(sys::encodeFileName(pathOf(name)).toPercentEncoding("/")));
            data = testing::filesDragged(urls);
        }
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        viewer_->context.registry.showModeless(WindowId::TextViewer);

        const testing::DropResult result =
            testing::dropOn(onto == QLatin1String("button") ? static_cast<QWidget &>(testing::controls(form).saveButton)
                                                            : static_cast<QWidget &>(testing::controls(form).textBox),
                            *data);

        // Holds for the refused drops too: the viewer takes the drop and then says in a message
        // why it can't open it.
        QVERIFY(result.accepted);
        // A move would have the program the file comes from delete it.
        QCOMPARE(result.action, Qt::CopyAction);
        QCOMPARE(viewer_->boxes.prompts(), prompts);
        const QString shownPath = shownFile.isEmpty() ? oldPath_ : pathOf(shownFile);
        QCOMPARE(testing::controls(form).textBox.fileName(), shownPath);
        // The caption is a form made for reading, while fileName() above must be the exact path,
        // so that a later save finds the same file even when its name isn't UTF-8.
        QCOMPARE(form->windowTitle(), sys::displayPath(shownPath));
        QCOMPARE(testing::controls(form).textBox.text(), shownText);
        QCOMPARE(viewer_->context.state.textViewer.editCount, editCount);
        QVERIFY(!viewer_->platform.calls.contains(QStringLiteral("chooseFileToOpen")));
    }

    void textDraggedFromAnotherProgramIsTyped()
    {
        TextViewer *form = viewer_->showFromMainWindow(oldPath_);
        viewer_->context.registry.showModeless(WindowId::TextViewer);
        QVERIFY(testing::dropOn(testing::controls(form).textBox, *testing::textDragged(QStringLiteral("拖来的字")))
                    .accepted);
        // Looks only for the dropped text somewhere in the box, since where it lands depends on
        // the drop position.
        QVERIFY(testing::controls(form).textBox.text().contains(QStringLiteral("拖来的字")));
        QCOMPARE(testing::controls(form).textBox.fileName(), oldPath_);
        // The four characters arrive as one change, so the count goes from 1 to 2, where typing
        // them would add one for each key.
        QCOMPARE(viewer_->context.state.textViewer.editCount, 2);
        QVERIFY(viewer_->boxes.shown.isEmpty());
    }

    void closingUneditedTextAsksNothing()
    {
        viewer_->showFromMainWindow(oldPath_);
        viewer_->context.registry.showModeless(WindowId::TextViewer);
        // unload() reports whether the window let itself be closed; with unedited text nothing may
        // hold it back.
        QVERIFY(viewer_->context.registry.unload(WindowId::TextViewer));
        flushDeletes();
        QVERIFY(!viewer_->form());
        QVERIFY(viewer_->boxes.shown.isEmpty());
        // Closing doesn't reset the count; it is still the 1 from the load.
        QCOMPARE(viewer_->context.state.textViewer.editCount, 1);
    }
};

// Makes the main function with a QApplication, which the widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TextViewerTest)
#include "tst_textviewer.moc"

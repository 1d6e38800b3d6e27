// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/controls.h"
#include "support/files.h"
#include "support/typing.h"
#include "support/viewer.h"
#include "text/findwindow.h"
#include "text/textcontrol.h"
#include "text/textsearch.h"
#include "text/textviewer.h"
#include "text/textzoom.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

using text::SearchRequest;
using text::TextControl;
using text::TextMatch;
using text::TextSearch;
using text::TextViewer;

// Tests finding, zooming, saving and opening in the text viewer. Table-driven tests call
// TextSearch directly on a bare TextControl and compare exact character positions, while the
// others drive a viewer and its find window with keys, clicks and wheel events, then read back the
// selection, the result label and the recorded prompts. One large file of numbered lines, written
// once before the tests, is opened afresh wherever a search has to run while its text is still
// loading. Nearly every expected number follows from the layout of the sample texts, so changing a
// sample means working the positions out again.
Q_DECLARE_METATYPE(std::optional<TextMatch>)

namespace {

// In milliseconds, so three minutes. The waits that use it end as soon as their condition holds,
// so only a failing run takes this long.
constexpr int LoadTimeout = 180000;

// Three lines: "Apple pie" at 0, "apple tart 春眠" at 10, "APPLE" at 24 (each
// line break one position).
const QString Orchard = QStringLiteral("Apple pie\napple tart 春眠\nAPPLE");

// A line of 16 383 x, "needle" and "yyy", which the text box shows cut after
// 16 384 characters (there is no blank to cut after): "x…xn" and "eedleyyy".
QByteArray cutLine()
{
    // The x fill positions 0 to 16382, so the "n" is the 16 384th character and the last one
    // before the cut. The separator then takes 16384, "eedle" runs from 16385 to 16390, and "end"
    // starts at 16394.
    return QByteArray(16383, 'x') + "needleyyy\nend\n";
}

// 40 000 lines of 37 characters and a line break, numbered from 00000; the
// last one, at 39 999 × 38 = 1 519 962, is "终点标记".
QByteArray numberedLines()
{
    QString text;
    // The number is padded to five digits, which keeps every line at 38 positions with its break.
    // Line n therefore starts at n × 38, a rule the tests below count on.
    for (int i = 0; i < 39999; ++i)
        text += QStringLiteral("%1 春眠不觉晓,处处闻啼鸟 the quick brown fox\n").arg(i, 5, 10, QLatin1Char('0'));
    text += QStringLiteral("终点标记\n");
    // Expected positions count characters of the document, not bytes of this array, where each
    // Chinese character takes three.
    return text.toUtf8();
}

// The viewer showing the orchard, active, as the main window opens a text.
struct OrchardViewer : testing::ViewerProgram {
    QTemporaryDir folder;
    // Must stay declared after folder, since its initializer asks folder for the path and members
    // are initialized in order of declaration.
    QString path = folder.filePath(QStringLiteral("orchard.txt"));
    TextViewer *viewer = nullptr;

    // Gives false if the file can't be written or the window doesn't become active in time.
    // Callers must check it before they send keys, because Qt matches a window's shortcuts only
    // while that window is active.
    [[nodiscard]] bool open()
    {
        if (!testing::writeFile(path, Orchard.toUtf8()))
            return false;
        viewer = showFromMainWindow(path);
        viewer->show();
        return QTest::qWaitForWindowActive(viewer);
    }
};

QString selected(const TextControl &box)
{
    // Qt gives line breaks inside a selection as U+2029 rather than as a newline, so a selection
    // over several lines doesn't equal the same piece of the source text.
    return box.textCursor().selectedText();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data", if there is one. Each test builds its own controls or program, so only the folder
// and the lines file are shared, and no test writes to that file.
class TestTextFind : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // Relies on folder_ being declared first, as in OrchardViewer.
    QString linesPath_ = folder_.filePath(QStringLiteral("lines.txt"));

    // The numbered lines opened as the main window opens them, with the find
    // window up while the rest of the text is still to come.
    text::FindWindow *findWhileArriving(testing::ViewerProgram &program) const
    {
        // Nothing is waited for here, unlike in OrchardViewer::open, because callers go on to
        // check that the text box is still loading. They get the viewer itself from
        // program.form().
        TextViewer *viewer = program.showFromMainWindow(linesPath_);
        viewer->showFindWindow();
        return viewer->findWindow();
    }

private slots:
    // Qt Test runs this once before the other tests, and runs none of them if it fails, so they
    // can take the lines file as given.
    void initTestCase() { QVERIFY(testing::writeFile(linesPath_, numberedLines())); }

    void findsInText_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("wrap");
        // A column can hold this type because of the metatype declaration at the top of the file.
        // An empty optional stands for "no match".
        QTest::addColumn<std::optional<TextMatch>>("expected");
        // Builds an expected match from its start and the position just after its end. The third
        // value says whether the search had to go past an end of the text to reach it.
        const auto at = [](int start, int end, bool wrapped = false) {
            return std::optional<TextMatch>(TextMatch{start, end, wrapped});
        };
        const std::optional<TextMatch> none;
        QTest::newRow("any case, first") << "apple" << false << false << 0 << true << at(0, 5);
        // Forwards, a match has to start at or after "from". The one at 0 starts before 1, so the
        // next one, at 10, is expected.
        QTest::newRow("any case, after the start") << "apple" << false << false << 1 << true << at(10, 15);
        QTest::newRow("any case, upper-case query") << "APPLE" << false << false << 11 << true << at(24, 29);
        QTest::newRow("match case") << "apple" << true << false << 0 << true << at(10, 15);
        QTest::newRow("match case, capitals") << "APPLE" << true << false << 0 << true << at(24, 29);
        QTest::newRow("forwards at a match's start") << "apple" << false << false << 10 << true << at(10, 15);
        QTest::newRow("backwards from the end") << "apple" << false << true << 29 << true << at(24, 29);
        // Backwards, a match has to end at or before "from". The last one covers 24 to 29 and
        // doesn't fit before 28, so the one ending at 15 is expected.
        QTest::newRow("backwards ends before the start") << "apple" << false << true << 28 << true << at(10, 15);
        QTest::newRow("backwards, match case") << "Apple" << true << true << 29 << true << at(0, 5);
        QTest::newRow("forwards wraps to the start") << "apple" << false << false << 25 << true << at(0, 5, true);
        QTest::newRow("forwards without wrapping") << "apple" << false << false << 25 << false << none;
        // The first match ends at 5, past 4, so nothing fits before the start and the search goes
        // on from the end of the text.
        QTest::newRow("backwards wraps to the end") << "apple" << false << true << 4 << true << at(24, 29, true);
        QTest::newRow("backwards without wrapping") << "apple" << false << true << 4 << false << none;
        // Position 20 is the end of "tart", where a search goes on from when that word is
        // selected. The same match comes back, marked as wrapped, instead of "not found".
        QTest::newRow("only match is the one selected") << "tart" << false << false << 20 << true << at(16, 20, true);
        QTest::newRow("Chinese") << "春眠" << true << false << 0 << true << at(21, 23);
        // "pie" covers 6 to 9, the line break is position 9 and "apple" ends at 15, so a newline
        // in the query matches a break between paragraphs.
        QTest::newRow("across a line break") << "pie\napple" << false << false << 0 << true << at(6, 15);
        QTest::newRow("across a line break, backwards") << "春眠\nAPPLE" << true << true << 29 << true << at(21, 29);
        QTest::newRow("not there") << "pear" << false << false << 0 << true << none;
        QTest::newRow("case differs") << "aPPLE" << true << false << 0 << true << none;
        // An empty query gives no match at all, rather than an empty match at the starting
        // position.
        QTest::newRow("nothing to find") << "" << false << false << 0 << true << none;
    }

    void findsInText()
    {
        QFETCH(QString, query);
        QFETCH(bool, matchCase);
        QFETCH(bool, backwards);
        QFETCH(int, from);
        QFETCH(bool, wrap);
        QFETCH(std::optional<TextMatch>, expected);
        TextControl box(nullptr);
        // The text is set before the search is made, and nothing here reports later edits to the
        // search. followsEdits shows the connection that an edited text needs.
        box.setText(Orchard);
        TextSearch search(box);
        QCOMPARE(search.find(SearchRequest{query, matchCase, backwards}, from, wrap), expected);
    }

    // A line shown in two parts is found in as one line; a match never
    // starts or ends on the cut's separator.
    void findsAcrossCutLine_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("selection");
        // The paragraph separator that selectedText() gives for every paragraph boundary, whether
        // it is the cut inside a line or a real line break.
        const QString cut(QChar(0x2029));
        // The six letters span seven positions, 16383 to 16390, because the separator at 16384
        // lies between "n" and "eedle". Whoever uses a match can't take its length to be that of
        // the query.
        QTest::newRow("across the cut") << "needle" << false << 0 << 16383 << 16390 << "n" + cut + "eedle";
        QTest::newRow("across the cut, backwards")
            << "NEEDLE" << true << 16394 << 16383 << 16390 << "n" + cut + "eedle";
        // The match ends at 16384, before the separator, although a search that skips separators
        // could just as well have ended it at 16385.
        QTest::newRow("ends at the cut") << "xn" << false << 0 << 16382 << 16384 << "xn";
        // Starts at 16385, the first letter after the cut, and not on the separator at 16384.
        QTest::newRow("starts after the cut") << "eedle" << false << 0 << 16385 << 16390 << "eedle";
        QTest::newRow("starts after the cut, backwards") << "eedle" << true << 16394 << 16385 << 16390 << "eedle";
        // Here the separator in the selection is a real line break, at 16393, which the query has
        // to spell out as a newline. The cut inside "needle" needs no such character in the query.
        QTest::newRow("the line after") << "yyy\nend" << false << 16384 << 16390 << 16397 << "yyy" + cut + "end";
    }

    void findsAcrossCutLine()
    {
        QFETCH(QString, query);
        QFETCH(bool, backwards);
        QFETCH(int, from);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, selection);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("long.txt"));
        QVERIFY(testing::writeFile(path, cutLine()));
        TextControl box(nullptr);
        box.loadFile(path, text::PlainTextFile);
        // Brings in the whole file before paragraphs and positions are checked.
        box.finishLoading();
        // 16 384 characters and the paragraph's separator, which Qt counts in the length of a
        // block.
        QCOMPARE(box.document()->firstBlock().length(), 16385);
        // Shows that the second paragraph is the rest of the first line, which is what lets the
        // search join them.
        QVERIFY(box.continuesLine(box.document()->firstBlock().next()));
        TextSearch search(box);
        const std::optional<TextMatch> match = search.find(SearchRequest{query, false, backwards}, from, true);
        // Ends the test when there is no match, so that the lines below never read an empty
        // optional.
        QVERIFY(match);
        QCOMPARE(match->start, start);
        QCOMPARE(match->end, end);
        QCOMPARE(match->wrapped, false);
        QTextCursor cursor(box.document());
        cursor.setPosition(match->start);
        cursor.setPosition(match->end, QTextCursor::KeepAnchor);
        QCOMPARE(cursor.selectedText(), selection);
    }

    // The copy searched follows every edit: near the end it is copied again
    // from the paragraph changed, elsewhere it is made again.
    void followsEdits_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("typedAt");
        QTest::newRow("short text") << 3 << 4;
        // 40 000 × 38 = 1 520 000 is the position after the last line break, so the words are
        // typed into the empty last paragraph.
        QTest::newRow("at the end of a long text") << 40000 << 40000 * 38;
        // Position 4 lies inside the first line's number, so nearly the whole text comes after the
        // change.
        QTest::newRow("at the start of a long text") << 40000 << 4;
    }

    void followsEdits()
    {
        QFETCH(int, lines);
        QFETCH(int, typedAt);
        QString text;
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("%1 春眠不觉晓,处处闻啼鸟 the quick brown fox\n").arg(i, 5, 10, QLatin1Char('0'));
        TextControl box(nullptr);
        box.setText(text);
        TextSearch search(box);
        // Connected only after setText, so the search hears of the edits alone. Without this
        // connection it would not be told of the typing or the removal below.
        connect(box.document(), &QTextDocument::contentsChange, this,
                [&search](int position, int removed, int added) { search.noteChange(position, removed, added); });
        const SearchRequest request{QStringLiteral("夜来风雨声"), true, false};
        // Searching before the edit matters: the search has then already read the text, and the
        // next call shows whether it took in the change.
        QCOMPARE(search.find(request, 0, true), std::nullopt);
        testing::typeAt(box, typedAt, QStringLiteral("夜来风雨声"));
        // Five characters typed at 4, for instance, must be found from 4 to 9.
        QCOMPARE(search.find(request, 0, true), (TextMatch{typedAt, typedAt + 5, false}));
        // Removed again, it is not found where it was.
        QTextCursor typed(box.document());
        typed.setPosition(typedAt);
        typed.setPosition(typedAt + 5, QTextCursor::KeepAnchor);
        typed.removeSelectedText();
        QCOMPARE(search.find(request, 0, true), std::nullopt);
    }

    void findWindowSelectsMatches()
    {
        OrchardViewer program;
        QVERIFY(program.open());
        TextViewer *viewer = program.viewer;
        // Kept to show at the end that searching and selecting don't count as editing.
        const int editCount = program.context.state.textViewer.editCount;
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_F, Qt::ControlModifier);
        text::FindWindow *find = viewer->findWindow();
        QVERIFY(find);
        QVERIFY(find->isVisible());
        QCOMPARE(find->windowTitle(), QStringLiteral("查找"));
        // The viewer has to stay usable beside the find window, as its own F3 is pressed further
        // down.
        QVERIFY(!find->isModal());
        QVERIFY(QTest::qWaitForWindowActive(find));
        QTest::keyClicks(&testing::controls(find).queryField, QStringLiteral("apple"));
        QTest::keyClick(&testing::controls(find).queryField, Qt::Key_Return);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 0);
        QCOMPARE(selected(testing::controls(viewer).textBox), QStringLiteral("Apple"));
        // Goes on from the selection: with 0 to 5 selected the next match is at 10, then comes 24,
        // and after that the search wraps to 0.
        QTest::keyClick(&testing::controls(find).queryField, Qt::Key_F3);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 10);
        QTest::keyClick(&testing::controls(find).queryField, Qt::Key_F3);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 24);
        // The label stays empty as long as no search has wrapped or failed.
        QCOMPARE(testing::controls(find).resultLabel.text(), QString());
        QTest::keyClick(&testing::controls(find).queryField, Qt::Key_F3);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 0);
        QCOMPARE(testing::controls(find).resultLabel.text(), QStringLiteral("已到文件末尾,从头继续查找"));
        // Shift+F3 searches backwards. Nothing lies before the selection at 0, so it goes round to
        // the last match and says so with the other message.
        QTest::keyClick(&testing::controls(find).queryField, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 24);
        QCOMPARE(testing::controls(find).resultLabel.text(), QStringLiteral("已到文件开头,从末尾继续查找"));
        testing::controls(find).matchCaseBox.setChecked(true);
        testing::controls(find).backwardsBox.setChecked(true);
        // Return follows the two boxes just ticked. Backwards from 24, the only match in lower
        // case is the one at 10.
        QTest::keyClick(&testing::controls(find).queryField, Qt::Key_Return);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 10);
        testing::controls(find).queryField.setText(QStringLiteral("<b>pear</b>"));
        QTest::mouseClick(&testing::controls(find).findNextButton, Qt::LeftButton);
        QCOMPARE(testing::controls(find).resultLabel.text(), QStringLiteral("找不到\"<b>pear</b>\""));
        // Plain text makes the label show the tags of the query as typed. With automatic detection
        // Qt could take them for formatting.
        QCOMPARE(testing::controls(find).resultLabel.textFormat(), Qt::PlainText);
        // A search that finds nothing leaves the earlier selection in place, and the F3 below
        // starts from it.
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 10);
        // Escape hides the window without destroying it, so its fields are still there to be set
        // and read below.
        QTest::keyClick(&testing::controls(find).queryField, Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        // The viewer's F3 goes on with what was last looked for.
        testing::controls(find).queryField.setText(QStringLiteral("apple"));
        // Both boxes are cleared so that F3 goes forwards in any case, from the match at 10 to the
        // one at 24. That needs no wrapping, so the find window stays hidden.
        testing::controls(find).backwardsBox.setChecked(false);
        testing::controls(find).matchCaseBox.setChecked(false);
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_F3);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 24);
        QVERIFY(!find->isVisible());
        // Going on from the start is told in the find window, which opens for it.
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_F3);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 0);
        QVERIFY(find->isVisible());
        QCOMPARE(testing::controls(find).resultLabel.text(), QStringLiteral("已到文件末尾,从头继续查找"));
        QCOMPARE(program.context.state.textViewer.editCount, editCount);
        QVERIFY(!testing::controls(viewer).textBox.edited());
        QVERIFY(program.boxes.prompts().isEmpty());
    }

    // Ctrl+F takes a selected word to find.
    void findWindowTakesSelection()
    {
        testing::ViewerProgram program;
        TextViewer *viewer = program.context.registry.ensureAs<TextViewer>(state::WindowId::TextViewer);
        testing::controls(viewer).textBox.setText(Orchard);
        QTextCursor cursor(testing::controls(viewer).textBox.document());
        cursor.setPosition(21);
        cursor.setPosition(23, QTextCursor::KeepAnchor);
        // textCursor-style cursors are separate from the one the box shows, so a changed selection
        // takes effect only once it is set here.
        testing::controls(viewer).textBox.setTextCursor(cursor);
        viewer->showFindWindow();
        QCOMPARE(testing::controls(viewer->findWindow()).queryField.text(), QStringLiteral("春眠"));
        cursor.setPosition(0);
        // From 0 to 15 the selection runs over a line break. Such a selection isn't taken, and the
        // field keeps the word it had.
        cursor.setPosition(15, QTextCursor::KeepAnchor);
        testing::controls(viewer).textBox.setTextCursor(cursor);
        viewer->showFindWindow();
        QCOMPARE(testing::controls(viewer->findWindow()).queryField.text(), QStringLiteral("春眠"));
    }

    // A text still coming in is searched as far as it has come, then on as it comes.
    void findsInTextStillArriving()
    {
        testing::ViewerProgram program;
        text::FindWindow *find = findWhileArriving(program);
        TextViewer *viewer = program.form();
        QVERIFY(testing::controls(viewer).textBox.loading());
        testing::controls(find).queryField.setText(QStringLiteral("00001 春眠"));
        find->findNext();
        // Still loading after the search, so the match in the second line, which starts at 38,
        // came from the part already there.
        QVERIFY(testing::controls(viewer).textBox.loading());
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 38);
        QCOMPARE(selected(testing::controls(viewer).textBox), QStringLiteral("00001 春眠"));
        testing::controls(find).queryField.setText(QStringLiteral("终点标记"));
        find->findNext();
        QVERIFY(find->waitingForText());
        QCOMPARE(testing::controls(find).resultLabel.text(), QStringLiteral("文件还在读入,正在继续查找..."));
        // The wait runs the event loop, which lets the rest of the text arrive and the pending
        // search go on.
        QTRY_VERIFY_WITH_TIMEOUT(!find->waitingForText(), LoadTimeout);
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 1519962);
        QCOMPARE(selected(testing::controls(viewer).textBox), QStringLiteral("终点标记"));
        QCOMPARE(testing::controls(find).resultLabel.text(), QString());
        // Then from the end it goes on at the start.
        testing::controls(find).queryField.setText(QStringLiteral("00000"));
        find->findNext();
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 0);
        QCOMPARE(testing::controls(find).resultLabel.text(), QStringLiteral("已到文件末尾,从头继续查找"));
        // Neither the loading nor the searching counts as an edit. zoomsText expects the same 1
        // for a viewer nobody has typed in.
        QCOMPARE(program.context.state.textViewer.editCount, 1);
        QVERIFY(!testing::controls(viewer).textBox.edited());
    }

    // A word that is not in the text is looked for until the whole text has come.
    void reportsNotFoundOnceTextHasArrived()
    {
        testing::ViewerProgram program;
        text::FindWindow *find = findWhileArriving(program);
        TextViewer *viewer = program.form();
        testing::controls(find).queryField.setText(QStringLiteral("夜来风雨声"));
        find->findNext();
        // "Not found" can't be reported yet, because the word could still be in the part to come.
        QVERIFY(find->waitingForText());
        QTRY_VERIFY_WITH_TIMEOUT(!find->waitingForText(), LoadTimeout);
        QVERIFY(!testing::controls(viewer).textBox.loading());
        QCOMPARE(testing::controls(find).resultLabel.text(), QStringLiteral("找不到\"夜来风雨声\""));
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), 0);
    }

    // Backwards from the start goes on from the end of the text, which is
    // still coming in: the last match is found as the text arrives, and the
    // window answers meanwhile.
    void backwardsFromTheStartWaitsForTheLastMatch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("start"); // -1: none
        QTest::addColumn<QString>("result");
        // The last numbered line is 39998 and "fox" starts 34 characters into it, after 18
        // characters of number and verse and the 16 of "the quick brown ". That gives 1 519 924 +
        // 34 = 1 519 958.
        QTest::newRow("on every line: the last line's") << "FOX" << 39998 * 38 + 34 << "已到文件开头,从末尾继续查找";
        QTest::newRow("only at the end") << "终点标记" << 1519962 << "已到文件开头,从末尾继续查找";
        QTest::newRow("nowhere") << "夜来风雨声" << -1 << "找不到\"夜来风雨声\"";
    }
    void backwardsFromTheStartWaitsForTheLastMatch()
    {
        QFETCH(QString, query);
        QFETCH(int, start);
        QFETCH(QString, result);
        testing::ViewerProgram program;
        text::FindWindow *find = findWhileArriving(program);
        TextViewer *viewer = program.form();
        testing::controls(find).queryField.setText(query);
        find->findPrevious();
        QVERIFY(testing::controls(viewer).textBox.loading());
        // It waits even for a word found on every line, since a match in the part already there
        // may not be the last one.
        QVERIFY(find->waitingForText());
        QCOMPARE(testing::controls(find).resultLabel.text(), QStringLiteral("文件还在读入,正在继续查找..."));
        QTRY_VERIFY_WITH_TIMEOUT(!find->waitingForText(), LoadTimeout);
        QVERIFY(!testing::controls(viewer).textBox.loading());
        QCOMPARE(testing::controls(find).resultLabel.text(), result);
        // With no match the cursor stays at the start, where the search began.
        QCOMPARE(testing::controls(viewer).textBox.textCursor().selectionStart(), start < 0 ? 0 : start);
        if (start >= 0)
            QCOMPARE(selected(testing::controls(viewer).textBox).toUpper(), query.toUpper());
    }

    void zoomedTextPoints_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("zoomed");
        QTest::newRow("larger") << 12.0 << 1 << 14.0;
        QTest::newRow("smaller") << 12.0 << -1 << 11.0;
        // Steps go through a list of sizes and don't add a fixed amount: 12, 14, 16, 18 upwards,
        // but 12 to 11 downwards.
        QTest::newRow("three larger") << 12.0 << 3 << 18.0;
        // A size that is not in the list moves to its nearest neighbour in the direction asked
        // for, so 13 becomes 14 or 12.
        QTest::newRow("between sizes, larger") << 13.0 << 1 << 14.0;
        QTest::newRow("between sizes, smaller") << 13.0 << -1 << 12.0;
        QTest::newRow("largest stays") << 72.0 << 1 << 72.0;
        QTest::newRow("smallest stays") << 6.0 << -1 << 6.0;
        // From outside the range one step leads to the nearest limit, so 100 becomes 72 and 5
        // becomes 6.
        QTest::newRow("beyond the largest") << 100.0 << -1 << 72.0;
        QTest::newRow("below the smallest") << 5.0 << 1 << 6.0;
        QTest::newRow("many steps") << 12.0 << -50 << 6.0;
    }

    void zoomedTextPoints()
    {
        QFETCH(double, points);
        QFETCH(int, steps);
        QFETCH(double, zoomed);
        QCOMPARE(text::zoomedTextPoints(points, steps), zoomed);
    }

    // The keys and Ctrl + the wheel change the text size only.
    void zoomsText()
    {
        OrchardViewer program;
        QVERIFY(program.open());
        TextViewer *viewer = program.viewer;
        const QRect textPlace = testing::controls(viewer).textBox.geometry();
        const QString family = testing::controls(viewer).textBox.font().family();
        QCOMPARE(testing::controls(viewer).textBox.font().pointSizeF(), 12.0);
        // Ctrl with either the equals or the plus key enlarges, because on many keyboards plus is
        // the shifted equals key.
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(testing::controls(viewer).textBox.font().pointSizeF(), 14.0);
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(testing::controls(viewer).textBox.font().pointSizeF(), 16.0);
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(testing::controls(viewer).textBox.font().pointSizeF(), 14.0);
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(testing::controls(viewer).textBox.font().pointSizeF(), 12.0);
        // A scroll area gets its wheel events through its viewport, so they are sent there and not
        // to the text box.
        QWidget *viewport = testing::controls(viewer).textBox.viewport();
        const QPoint middle = viewport->rect().center();
        // Qt counts 120 for one notch of the wheel, so 240 is two steps: 12 to 14 to 16.
        QWheelEvent up(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &up);
        QCOMPARE(testing::controls(viewer).textBox.font().pointSizeF(), 16.0);
        // Half a notch at a time, as a touchpad turns.
        for (int i = 0; i < 2; ++i) {
            // Each event carries only −60, too little for a step by itself. The two must add up to
            // −120, which is one step, from 16 to 14.
            QWheelEvent down(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -60), Qt::NoButton,
                             Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &down);
        }
        QCOMPARE(testing::controls(viewer).textBox.font().pointSizeF(), 14.0);
        QCOMPARE(testing::controls(viewer).textBox.font().family(), family);
        QCOMPARE(testing::controls(viewer).textBox.geometry(), textPlace);
        QCOMPARE(testing::controls(viewer).textBox.toPlainText(), Orchard);
        QCOMPARE(program.context.state.textViewer.editCount, 1);
        QVERIFY(!testing::controls(viewer).textBox.edited());
        // The size stays for this run: a viewer opened again shows it.
        QVERIFY(viewer->close());
        // The closed viewer goes away only once events are processed. From here the old pointer is
        // no longer valid, so the next line assigns the new viewer.
        QTRY_VERIFY(!program.form());
        viewer = program.showFromMainWindow(program.path);
        QCOMPARE(testing::controls(viewer).textBox.font().pointSizeF(), 14.0);
        QCOMPARE(testing::controls(viewer).textBox.font().family(), family);
        QCOMPARE(program.context.state.textViewer.editCount, 1);
    }

    // Ctrl+S is the save button and Ctrl+O the open button, questions and all.
    void saveAndOpenKeys()
    {
        OrchardViewer program;
        QVERIFY(program.open());
        TextViewer *viewer = program.viewer;
        const QString &path = program.path;
        const QString other = program.folder.filePath(QStringLiteral("other.txt"));
        QVERIFY(testing::writeFile(other, "other\n"));
        testing::typeAt(testing::controls(viewer).textBox, 0, QStringLiteral("红"));
        testing::typeAt(testing::controls(viewer).textBox, 1, QStringLiteral("绿"));
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_S, Qt::ControlModifier);
        // The two characters were typed at 0 and 1, so the file must begin with both in that
        // order, followed by the text it had.
        QCOMPARE(testing::readAll(path), ("红绿" + Orchard).toUtf8());
        QCOMPARE(program.context.state.textViewer.editCount, 1);
        // Changed by another program meanwhile: the same question as the button's.
        testing::typeAt(testing::controls(viewer).textBox, 0, QStringLiteral("蓝"));
        QVERIFY(testing::writeFile(path, "changed elsewhere, longer\n"));
        // The answer is queued before the key press, because the question comes up while the press
        // is being handled.
        program.boxes.answer(widgets::mb::No);
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_S, Qt::ControlModifier);
        // The list holds a single question, which also shows that the first save asked nothing.
        QCOMPARE(program.boxes.prompts(), QStringList{QStringLiteral("文件已被其他程序修改,是否覆盖?")});
        // After "No" the other program's contents stay in the file.
        QCOMPARE(testing::readAll(path), QByteArray("changed elsewhere, longer\n"));
        testing::typeAt(testing::controls(viewer).textBox, 0, QStringLiteral("紫"));
        program.boxes.answer(widgets::mb::No);
        // The file to open is queued like the answer, for the dialog that follows the question
        // about saving.
        program.platform.filesToChoose.push_back(other);
        QTest::keyClick(&testing::controls(viewer).textBox, Qt::Key_O, Qt::ControlModifier);
        // Prompts add up over the test, so the newest is the last in the list.
        QCOMPARE(program.boxes.prompts().last(), QStringLiteral("是否保存"));
        QVERIFY(program.platform.calls.contains(QStringLiteral("chooseFileToOpen")));
        QCOMPARE(testing::controls(viewer).textBox.fileName(), other);
        QCOMPARE(testing::controls(viewer).textBox.toPlainText(), QStringLiteral("other\n"));
    }
};

// Makes the application object that widgets need and runs the slots. The moc file is included
// after it because a Q_OBJECT class defined in a source file needs its generated code in the same
// place.
QTEST_MAIN(TestTextFind)
#include "tst_textfind.moc"

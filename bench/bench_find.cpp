// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "references.h"
#include "suite.h"
#include "textviewer.h"

#include "support/controls.h"
#include "text/findwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

namespace bench {

namespace {

// At the very end of the text, so that the next match from the start is
// found only after the whole text was searched.
const QString Marker = QStringLiteral("查找标记Qz");

// The data file with the marker after its last line, beside the data.
QString fileWithMarker(Suite &suite, const QString &source)
{
    const QString work = suite.cache.root() + QStringLiteral("/work");
    QDir().mkpath(work);
    const QString copy = work + QStringLiteral("/find-") + QFileInfo(source).fileName();
    reference::writeBytes(copy, reference::readWhole(source) + Marker.toUtf8(), false);
    return copy;
}

void selectStart(text::TextViewer &viewer)
{
    QTextCursor start(testing::controls(viewer).textBox.document());
    testing::controls(viewer).textBox.setTextCursor(start);
}

// The find window's search from the start of the text until the match at its
// end is selected, against QString::indexOf over the text as one string with
// the same case rule. The second row makes the search's copy again before
// each search (an edit far from the end drops it): the first F3 after an edit.
void findInText(Suite &suite, const TextSize &size, bool matchCase)
{
    const QString path = fileWithMarker(suite, suite.cache.textFile(size.bytes, QStringLiteral("UTF-8")));
    TextViewer viewer(suite.program);
    (void)viewer.openAndShow(path);
    (void)viewer.waitUntilLoaded();
    text::TextViewer &textViewer = *viewer.textViewer();
    const QString whole = testing::controls(textViewer).textBox.text();
    const int expectedStart =
        testing::controls(textViewer).textBox.document()->characterCount() - 1 - int(Marker.size());
    textViewer.showFindWindow();
    text::FindWindow &find = *textViewer.findWindow();
    testing::controls(find).queryField.setText(Marker);
    testing::controls(find).matchCaseBox.setChecked(matchCase);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const bool afterEdit : {false, true}) {
        QString problem;
        const auto ours = [&] {
            selectStart(textViewer);
            if (afterEdit) {
                QTextCursor second(testing::controls(textViewer).textBox.document());
                second.setPosition(1);
                second.insertText(QStringLiteral("改"));
                second.deletePreviousChar();
            }
            const double start = now();
            find.findNext();
            const double seconds = now() - start;
            if (testing::controls(textViewer).textBox.textCursor().selectionStart() != expectedStart)
                problem = QStringLiteral("the match was not selected");
            return seconds;
        };
        const auto bare = [&] {
            const double start = now();
            const qsizetype at = whole.indexOf(Marker, 0, cs);
            const double seconds = now() - start;
            return at == whole.size() - Marker.size() ? seconds : 0.0;
        };
        const Pair pair = measurePair(ours, bare, {4.0, 3, 11});
        const QString name = QStringLiteral("Find the next match in a text, ") +
                             (matchCase ? QStringLiteral("match case") : QStringLiteral("any case")) +
                             (afterEdit ? QStringLiteral(", first after an edit") : QString());
        suite.report.add({name, size.label, double(size.bytes), Unit::Seconds, pair.ours, pair.reference,
                          QStringLiteral("QString::indexOf over the text"),
                          !afterEdit && size.bytes == 100000000 ? 1.5 : 0.0,
                          problem.isEmpty() ? QStringLiteral("findNext from the start to a match at the end")
                                            : QStringLiteral("**") + problem + QStringLiteral("**")});
    }
    find.close();
    // The edits leave the text as it was; closing saves the copy, which then goes.
    viewer.close();
    QFile::remove(path);
}

} // namespace

void runFindBenchmarks(Suite &suite)
{
    for (const bool matchCase : {false, true})
        if (suite.wants(QStringLiteral("Find the next match in a text, ") +
                        (matchCase ? QStringLiteral("match case") : QStringLiteral("any case"))))
            for (const TextSize &size : suite.sizes(textSizes()))
                findInText(suite, size, matchCase);
}

} // namespace bench

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "references.h"
#include "suite.h"
#include "support/controls.h"
#include "textviewer.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>

namespace bench {

namespace {

// Times opening and saving texts in the viewer, in two encodings, and checks on the way that the
// viewer showed and wrote the right thing. Opening has two stages: the first screen, which is the
// time reported, and the rest of the text, which is waited for before the next run begins.
// expectedFor works out from the raw file what should appear, and the check functions compare the
// viewer with it. A check that fails does not stop the run; its message takes the place of the
// note in the report. Saving works on a copy, so the cached data files stay as they are.
const QStringList Encodings{QStringLiteral("UTF-8"), QStringLiteral("GB18030")};

// What the viewer should show for the file: its first line and, once the rest
// has come in, its number of lines.
struct Expected {
    QString firstLine;
    // Counted as the text box counts its blocks, including the empty one after a final line break.
    int lines = 0;
};

Expected expectedFor(const QString &path, const QString &encoding)
{
    // Line breaks can be counted before decoding, because in UTF-8 and GB18030 the byte 0x0A does
    // not occur inside a longer character. A file holding "a", "b" and a break after each has 2
    // breaks and so 3 lines.
    const QByteArray bytes = reference::readWhole(path);
    QStringDecoder decoder(encoding.toLatin1().constData());
    QString first = decoder.decode(bytes.left(bytes.indexOf('\n')));
    if (first.endsWith(QLatin1Char('\r')))
        first.chop(1);
    // The final line break ends the last line; the viewer shows an empty line after it.
    return {first, int(bytes.count('\n')) + 1};
}

// The first screen, as it was painted.
QString checkFirstScreen(const text::TextViewer *viewer, const Expected &expected, const QStringList &prompts)
{
    if (!viewer)
        return QStringLiteral("no viewer");
    // Callers clear the prompts before they open the file, so a message found here belongs to this
    // opening.
    if (!prompts.isEmpty())
        return QStringLiteral("a message was shown: ") + prompts.join(QStringLiteral(" / "));
    const QString first = testing::controls(viewer).textBox.document()->firstBlock().text();
    // One character more than expected is let through: for a first line of 40 characters the
    // viewer may show 40 or 41, as long as the first 40 agree.
    if (!first.startsWith(expected.firstLine) || first.size() > expected.firstLine.size() + 1)
        return QStringLiteral("the first line shows wrongly");
    // An empty string means that nothing was wrong; the callers test for it with isEmpty.
    return {};
}

// The whole text, once the load has completed.
QString checkComplete(const text::TextViewer *viewer, const Expected &expected)
{
    if (!viewer)
        return QStringLiteral("no viewer");
    if (testing::controls(viewer).textBox.blockCount() != expected.lines)
        return QStringLiteral("%1 lines shown of %2")
            .arg(testing::controls(viewer).textBox.blockCount())
            .arg(expected.lines);
    return {};
}

// A problem replaces the note altogether and is set between asterisks, so that it stands out in
// the report.
QString noteOr(const QString &problem, const QString &note)
{
    return problem.isEmpty() ? note : QStringLiteral("**") + problem + QStringLiteral("**");
}

void openText(Suite &suite, const TextSize &size, const QString &encoding)
{
    const QString path = suite.cache.textFile(size.bytes, encoding);
    const Expected expected = expectedFor(path, encoding);
    TextViewer viewer(suite.program);
    // Shared by all runs and not reset between them, so one bad run is still reported after good
    // ones. The latest problem found is the one kept.
    QString problem;
    std::vector<double> completions;
    const auto ours = [&] {
        suite.program.boxes().prompts.clear();
        const double seconds = viewer.openAndShow(path);
        // Has to come before waitUntilLoaded, which runs the event loop and would let the rest of
        // the text in before the first screen was looked at.
        QString found = checkFirstScreen(viewer.textViewer(), expected, suite.program.boxes().prompts);
        // Outside the timing: the rest comes in from the event loop.
        completions.push_back(seconds + viewer.waitUntilLoaded());
        // The whole text is checked only when the first screen was right, so the earlier finding
        // is not overwritten.
        if (found.isEmpty())
            found = checkComplete(viewer.textViewer(), expected);
        if (!found.isEmpty())
            problem = found;
        // Only the first screen counts as the measured time. If it takes 0.05 s and the rest 1.20
        // s, this returns 0.05 and completions gets 1.25, which the report's note summarises.
        return seconds;
    };
    const auto bare = [&] {
        const double start = now();
        const QString decoded = reference::readAndDecode(path, encoding);
        // The clock is read while decoded still exists, so freeing the text is not timed.
        return decoded.isEmpty() ? 0.0 : now() - start;
    };
    const Pair pair = measurePair(ours, bare, {6.0, 3, 9});
    viewer.close();
    suite.report.add(
        {QStringLiteral("Open a text, ") + encoding, size.label, double(size.bytes), Unit::Seconds, pair.ours,
         pair.reference, QStringLiteral("read + QStringDecoder"), size.bytes == 100000000 ? 0.3 : 0.0,
         noteOr(problem, QStringLiteral("loadClickedFile until the first screen is painted; the whole text in %1")
                             .arg(formatStats(summarize(completions), Unit::Seconds)))});
}

// The first screen of a larger text against that of the 1 MB one: a cost
// that should not grow with the file.
void firstScreenAgainstSmallest(Suite &suite, const TextSize &size, const QString &encoding)
{
    const TextSize &smallest = textSizes().front();
    const QString path = suite.cache.textFile(size.bytes, encoding);
    const QString smallPath = suite.cache.textFile(smallest.bytes, encoding);
    const Expected expected = expectedFor(path, encoding);
    const Expected smallExpected = expectedFor(smallPath, encoding);
    TextViewer viewer(suite.program);
    QString problem;
    // Both sides of the pair go through this lambda and the same viewer, so they differ in the
    // file alone. Each load is finished before returning, or the rest of one text would still be
    // coming in while the next is timed.
    const auto open = [&](const QString &file, const Expected &shown) {
        suite.program.boxes().prompts.clear();
        const double seconds = viewer.openAndShow(file);
        const QString found = checkFirstScreen(viewer.textViewer(), shown, suite.program.boxes().prompts);
        (void)viewer.waitUntilLoaded();
        if (!found.isEmpty())
            problem = found;
        return seconds;
    };
    const Pair pair =
        measurePair([&] { return open(path, expected); }, [&] { return open(smallPath, smallExpected); }, {6.0, 3, 9});
    viewer.close();
    // The name and the reference text both say 1 MB, which holds only while the first entry of
    // textSizes() is that size.
    suite.report.add({QStringLiteral("First screen of a text against the 1 MB text, ") + encoding, size.label,
                      double(size.bytes), Unit::Seconds, pair.ours, pair.reference,
                      QStringLiteral("first screen of the 1 MB text"), size.bytes == 100000000 ? 2.0 : 0.0,
                      noteOr(problem, QStringLiteral("loadClickedFile until the first screen is painted"))});
}

// A copy of the data file that saving may overwrite.
QString workingCopy(Suite &suite, const QString &source)
{
    const QString work = suite.cache.root() + QStringLiteral("/work");
    QDir().mkpath(work);
    const QString copy = work + QLatin1Char('/') + QFileInfo(source).fileName();
    // QFile::copy does not overwrite, so a copy left by an earlier run would make it fail.
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        throw std::runtime_error("cannot copy " + source.toStdString());
    return copy;
}

void insertOneCharacter(text::TextViewer &viewer)
{
    // A new cursor on a document stands at its start, so the character goes before the whole text.
    // saveText relies on this when it checks that the edited file still ends with the original
    // bytes.
    QTextCursor cursor(testing::controls(viewer).textBox.document());
    cursor.insertText(QStringLiteral("改"));
}

double timedSave(Program &program, text::TextViewer &viewer, bool edited, QString &problem)
{
    // The edit is made before the clock starts, so that only the save is timed.
    if (edited)
        insertOneCharacter(viewer);
    program.boxes().prompts.clear();
    const double start = now();
    viewer.saveFile();
    const double seconds = now() - start;
    if (!program.boxes().prompts.isEmpty())
        problem = QStringLiteral("a message was shown: ") + program.boxes().prompts.join(QStringLiteral(" / "));
    return seconds;
}

// Saves with the save button, first unedited and then after an edit, each
// against a write of the same bytes that waits for the disk, as a safe save
// does; a plain write is measured beside the unedited save.
void saveText(Suite &suite, const TextSize &size, const QString &encoding)
{
    const QString source = suite.cache.textFile(size.bytes, encoding);
    const QByteArray original = reference::readWhole(source);
    const QString copy = workingCopy(suite, source);
    // Lies in the same folder as the copy, so both writes go to the same file system.
    const QString referenceCopy = copy + QStringLiteral(".reference");
    TextViewer viewer(suite.program);
    (void)viewer.openAndShow(copy);
    (void)viewer.waitUntilLoaded();
    text::TextViewer &textViewer = *viewer.textViewer();
    const auto write = [&](bool synced) {
        const double start = now();
        reference::writeBytes(referenceCopy, original, synced);
        return now() - start;
    };
    // Measured once, before the loop, and used only for the ratio in the unedited save's note.
    const Stats plain = measureOne([&] { return write(false); }, {2.0, 3, 7});
    // The unedited saves must come first: once a character has been inserted, the file can no
    // longer equal the original. Edits are not undone between runs, so each edited save writes one
    // character more than the last.
    for (const bool edited : {false, true}) {
        QString problem;
        const Pair pair = measurePair([&] { return timedSave(suite.program, textViewer, edited, problem); },
                                      [&] { return write(true); }, {4.0, 3, 9});
        // The file is read back after all the runs, outside the timing, and so shows the result of
        // the last save. An earlier message is kept rather than replaced.
        if (!edited && problem.isEmpty() && reference::readWhole(copy) != original)
            problem = QStringLiteral("the unedited save changed the file's bytes");
        if (edited && problem.isEmpty() && !reference::readWhole(copy).endsWith(original))
            problem = QStringLiteral("the edited save lost the file's bytes");
        // The ratio is between medians: 0.030 s for the save and 0.020 s for the plain write give
        // 1.50×.
        const QString against = edited ? QString()
                                       : QStringLiteral("; %1× a plain write (%2)")
                                             .arg(QString::number(pair.ours.median / plain.median, 'f', 2),
                                                  formatStats(plain, Unit::Seconds));
        // Only the 100000000-byte text gets a target: 4.0 times the synced write when edited, 1.5
        // when not.
        const double target = size.bytes != 100000000 ? 0.0 : edited ? 4.0 : 1.5;
        suite.report.add({QStringLiteral("Save a text, ") +
                              (edited ? QStringLiteral("edited, ") : QStringLiteral("unedited, ")) + encoding,
                          size.label, double(size.bytes), Unit::Seconds, pair.ours, pair.reference,
                          QStringLiteral("write + fdatasync of the same bytes"), target,
                          noteOr(problem, QStringLiteral("saveFile")) + against});
    }
    // The viewer is closed before its file is removed, since textViewer refers to the viewer that
    // still shows it.
    viewer.close();
    QFile::remove(copy);
    QFile::remove(referenceCopy);
}

} // namespace

void runTextBenchmarks(Suite &suite)
{
    for (const QString &encoding : Encodings) {
        if (suite.wants(QStringLiteral("Open a text, ") + encoding))
            for (const TextSize &size : suite.sizes(textSizes()))
                openText(suite, size, encoding);
    }
    for (const QString &encoding : Encodings) {
        // The smallest text is left out below, as it would be measured against itself.
        if (suite.wants(QStringLiteral("First screen of a text against the 1 MB text, ") + encoding))
            for (const TextSize &size : suite.sizes(textSizes()))
                if (size.bytes != textSizes().front().bytes)
                    firstScreenAgainstSmallest(suite, size, encoding);
    }
    for (const QString &encoding : Encodings) {
        // One call of saveText reports both the unedited and the edited save, so the question is
        // put with the start that their names share, and without the encoding.
        if (suite.wants(QStringLiteral("Save a text, ")))
            for (const TextSize &size : suite.sizes(textSizes()))
                saveText(suite, size, encoding);
    }
}

} // namespace bench

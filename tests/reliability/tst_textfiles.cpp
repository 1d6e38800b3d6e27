// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text files that are not what they seem, opened from the file list into the
// viewer and saved back: an unedited save gives the same bytes, an edited one
// changes only the edit, and no character is silently replaced.

#include "reliability/child.h"
#include "reliability/fixtures.h"
#include "support/controls.h"
#include "support/encodings.h"
#include "support/program.h"
#include "support/typing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace reliability;
using testing::ClickWatchdogMs;
using testing::Program;
using testing::writeFile;

namespace {

// Every fixture holds this word where the user edits; the edit replaces it
// with what a Chinese input method commits.
const QString &Marker = testing::EditMarker;
const QString &Typed = testing::EditTyped;

using testing::encodedAs;

struct Viewer {
    QTemporaryDir dir;
    Program program;

    text::TextViewer &open(const QString &name, const QByteArray &bytes)
    {
        if (!writeFile(dir.filePath(name), bytes))
            qFatal("cannot write fixture");
        program.openFolder(dir.path());
        program.click(name);
        if (!program.viewer())
            qFatal("the viewer did not open");
        return *program.viewer();
    }
    [[nodiscard]] QByteArray onDisk(const QString &name) const { return readFile(dir.filePath(name)); }
};

// Selects the marker, or puts the cursor at the end when there is none.
void placeCursorForEdit(text::TextControl &text)
{
    QTextCursor cursor = text.document()->find(Marker);
    if (cursor.isNull()) {
        cursor = text.textCursor();
        cursor.movePosition(QTextCursor::End);
    }
    text.setTextCursor(cursor);
}

// The longest paragraph the editor was given to lay out.
qint64 longestParagraph(const QTextDocument &document)
{
    qint64 longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        longest = std::max<qint64>(longest, block.length() - 1);
    return longest;
}

// The child: opens one file in the viewer and says how it laid the text out
// (and, for a reader, how long that took).
int openInChild(const QStringList &arguments)
{
    Program program;
    if (!program.openFolder(arguments.value(0)))
        return 4;
    report(QStringLiteral("took-ms"), program.click(arguments.value(1)));
    report(QStringLiteral("viewer"), program.viewerShown());
    text::TextViewer *viewer = program.viewer();
    if (!viewer)
        return 5;
    testing::controls(viewer).textBox.finishLoading();
    report(QStringLiteral("length"), qint64(testing::controls(viewer).textBox.text().size()));
    report(QStringLiteral("wraps-anywhere"),
           testing::controls(viewer).textBox.wordWrapMode() == QTextOption::WrapAnywhere);
    report(QStringLiteral("longest-paragraph"), longestParagraph(*testing::controls(viewer).textBox.document()));
    return 0;
}

QString sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The child: shows one file of a folder in the viewer, by a click in the
// main window (Yes to the large-file question) or through "打开文件", paints
// it, saves it unedited and then with a character typed at its start, and
// says what that cost and left on disk.
int showAndSaveInChild(const QStringList &arguments)
{
    const QString folder = arguments.value(0);
    const QString name = arguments.value(1);
    const QString path = QDir(folder).filePath(name);
    Program program;
    if (!program.openFolder(folder))
        return 4;
    const qint64 before = residentKilobytes();
    if (arguments.value(2) == QLatin1String("click")) {
        program.t.boxes.answer(widgets::mb::Yes);
        program.click(name);
    } else {
        program.click(QStringLiteral("small.txt"));
        program.t.platform.filesToChoose.push_back(path);
        program.viewer()->openFile();
    }
    text::TextViewer *viewer = program.viewer();
    if (!viewer)
        return 5;
    viewer->show();
    testing::controls(viewer).textBox.finishLoading();
    (void)viewer->grab();
    report(QStringLiteral("shown"),
           testing::controls(viewer).textBox.fileName() == path && viewer->windowTitle() == path);
    report(QStringLiteral("longest-paragraph"), longestParagraph(*testing::controls(viewer).textBox.document()));
    report(QStringLiteral("growth-kb"), peakResidentKilobytes() - before);
    viewer->saveFile();
    report(QStringLiteral("unedited"), sha1Of(readFile(path)));
    testing::controls(viewer).textBox.moveCursor(QTextCursor::Start);
    testing::typeHere(testing::controls(viewer).textBox, Typed);
    (void)viewer->grab();
    viewer->saveFile();
    report(QStringLiteral("edited"), sha1Of(readFile(path)));
    report(QStringLiteral("prompts"), program.t.boxes.prompts().join(QLatin1Char('|')));
    return 0;
}

} // namespace

class TextFilesTest : public QObject {
    Q_OBJECT

    // The files the text control's test saves too (tests/support/encodings.h),
    // here by the viewer's own roads.
    static void encodingRows()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("typedAsWritten");
        for (const testing::EncodedFile &file : testing::encodedFiles())
            QTest::newRow(file.tag) << file.head << file.marker << file.tail << file.typedAsWritten;
    }

private slots:
    void uneditedSaveGivesTheSameBytes_data() { encodingRows(); }
    void uneditedSaveGivesTheSameBytes()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, marker);
        QFETCH(QByteArray, tail);
        const QByteArray bytes = head + marker + tail;
        Viewer viewer;
        text::TextViewer &form = viewer.open(QStringLiteral("file.txt"), bytes);
        QCOMPARE(viewer.program.state.textViewer.editCount, 1);
        form.saveFile();
        QCOMPARE(viewer.program.t.boxes.prompts(), QStringList{});
        QCOMPARE(viewer.onDisk(QStringLiteral("file.txt")).toHex(' '), bytes.toHex(' '));
    }

    void editedSaveChangesOnlyTheEdit_data() { encodingRows(); }
    void editedSaveChangesOnlyTheEdit()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, marker);
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, typedAsWritten);
        Viewer viewer;
        text::TextViewer &form = viewer.open(QStringLiteral("file.txt"), head + marker + tail);
        placeCursorForEdit(testing::controls(form).textBox);
        testing::typeHere(testing::controls(form).textBox, Typed);
        QVERIFY(viewer.program.state.textViewer.editCount > 1);
        form.saveFile();
        QCOMPARE(viewer.program.t.boxes.prompts(), QStringList{});
        QCOMPARE(viewer.onDisk(QStringLiteral("file.txt")).toHex(' '), (head + typedAsWritten + tail).toHex(' '));
    }

    // A file in an encoding that lacks what the user typed is not written
    // with "?" or U+FFFD in its place: the save is refused with a message,
    // the file stays as it was and the edit stays in the viewer.
    void characterTheFileCannotHoldIsNotReplaced_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("typed");
        // Qt's ISO-8859-1 encoder writes "?" for what it lacks without
        // reporting an error: the save must find that out for itself.
        QTest::newRow("Western European file, Chinese typed")
            << encodedAs("windows-1252", QStringLiteral("Crème brûlée, façade, naïve café, über Größe, déjà vu\n"))
            << QStringLiteral("中文");
        QTest::newRow("Japanese file, simplified Chinese typed")
            << encodedAs("Shift_JIS",
                         QStringLiteral("これは日本語のテキストファイルです。漢字とひらがなとカタカナ。\n"))
            << QStringLiteral("这个");
    }
    void characterTheFileCannotHoldIsNotReplaced()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, typed);
        Viewer viewer;
        text::TextViewer &form = viewer.open(QStringLiteral("file.txt"), bytes);
        QVERIFY(testing::controls(form).textBox.encoding().codec != "UTF-8");
        placeCursorForEdit(testing::controls(form).textBox);
        testing::typeHere(testing::controls(form).textBox, typed);
        form.saveFile();
        const QString path = viewer.dir.filePath(QStringLiteral("file.txt"));
        QCOMPARE(viewer.onDisk(QStringLiteral("file.txt")), bytes);
        QCOMPARE(viewer.program.t.boxes.prompts(), QStringList{path + text::ReadOnlySuffix});
        QVERIFY(testing::controls(form).textBox.text().contains(typed));
        QVERIFY(viewer.program.state.textViewer.editCount > 1);
    }

    // A file of one long line, as a binary file often is, opens in the viewer
    // without freezing the program (the child is killed after the watchdog):
    // wrapping such a line at word boundaries takes time quadratic in its
    // length, so it is wrapped anywhere, and shown in parts.
    void fileOfOneLongLineOpensWithoutFreezing()
    {
        QTemporaryDir dir;
        const int length = 300000;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("one-line.txt")), QByteArray(length, 'x')));
        const ChildRun run =
            runChild(QStringLiteral("open"), {dir.path(), QStringLiteral("one-line.txt")}, ClickWatchdogMs);
        QVERIFY2(run.finished, qPrintable(QStringLiteral("no answer within %1 ms").arg(ClickWatchdogMs)));
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        QCOMPARE(run.fact(QStringLiteral("viewer")), QStringLiteral("yes"));
        QCOMPARE(run.fact(QStringLiteral("length")).toInt(), length);
        QCOMPARE(run.fact(QStringLiteral("wraps-anywhere")), QStringLiteral("yes"));
        QVERIFY(run.fact(QStringLiteral("longest-paragraph")).toLongLong() <= text::LongestShownLine);
    }

    // A file of one line of tens of megabytes (a disk image of zeros, a log
    // that never breaks a line) was laid out by Qt as one paragraph, at
    // some 40 bytes and a third of a microsecond a character, and a few
    // hundred megabytes crashed the layout. It is shown in paragraphs that
    // Qt lays out at once, by both roads into the viewer, and saved as it
    // was: unedited byte for byte, edited with only the edit added.
    void fileOfOneVeryLongLineIsShownAndSavedAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("road");
        const qsizetype size = qsizetype(48) << 20;
        const QByteArray zeros(size, '\0');
        QByteArray log;
        log.reserve(size);
        for (int entry = 0; log.size() < size; ++entry)
            log += QStringLiteral("[%1] 用户 登录 ok; ").arg(entry).toUtf8();
        for (const char *road : {"click", "open"}) {
            QTest::addRow("zeros, %s", road) << zeros << road;
            QTest::addRow("a log of one line, %s", road) << log << road;
        }
    }
    void fileOfOneVeryLongLineIsShownAndSavedAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, road);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("one-line.txt")), bytes));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("small.txt")), "小文件\n"));
        const ChildRun run = runChild(QStringLiteral("show-and-save"),
                                      {dir.path(), QStringLiteral("one-line.txt"), road}, testing::hangLimitMs(240000));
        QVERIFY2(run.ranToTheEnd(), run.errors.right(2000).constData());
        qInfo("memory grew by %s kB", qPrintable(run.fact(QStringLiteral("growth-kb"))));
        QCOMPARE(run.fact(QStringLiteral("shown")), QStringLiteral("yes"));
        // The road that keeps the layout's memory and time in bounds: no
        // paragraph longer than the longest the viewer shows in one piece.
        QVERIFY(run.fact(QStringLiteral("longest-paragraph")).toLongLong() <= text::LongestShownLine);
        QCOMPARE(run.fact(QStringLiteral("unedited")), sha1Of(bytes));
        QCOMPARE(run.fact(QStringLiteral("edited")), sha1Of(Typed.toUtf8() + bytes));
        const QString largeFileQuestion =
            QStringLiteral("文件很大,one-line.txt  共有 %1个字节,是否继续?").arg(bytes.size());
        QCOMPARE(run.fact(QStringLiteral("prompts")), road == QLatin1String("click") ? largeFileQuestion : QString());
    }
};

int main(int argc, char **argv)
{
    TextFilesTest tests;
    return runTestsOrChild(
        argc, argv, tests,
        {{QStringLiteral("open"), openInChild}, {QStringLiteral("show-and-save"), showAndSaveInChild}});
}

#include "tst_textfiles.moc"

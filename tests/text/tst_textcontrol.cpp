// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/error.h"
#include "text/pendingtext.h"
#include "text/safesave.h"
#include "text/textcontrol.h"
#include "widgets/fonts.h"

#include "support/encodings.h"
#include "support/files.h"
#include "support/keptcopyfolders.h"
#include "support/savefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using text::PlainTextFile;
using text::RichTextFile;
using text::TextControl;

namespace {

// Drives a real TextControl on files in a temporary folder and compares the bytes on disk after
// loading, editing, pasting and saving. Before each test init makes a new folder and control, and
// cleanup takes them down; between them a test writes and loads a file, edits through a cursor or
// key presses, saves, and reads the file back. Later tests look at modes, links, owners and
// failing saves through the system calls wrapped here. Those that need a second user run the save
// in a forked child, which takes on this user id.
constexpr uid_t Nobody = 65534;

using testing::readAll;
using testing::writeFile;

// lstat describes a symbolic link itself and not the file it leads to, which the tests that a link
// stays a link rely on. The word "struct" is needed because the function stat has the same name.
struct stat statusOf(const QString &path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// The mask drops the file type and keeps the nine permission bits with setuid, setgid and sticky,
// so the result compares directly with modes such as 0640.
mode_t permissionsOf(const QString &path)
{
    return statusOf(path).st_mode & 07777;
}

void setPermissions(const QString &path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// Hidden and system entries are listed too, so a temporary file with a dot name left by a save, or
// a link that leads nowhere, shows up in the comparisons.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs the body in a forked child and gives its exit code (-1 when it did
// not exit normally). The child never returns into the test.
int exitCodeInChild(const std::function<int()> &body)
{
    // The child gets a copy of the whole process, the control and its text included. It can give
    // up its user id for good while the parent keeps the rights it needs for the checks and the
    // clean-up.
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 100;
        try {
            code = body();
        } catch (...) {
            // An exception must not leave the child, or a second copy of the test program would
            // run on from here. _exit then ends the child without destructors, so the temporary
            // folder is left to the parent.
            code = 101;
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    // WEXITSTATUS has a meaning only after a normal exit; a child ended by a signal gives -1,
    // which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit codes of a save in a child process.
constexpr int SaveFailed = 0;
// The results of a save stay apart from 99, for a child that could not change its user, and 101,
// for an exception other than sys::Error, so a broken setup cannot pass for a result.
constexpr int SaveSucceeded = 1;
constexpr int SaveRefusedForOwner = 2;

int saveInChild(TextControl &control, const QString &path)
{
    try {
        control.saveFile(path, PlainTextFile);
        return SaveSucceeded;
    } catch (const sys::Error &error) {
        // The reason is recognised by words of the message, "other users". If the message is
        // reworded, this has to follow, or the refusal is reported as SaveFailed.
        return error.message().contains(QStringLiteral("其他用户")) ? SaveRefusedForOwner : SaveFailed;
    }
}

// The ids of the threads alive in this process now.
QSet<QString> threadsOfThisProcess()
{
    // Linux lists each thread of a process as a folder named by its id. The set is a snapshot: a
    // thread that starts and ends between two calls is not seen.
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// Edits through a cursor of its own, without key events and without placing the control's cursor.
// The position counts as the document does, where the cut between two parts of a long line takes a
// place too.
void insertAt(TextControl &control, int position, const QString &text)
{
    QTextCursor cursor(control.document());
    cursor.setPosition(position);
    cursor.insertText(text);
}

// The document position of the character at `index` of the text as the
// file has it: each cut between two parts of a line is a position more.
int positionAfter(const TextControl &control, int index)
{
    // Walks the blocks and uses up index on the way. A block that starts a new line costs one for
    // its line break; one that continues a line costs nothing. With "abc" and "def" as parts of
    // one line, index 4 leaves 1 after the first block and gives position 4 + 1 = 5; as two lines,
    // the break takes that 1 and the result is 4. An index right at a cut gives the end of the
    // earlier part, and one past the end gives the end of the document.
    int position = 0;
    for (QTextBlock block = control.document()->begin(); block.isValid(); block = block.next()) {
        const int length = block.length() - 1;
        if (block != control.document()->begin() && !control.continuesLine(block))
            --index;
        if (index <= length)
            return block.position() + std::max(0, index);
        index -= length;
        position = block.position() + length;
    }
    return position;
}

// Moves the control's own cursor, which is where key presses and paste take effect, and drops any
// selection.
void placeCursor(TextControl &control, int position)
{
    QTextCursor cursor(control.document());
    cursor.setPosition(position);
    control.setTextCursor(cursor);
}

} // namespace

class TextControlTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp_;
    // Declared after the folder, so that it is also destroyed before it.
    std::unique_ptr<TextControl> control_;

    [[nodiscard]] QString pathOf(const QString &name) const { return tmp_->filePath(name); }

    // Ends the whole run when the file cannot be written, since a check that failed in here would
    // only leave this helper and let the test go on without its file.
    QString fixture(const QString &name, const QByteArray &bytes)
    {
        const QString path = pathOf(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    // Returns the path so that the test can save to the same file. A name with a folder in it
    // needs that folder to exist already.
    QString loaded(const QString &name, const QByteArray &bytes, int fileType = PlainTextFile)
    {
        const QString path = fixture(name, bytes);
        control_->loadFile(path, fileType);
        return path;
    }

private slots:
    // Qt Test calls this before each row of a table as well, so no row sees the text, undo steps
    // or files of another. The _data slots run before it and cannot use the folder or the control.
    void init()
    {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        control_ = std::make_unique<TextControl>(nullptr);
    }

    void cleanup()
    {
        // The control goes first, while the file it has loaded still exists.
        control_.reset();
        // Folders a test made read-only must be writable again to be removed.
        setPermissions(tmp_->path(), 0700);
        QDirIterator folders(tmp_->path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext())
            setPermissions(folders.next(), 0700);
        tmp_.reset();
    }

    // ---- encodings and line breaks ---------------------------------------

    // Loaded and saved unedited, a file is the same bytes; with its marker
    // replaced by what the user types, it differs only there, in its own
    // encoding and line breaks.
    void plainFilesSaveAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("typedAsWritten");
        for (const testing::EncodedFile &file : testing::encodedFiles())
            QTest::newRow(file.tag) << file.head << file.marker << file.tail << file.codec << file.typedAsWritten;
    }
    void plainFilesSaveAsTheyWere()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, marker);
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, typedAsWritten);
        const QByteArray bytes = head + marker + tail;
        const QString path = loaded(QStringLiteral("file.txt"), bytes);
        QCOMPARE(control_->encoding().codec.toUpper(), codec.toUpper());

        // Saved before any edit, this shows that load and save alone change nothing. Hex with
        // blanks between the bytes lets a failure show the very byte that differs.
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path).toHex(' '), bytes.toHex(' '));

        // The cursor that find returns has the marker selected, so insertText replaces it. A row
        // with an empty marker is typed into at the end of the text instead, which fits the
        // expected bytes only when its tail is empty.
        QTextCursor edit = control_->document()->find(testing::EditMarker);
        if (marker.isEmpty()) {
            QVERIFY(edit.isNull());
            edit = QTextCursor(control_->document());
            edit.movePosition(QTextCursor::End);
        }
        QVERIFY(!edit.isNull());
        edit.insertText(testing::EditTyped);
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path).toHex(' '), (head + typedAsWritten + tail).toHex(' '));
    }

    // In a file with mixed line breaks, a new line gets the commonest break
    // and the breaks of the other lines stay, also through an undo.
    void mixedLineBreaksStayWhereTheyWere()
    {
        const QString path = loaded(QStringLiteral("mixed.txt"), "a\r\nb\nc\rd\n");
        control_->show();
        // Positions count one for each character and one for each break, whatever its length in
        // the file: a is at 0, b at 2, c at 4. The file has two "\n" against one "\r\n" and one
        // "\r", so the line added here gets "\n".
        placeCursor(*control_, 3); // after "b"
        QTest::keyClick(control_.get(), Qt::Key_Return);
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("a\r\nb\n\nc\rd\n"));

        placeCursor(*control_, 5); // the start of "c"
        QTest::keyClick(control_.get(), Qt::Key_Backspace);
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("a\r\nb\nc\rd\n"));

        placeCursor(*control_, 2); // the start of "b"
        QTest::keyClick(control_.get(), Qt::Key_Backspace);
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("ab\nc\rd\n"));

        // The join took away the "\r\n" after "a". Undo has to bring back that break and not the
        // commonest one, so what marks a line's break must be part of the undo history.
        control_->undo();
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("a\r\nb\nc\rd\n"));
    }

    // The editor keeps the cursor's character format across a new content;
    // a mark of the old file's breaks must not come along.
    void nextFileIsNotMarkedByTheCursorOfTheLast()
    {
        loaded(QStringLiteral("mixed.txt"), "a\r\n\nc\nd\n");
        placeCursor(*control_, 2); // on the empty line after the marked "\r\n"
        // Makes sure the cursor really carries a format here; without one, the rest would pass
        // without testing anything.
        QVERIFY(!control_->textCursor().charFormat().properties().isEmpty());
        const QByteArray next("x\ny\nz\n");
        const QString path = loaded(QStringLiteral("next.txt"), next);
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), next);
        // Replacing the text through setText is a second way for an old mark to slip in, so it is
        // checked like the load.
        control_->setText(QStringLiteral("p\nq\n"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("p\nq\n"));
    }

    void shiftEnterStartsALine()
    {
        const QString path = loaded(QStringLiteral("two.txt"), "ab\r\ncd\r\n");
        control_->show();
        placeCursor(*control_, 1);
        // Qt's text editors insert U+2028 for Shift+Enter, which stays inside the block and would
        // reach the file as that character. The control has to start a real line instead, with the
        // file's own "\r\n".
        QTest::keyClick(control_.get(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(control_->text(), QStringLiteral("a\nb\ncd\n"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("a\r\nb\r\ncd\r\n"));
    }

    // Text() is the content as typed: no-break spaces and line separators
    // are not turned into spaces and line feeds.
    void textKeepsEveryCharacter()
    {
        loaded(QStringLiteral("chars.txt"), "a\xC2\xA0"
                                            "b\xE2\x80\xA8"
                                            "c\r\nd");
        // Qt's toPlainText turns U+00A0 into a space and U+2028 into a line feed, so text() cannot
        // simply return its result.
        QCOMPARE(control_->text(), QString::fromUtf8("a\u00A0b\u2028c\nd"));
    }

    void assignedTextTakesTheFilesLineBreaks()
    {
        const QString path = loaded(QStringLiteral("crlf.txt"), "one\r\ntwo\r\n");
        // setText changes the content but not what was learnt from the file: lines come in with
        // "\n" and are written with the "\r\n" of the file loaded before.
        control_->setText(QStringLiteral("x\ny\n"));
        QCOMPARE(control_->text(), QStringLiteral("x\ny\n"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("x\r\ny\r\n"));
    }

    void gbkFileTakesAnEmojiAsGb18030()
    {
        const QByteArray original("\xD6\xD0\xCE\xC4\r\n");
        const QString path = loaded(QStringLiteral("gbk.txt"), original);
        insertAt(*control_, 1, QString::fromUtf8("😀"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("\xD6\xD0\x94\x39\xFC\x36\xCE\xC4\r\n"));

        // Loading again detects the encoding afresh, now from bytes that hold a four-byte sequence
        // among the two-byte ones. The text and the next save must not depend on which name that
        // gives.
        control_->loadFile(path, PlainTextFile);
        QCOMPARE(control_->text(), QString::fromUtf8("中😀文\n"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("\xD6\xD0\x94\x39\xFC\x36\xCE\xC4\r\n"));
    }

    void characterTheEncodingLacksIsRefused()
    {
        QStringEncoder koi8("KOI8-R");
        const QByteArray original =
            koi8(QString::fromUtf8("Москва - столица России. Сегодня хорошая погода, и мы гуляли в парке.\n"));
        const QString path = loaded(QStringLiteral("koi8.txt"), original);
        QCOMPARE(control_->encoding().codec, QByteArray("KOI8-R"));
        insertAt(*control_, 0, QString::fromUtf8("字"));
        // The missing character has to be noticed before anything on disk is replaced, so the
        // comparison after it expects the old bytes in full.
        QVERIFY_THROWS_EXCEPTION(sys::Error, control_->saveFile(path, PlainTextFile));
        QCOMPARE(readAll(path), original);
    }

    // ---- rich text -------------------------------------------------------

    void richTextIsReadAsItsText_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QString>("text");
        // The code page named in the header decides how the \' bytes are read: 936 makes \'d6\'d0
        // one character. Each \par ends a line, so the text ends with a line feed.
        QTest::newRow("default type reads rich text") << RichTextFile << QString::fromUtf8("Hello\n中文\n");
        QTest::newRow("plain type shows the markup") << PlainTextFile
                                                     << QString::fromUtf8("{\\rtf1\\ansi\\ansicpg936 Hello\\par "
                                                                          "\\'d6\\'d0\\'ce\\'c4\\par}");
    }
    void richTextIsReadAsItsText()
    {
        QFETCH(int, fileType);
        QFETCH(QString, text);
        loaded(QStringLiteral("doc.rtf"), "{\\rtf1\\ansi\\ansicpg936 Hello\\par \\'d6\\'d0\\'ce\\'c4\\par}", fileType);
        QCOMPARE(control_->text(), text);
    }

    // A rich-text file read as its text stays as it is on an unedited save:
    // its picture, its footnote and its code page with it.
    void uneditedRichTextIsSavedAsItsOwnBytes()
    {
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 x;}}\\f0 \\'d6\\'d0"
                               "{\\super\\chftn}{\\footnote \\'ce\\'c4}{\\pict\\pngblip 89504e47}\\par}";
        const QString path = loaded(QStringLiteral("doc.rtf"), rtf, RichTextFile);
        // The note's number stands in the line, the note itself follows at the end under its own
        // heading, and the picture leaves no trace in the text. Saving this text could not bring
        // the file back, so the original bytes have to be written.
        QCOMPARE(control_->text(), QString::fromUtf8("中[1]\n[脚注]\n文\n"));
        QVERIFY(!control_->savingReplacesRichText());
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), rtf);
        // The second save checks that the first one did not make the control forget that its text
        // still stands for the original bytes.
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), rtf);
    }

    void editedRichTextIsSavedAsPlainUtf8()
    {
        const QString path = loaded(
            QStringLiteral("doc.rtf"),
            "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 x;}}\\f0 \\'d6\\'d0\\par b\\tab c}", RichTextFile);
        // One typed character is enough to give up the markup. The result is UTF-8 although the
        // source names code page 936: \'d6\'d0 is written as three bytes, \tab as a tab and \par
        // as a line feed, and no line feed ends it because no \par does.
        insertAt(*control_, 0, QStringLiteral("x"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("x\xE4\xB8\xAD\nb\tc"));
    }

    // Whether a save now would put plain text where rich text was.
    void savingReplacesRichText_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<bool>("replaces");
        QTest::newRow("rich text as loaded") << "none" << RichTextFile << false;
        QTest::newRow("rich text edited") << "edit" << RichTextFile << true;
        // After the save the file holds plain text, so a further save has no rich text left to
        // replace.
        QTest::newRow("rich text edited, then saved as plain text") << "edit and save" << RichTextFile << false;
        // Nothing was edited, yet the answer is true: the file at the path is no longer the one
        // that was loaded. The same holds when it has been removed.
        QTest::newRow("rich text replaced by another program") << "replace" << RichTextFile << true;
        QTest::newRow("rich text removed") << "remove" << RichTextFile << true;
        QTest::newRow("rich text read as plain text, edited") << "edit" << PlainTextFile << false;
    }
    void savingReplacesRichText()
    {
        QFETCH(QString, step);
        QFETCH(int, fileType);
        QFETCH(bool, replaces);
        const QString path = loaded(QStringLiteral("doc.rtf"), "{\\rtf1 a\\par b}", fileType);
        // Matches both "edit" and "edit and save"; the second goes on to the save below.
        if (step.startsWith(QStringLiteral("edit")))
            insertAt(*control_, 0, QStringLiteral("x"));
        if (step == QStringLiteral("edit and save"))
            control_->saveFile(path, PlainTextFile);
        if (step == QStringLiteral("replace")) {
            QVERIFY(QFile::remove(path));
            fixture(QStringLiteral("doc.rtf"), "{\\rtf1 other}");
        }
        if (step == QStringLiteral("remove"))
            QVERIFY(QFile::remove(path));
        QCOMPARE(control_->savingReplacesRichText(), replaces);
    }

    void plainFileWithTheDefaultTypeIsPlainText()
    {
        // The rich-text type is only a request: content that is not rich text is read as plain
        // text, in its own encoding and with its own line breaks.
        const QString path = loaded(QStringLiteral("gbk.txt"), "\xD6\xD0\xCE\xC4\r\n", RichTextFile);
        QCOMPARE(control_->text(), QString::fromUtf8("中文\n"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("\xD6\xD0\xCE\xC4\r\n"));
    }

    // ---- change notifications and the file name --------------------------

    void oneChangePerLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fileType");
        QTest::newRow("plain text, many lines") << QByteArray("a\nb\r\nc\rd\n") << PlainTextFile;
        QTest::newRow("rich text") << QByteArray("{\\rtf1 a\\par b}") << RichTextFile;
        QTest::newRow("empty file") << QByteArray() << PlainTextFile;
    }
    void oneChangePerLoad()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fileType);
        // Connected before the load, so that signals sent while lines are inserted or formats set
        // would be counted too. A load must also leave nothing to undo, or the user could undo
        // back to an empty control.
        QSignalSpy changes(control_.get(), &TextControl::contentChanged);
        const QString path = loaded(QStringLiteral("f.txt"), bytes, fileType);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(control_->fileName(), path);
        QVERIFY(!control_->document()->isUndoAvailable());
    }

    void oneChangePerEdit()
    {
        loaded(QStringLiteral("f.txt"), "abc\n");
        control_->show();
        QSignalSpy changes(control_.get(), &TextControl::contentChanged);
        QTest::keyClicks(control_.get(), "xy");
        // One signal for each key. The setText below replaces the whole content and still adds
        // just one, not one for the removal and one for the insertion.
        QCOMPARE(changes.count(), 2);
        control_->setText(QStringLiteral("new"));
        QCOMPARE(changes.count(), 3);
    }

    void failedLoadChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fileType");
        QTest::newRow("missing file") << QStringLiteral("missing.txt") << PlainTextFile;
        QTest::newRow("folder") << QStringLiteral("folder") << PlainTextFile;
        QTest::newRow("empty path") << QString() << PlainTextFile;
        // The path is that of a file which loads well, so the type alone can cause the refusal.
        QTest::newRow("unknown file type") << QStringLiteral("good.txt") << 7;
    }
    void failedLoadChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, fileType);
        QVERIFY(QDir(tmp_->path()).mkdir(QStringLiteral("folder")));
        const QString good = loaded(QStringLiteral("good.txt"), "kept\n");
        // Created after the good load, so a count of 0 speaks for the failed one alone. Text, file
        // name and mouse pointer must all be as before, which means a load may not touch the
        // control until it is sure to succeed.
        QSignalSpy changes(control_.get(), &TextControl::contentChanged);
        QVERIFY_THROWS_EXCEPTION(sys::Error, control_->loadFile(name.isEmpty() ? QString() : pathOf(name), fileType));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(control_->text(), QStringLiteral("kept\n"));
        QCOMPARE(control_->fileName(), good);
        QVERIFY(!QApplication::overrideCursor());
    }

    // The editor counts in int: a file past a gibibyte is refused before it is read.
    void tooLargeFileIsRefused()
    {
        loaded(QStringLiteral("small.txt"), "kept");
        QFile huge(pathOf(QStringLiteral("huge.txt")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // The size is 1073741825, one byte past the limit.
        QVERIFY(huge.resize((qint64(1) << 30) + 1)); // sparse: no disk space used
        huge.close();
        QSignalSpy changes(control_.get(), &TextControl::contentChanged);
        QVERIFY_THROWS_EXCEPTION(sys::Error, control_->loadFile(huge.fileName(), PlainTextFile));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(control_->text(), QStringLiteral("kept"));
    }

    void fileNameIsThePathLastLoaded()
    {
        QCOMPARE(control_->fileName(), QString());
        loaded(QStringLiteral("a.txt"), "a");
        const QString b = loaded(QStringLiteral("b.txt"), "b");
        QCOMPARE(control_->fileName(), b);
        // Saving under another path writes a copy and does not rename what is being edited;
        // fileName() changes with a load only.
        control_->saveFile(pathOf(QStringLiteral("c.txt")), PlainTextFile);
        QCOMPARE(control_->fileName(), b);
    }

    void namedAndInTheViewersFont()
    {
        QCOMPARE(control_->accessibleName(), QStringLiteral("文本"));
        QCOMPARE(control_->font(), widgets::songti(12));
    }

    void aTextWithAVeryLongLineWrapsAnywhere()
    {
        // Word-boundary wrapping of one long line without blanks froze the window.
        loaded("minified.txt", QByteArray(300000, 'a'));
        QCOMPARE(control_->wordWrapMode(), QTextOption::WrapAnywhere);
        // text() is complete although finishLoading has not been called and such a line is shown
        // in parts. The ordinary file after it shows that the wrap mode is chosen again for each
        // load.
        QCOMPARE(control_->text().size(), 300000);
        loaded("ordinary.txt", "two short\nlines\n");
        QCOMPARE(control_->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // A line longer than the longest paragraph is shown in parts, cut after
    // a blank; the text and the file keep it one line, edited or not.
    void aLineLongerThanAParagraphIsShownInPartsAndSavedWhole()
    {
        QString line;
        for (int i = 0; line.size() < 40000; ++i)
            line += QStringLiteral("第%1段 text ").arg(i);
        const QByteArray bytes = (line + QStringLiteral("\nlast\n")).toUtf8();
        const QString path = loaded(QStringLiteral("long.txt"), bytes);
        // Loading may still have text to hand to the document, so the blocks are counted only
        // after this call.
        control_->finishLoading();
        // The line has a little over 40000 characters and a part at most 16384, which gives three
        // parts. The line "last" and the empty line after the final break make five.
        QCOMPARE(control_->blockCount(), 5);
        for (QTextBlock block = control_->document()->begin(); block.isValid(); block = block.next())
            QVERIFY(block.length() - 1 <= text::LongestShownLine);
        const QTextBlock second = control_->document()->begin().next();
        QVERIFY(second.previous().text().endsWith(u' '));
        QCOMPARE(control_->text(), line + QStringLiteral("\nlast\n"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), bytes);

        insertAt(*control_, second.position() + 2, QString::fromUtf8("字"));
        control_->saveFile(path, PlainTextFile);
        // The cut before the second part takes a position in the document but no character in the
        // file, hence the - 1; the + 2 is the same offset into the part as in the insertion above.
        line.insert(second.position() - 1 + 2, QString::fromUtf8("字"));
        QCOMPARE(readAll(path), (line + QStringLiteral("\nlast\n")).toUtf8());
    }

    // A part of a long line emptied and typed into is no cut any more: a
    // line break typed there is one in the file.
    void lineBreakTypedIntoAnEmptiedPartIsSaved_data()
    {
        QTest::addColumn<bool>("selectedForwards");
        QTest::newRow("part selected forwards") << true;
        QTest::newRow("part selected backwards") << false;
    }
    void lineBreakTypedIntoAnEmptiedPartIsSaved()
    {
        QFETCH(bool, selectedForwards);
        const QString path = loaded(QStringLiteral("long.txt"), QByteArray(40000, 'a'));
        control_->finishLoading();
        const QTextBlock second = control_->document()->begin().next();
        // With no blank to cut after, the parts are full: 16384, 16384 and the remaining 7232.
        QCOMPARE(second.length() - 1, 16384);
        const int start = second.position();
        const int end = start + second.length() - 1;
        QTextCursor cursor(control_->document());
        // Both directions select the same characters, but the cursor ends up at opposite ends of
        // the part, so the deletion starts from a different place.
        cursor.setPosition(selectedForwards ? start : end);
        cursor.setPosition(selectedForwards ? end : start, QTextCursor::KeepAnchor);
        control_->setTextCursor(cursor);
        QTest::keyClick(control_.get(), Qt::Key_Delete);
        QTest::keyClicks(control_.get(), QStringLiteral("y"));
        QTest::keyClick(control_.get(), Qt::Key_Return);
        QTest::keyClicks(control_.get(), QStringLiteral("x"));
        control_->saveFile(path, PlainTextFile);
        // The break typed by the user is the only one in the file. The cuts on either side of the
        // emptied part still join: "y" follows the first part directly and "x" runs on into the
        // 7232 characters of the third.
        QCOMPARE(readAll(path), QByteArray(16384, 'a') + "y\nx" + QByteArray(40000 - 2 * 16384, 'a'));
    }

    // ---- the clipboard ------------------------------------------------------

    // Copy and cut carry the text as the file has it, a long line whole,
    // and pasting it back saves the file as it was.
    void clipboardCarriesALongLineWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no blank to cut after") << QByteArray("head\n" + QByteArray(40000, 'a') + "\ntail");
        QByteArray words;
        while (words.size() < 40000)
            words += "word ";
        // Blanks end at multiples of five and 16384 is not one, so these parts are shorter than
        // the limit, unlike those of the first row. The "\r\n" breaks also have to come back after
        // the paste.
        QTest::newRow("cut after blanks") << QByteArray("head\r\n" + words + "\r\ntail\r\n");
    }
    void clipboardCarriesALongLineWhole()
    {
        QFETCH(QByteArray, bytes);
        const QString path = loaded(QStringLiteral("long.txt"), bytes);
        // Head, tail and an uncut line would be three blocks, or four with a final break; a larger
        // count in the first row shows that the line really was cut.
        QVERIFY(control_->blockCount() > 3);
        QString asText = QString::fromLatin1(bytes);
        // The clipboard carries "\n" for a line break whatever the file uses; the file's own break
        // is put back when the pasted text is saved.
        asText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        control_->selectAll();
        control_->copy();
        QCOMPARE(QApplication::clipboard()->text(), asText);
        control_->cut();
        QCOMPARE(QApplication::clipboard()->text(), asText);
        QCOMPARE(control_->toPlainText(), QString());
        control_->paste();
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), bytes);
    }

    // A selection across the cut between two parts of a line is one piece of that line.
    void selectionAcrossACutHasNoBreak()
    {
        loaded(QStringLiteral("long.txt"), QByteArray(16380, 'a') + "bcdefghij" + QByteArray(20000, 'k'));
        const int cut = control_->document()->begin().next().position() - 1;
        QCOMPARE(cut, 16384);
        QTextCursor selection(control_->document());
        // Position 16379 is the last "a", and "b" to "e" fill the places up to the cut at 16384.
        // "f" to "j" follow from 16385, so the eleven positions selected hold ten characters and
        // the cut must add none.
        selection.setPosition(16379);
        selection.setPosition(16390, QTextCursor::KeepAnchor);
        control_->setTextCursor(selection);
        QCOMPARE(control_->selectionAsInFile(), QStringLiteral("abcdefghij"));
    }

    // A pasted line is cut into parts as a loaded one is, also where it
    // lengthens a line already there, and it is one line in the file.
    void pastedLongLineIsCutIntoParts_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("pasted");
        const QString line(200000, u'字');
        QTest::newRow("one long line without blanks") << QStringLiteral("上\n下") << 1 << line;
        // Neither text is longer than a part, but together they make a line of 20000 characters,
        // so the line has to be measured after the paste and not the pasted text alone.
        QTest::newRow("into the middle of a long line")
            << QString(10000, u'x') + QStringLiteral("\n") << 5000 << QString(10000, u'y');
        QTest::newRow("lines, the last one long")
            << QStringLiteral("ab") << 1 << QStringLiteral("one\r\ntwo\n") + QString(50000, u'z');
    }
    void pastedLongLineIsCutIntoParts()
    {
        QFETCH(QString, before);
        QFETCH(int, at);
        QFETCH(QString, pasted);
        const QString path = loaded(QStringLiteral("short.txt"), before.toUtf8());
        placeCursor(*control_, at);
        QApplication::clipboard()->setText(pasted);
        control_->paste();
        for (QTextBlock block = control_->document()->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.length() - 1 <= text::LongestShownLine, qPrintable(QString::number(block.length())));
        QCOMPARE(control_->wordWrapMode(), QTextOption::WrapAnywhere);
        QString expected = before;
        QString asPasted = pasted;
        asPasted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.insert(at, asPasted);
        QCOMPARE(control_->text(), expected);
        // The cursor belongs right behind the pasted text. The cuts made inside it push that place
        // further along the document, which positionAfter takes into account.
        QCOMPARE(control_->textCursor().position(), positionAfter(*control_, at + int(asPasted.size())));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), expected.toUtf8());
        // A single undo must take back the paste together with the cuts it made, or some of them
        // would be left behind in the old text.
        control_->undo();
        QCOMPARE(control_->text(), before);
    }

    // ---- saving safely ---------------------------------------------------

    void emptyPathIsRefused()
    {
        control_->setText(QStringLiteral("RichText"));
        QVERIFY_THROWS_EXCEPTION(sys::Error, control_->saveFile(QString(), PlainTextFile));
        QVERIFY(!QApplication::overrideCursor());
    }

    void newFileIsCreated()
    {
        control_->setText(QStringLiteral("new\ntext"));
        const QString path = pathOf(QStringLiteral("new.txt"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("new\ntext"));
        QCOMPARE(namesIn(tmp_->path()), QStringList{QStringLiteral("new.txt")});
        // The mask can only be read by setting another one, so it is put back at once. A new file
        // gets what the mask leaves of 0666, for example 0644 with a mask of 022.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(int(permissionsOf(path)), int(0666 & ~mask));
    }

    // An edited save of a large text is encoded on a few workers, the same
    // ones part after part, not on a new thread for every part.
    void editedSaveEncodesOnAFewWorkers()
    {
        const QString path = loaded(QStringLiteral("big.txt"), "old\n");
        const QString line = QString(99, u'字') + QLatin1Char('\n');
        // A line is 99 characters and its line feed, and it is repeated 251658 times. At three
        // bytes a character this makes 74994084 bytes, enough to be encoded in many parts.
        control_->setText(line.repeated(24 * 1024 * 1024 / line.size()));
        // Taken after setText and just before the save, so threads already running are not counted
        // as encoders.
        const QSet<QString> before = threadsOfThisProcess();
        QSet<QString> seen;
        std::atomic<bool> saving = true;
        // Collects thread ids as fast as it can while the save runs. Only this thread touches the
        // set until join, and the test reads it only after that, so the set needs no lock.
        std::thread watcher([&] {
            while (saving)
                seen.unite(threadsOfThisProcess());
        });
        control_->saveFile(path, PlainTextFile);
        saving = false;
        watcher.join();
        seen.subtract(before);
        // The watcher is one of them; the encoders are at most one a core, and 8.
        QVERIFY2(seen.size() <= 1 + 8, qPrintable(QStringLiteral("%1 new threads").arg(seen.size())));
        QCOMPARE(QFileInfo(path).size(), qint64(line.repeated(24 * 1024 * 1024 / line.size()).toUtf8().size()));
    }

    void permissionsAreKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0640") << 0640;
        QTest::newRow("0604") << 0604;
        // A new file would not get the execute bits, since it starts from 0666, so this row passes
        // only if the old mode is carried over.
        QTest::newRow("0755") << 0755;
    }
    void permissionsAreKept()
    {
        QFETCH(int, mode);
        const QString path = loaded(QStringLiteral("f.txt"), "old");
        // Set after the load, so the mode to keep is the one the file has when it is saved.
        setPermissions(path, mode_t(mode));
        control_->setText(QStringLiteral("new"));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("new"));
        QCOMPARE(int(permissionsOf(path)), mode);
    }

    // The owner's write bit is the read-only attribute, for the superuser too.
    void readOnlyFileIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0444") << 0444;
        QTest::newRow("0400") << 0400;
        // Group and others could write this file, and the superuser could write all three; the
        // missing write bit of the owner alone has to decide.
        QTest::newRow("only group and others may write") << 0466;
    }
    void readOnlyFileIsRefused()
    {
        QFETCH(int, mode);
        const QString path = loaded(QStringLiteral("ro.txt"), "old");
        setPermissions(path, mode_t(mode));
        insertAt(*control_, 0, QStringLiteral("new "));
        QVERIFY_THROWS_EXCEPTION(sys::Error, control_->saveFile(path, PlainTextFile));
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(int(permissionsOf(path)), mode);
        QCOMPARE(namesIn(tmp_->path()), QStringList{QStringLiteral("ro.txt")});
    }

    // A save that fails, whatever stops it, leaves the old file as it was,
    // its mode too, with no temporary file left behind.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("fault");
        for (const auto &[name, fault] : testing::saveFaults())
            QTest::newRow(name) << int(fault);
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(int, fault);
        testing::SaveFaultSetting setting(testing::SaveFault(fault), tmp_->path());
        if (!setting.unavailable().isEmpty())
            QSKIP(qPrintable(setting.unavailable()));
        const QString path = setting.folder() + QStringLiteral("/f.txt");
        const QByteArray before = setting.fileBytes();
        QVERIFY(writeFile(path, before));
        // The setting may prepare the file further once it exists, so the mode to compare with is
        // read after this call.
        setting.fileWritten(path);
        const mode_t mode = permissionsOf(path);
        control_->loadFile(path, PlainTextFile);
        insertAt(*control_, 0, QString(6000, u'新'));
        // Armed only around the save, so the load before it and the checks after it run
        // undisturbed.
        setting.arm();
        QVERIFY_THROWS_EXCEPTION(sys::Error, control_->saveFile(path, PlainTextFile));
        setting.disarm();
        QCOMPARE(readAll(path), before);
        QCOMPARE(int(permissionsOf(path)), int(mode));
        QCOMPARE(namesIn(setting.folder()), QStringList{QStringLiteral("f.txt")});
        QVERIFY(!QApplication::overrideCursor());
    }

    void symbolicLinkStaysALink_data()
    {
        QTest::addColumn<QString>("linkTarget");
        QTest::addColumn<QString>("real"); // the file the link leads to
        QTest::newRow("relative link") << QStringLiteral("real.txt") << QStringLiteral("real.txt");
        // A placeholder: the table is filled before init has made the folder, so the absolute path
        // is put in when the row runs.
        QTest::newRow("absolute link") << QStringLiteral("<absolute>") << QStringLiteral("real.txt");
        QTest::newRow("link to a link") << QStringLiteral("middle.txt") << QStringLiteral("real.txt");
        QTest::newRow("relative link into a folder")
            << QStringLiteral("sub/real.txt") << QStringLiteral("sub/real.txt");
    }
    void symbolicLinkStaysALink()
    {
        QFETCH(QString, linkTarget);
        QFETCH(QString, real);
        QVERIFY(QDir(tmp_->path()).mkdir(QStringLiteral("sub")));
        // Two files carry the same name and content, so a relative target resolved from the wrong
        // folder would change the wrong one, which the loop at the end would show.
        const QString top = fixture(QStringLiteral("real.txt"), "old\n");
        fixture(QStringLiteral("sub/real.txt"), "old\n");
        QVERIFY(QFile::link(QStringLiteral("real.txt"), pathOf(QStringLiteral("middle.txt"))));
        const QString link = pathOf(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(linkTarget == QStringLiteral("<absolute>") ? top : linkTarget, link));

        control_->loadFile(link, PlainTextFile);
        insertAt(*control_, 0, QStringLiteral("new "));
        control_->saveFile(link, PlainTextFile);
        QVERIFY(S_ISLNK(statusOf(link).st_mode));
        QVERIFY(S_ISLNK(statusOf(pathOf(QStringLiteral("middle.txt"))).st_mode));
        for (const QString &name : {QStringLiteral("real.txt"), QStringLiteral("sub/real.txt")})
            QCOMPARE(readAll(pathOf(name)), name == real ? QByteArray("new old\n") : QByteArray("old\n"));
        // The folder sub, real.txt, middle.txt and link.txt: a fifth name would be something the
        // save left behind.
        QCOMPARE(namesIn(tmp_->path()).size(), 4);
        QCOMPARE(namesIn(pathOf(QStringLiteral("sub"))), QStringList{QStringLiteral("real.txt")});
    }

    // A file with two names stays one file: both show the saved text, and
    // the copy of its old bytes kept while they were written over is gone.
    void hardLinkStaysOneFile_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("edited") << true;
        QTest::newRow("unedited") << false;
    }
    void hardLinkStaysOneFile()
    {
        QFETCH(bool, edited);
        // Made before the save, so that files() can tell afterwards whether a copy of the old
        // bytes was left.
        const testing::KeptCopyFolders kept;
        const QString path = loaded(QStringLiteral("one.txt"), "old\n");
        const QString other = pathOf(QStringLiteral("other.txt"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        if (edited)
            insertAt(*control_, 0, QStringLiteral("new "));
        control_->saveFile(path, PlainTextFile);
        const QByteArray expected = edited ? "new old\n" : "old\n";
        QCOMPARE(readAll(path), expected);
        QCOMPARE(readAll(other), expected);
        // The same inode shows that the file was written in place. A new file renamed over the
        // path would take one name away and leave the other with the old text.
        QCOMPARE(statusOf(path).st_ino, statusOf(other).st_ino);
        QCOMPARE(statusOf(path).st_nlink, nlink_t(2));
        QCOMPARE(kept.files(), QStringList());
        // The control's own save has to count as the state it knows, or the user would be warned
        // of a change by another program.
        QVERIFY(!control_->changedOnDisk());
    }

    // A save into a file with two names that fails part way puts its old
    // bytes back; with nowhere to keep them first, it does not begin.
    void failedSaveIntoALinkedFileLeavesItsOldBytes_data()
    {
        QTest::addColumn<bool>("placeForTheOldBytes");
        QTest::newRow("stopped part way") << true;
        QTest::newRow("nowhere to keep the old bytes") << false;
    }
    void failedSaveIntoALinkedFileLeavesItsOldBytes()
    {
        QFETCH(bool, placeForTheOldBytes);
        testing::KeptCopyFolders kept;
        // All three folders have to be blocked, since any one left open would be a place to keep
        // the old bytes.
        if (!placeForTheOldBytes) {
            QVERIFY(testing::KeptCopyFolders::block(kept.stateHome));
            QVERIFY(testing::KeptCopyFolders::block(kept.cacheHome));
            QVERIFY(testing::KeptCopyFolders::block(kept.runtimeHome));
        }
        const QByteArray old = QByteArray("旧的一行\n").repeated(300000);
        const QString path = fixture(QStringLiteral("one.txt"), old);
        const QString other = pathOf(QStringLiteral("other.txt"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        bool begun = false;
        // Writes half the old length and then the whole of it, so of 3900000 old bytes all are
        // overwritten and the file grows to 5850000 before the error. Restoring it means cutting
        // it back to its old length as well.
        const auto halfThenFail = [&](const text::ByteSink &sink) {
            begun = true;
            sink(QByteArray(int(old.size() / 2), 'n'));
            sink(QByteArray(int(old.size()), 'n'));
            throw sys::Error(QStringLiteral("stopped"));
        };
        QVERIFY_THROWS_EXCEPTION(sys::Error, text::saveFileSafely(path, halfThenFail));
        // Without a place for the old bytes the writer must not even be called, since from its
        // first byte on there would be no way back.
        QCOMPARE(begun, placeForTheOldBytes);
        QVERIFY(readAll(path) == old);
        QCOMPARE(statusOf(path).st_ino, statusOf(other).st_ino);
        QCOMPARE(kept.files(), QStringList());
    }

    void fileOfAnotherOwnerKeepsItsOwner()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file another owner needs the superuser");
        const QString path = loaded(QStringLiteral("theirs.txt"), "old\n");
        // User and group ids differ, so a mix-up of the two would show.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 4242, 4343), 0);
        setPermissions(path, 0640);
        insertAt(*control_, 0, QStringLiteral("new "));
        control_->saveFile(path, PlainTextFile);
        QCOMPARE(readAll(path), QByteArray("new old\n"));
        QCOMPARE(statusOf(path).st_uid, uid_t(4242));
        QCOMPARE(statusOf(path).st_gid, gid_t(4343));
        QCOMPARE(int(permissionsOf(path)), 0640);
    }

    // A user who may write another user's file but cannot give the new file
    // its owner is refused rather than left owning it.
    void fileWhoseOwnerCannotBeKeptIsRefused_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<int>("expected");
        QTest::newRow("another user's file") << uid_t(0) << SaveRefusedForOwner;
        QTest::newRow("the user's own file") << Nobody << SaveSucceeded;
    }
    void fileWhoseOwnerCannotBeKeptIsRefused()
    {
        QFETCH(uid_t, owner);
        QFETCH(int, expected);
        if (::geteuid() != 0)
            QSKIP("a second user for the save needs the superuser");
        // The temporary folder is open to its owner alone, and the child, running as another user,
        // has to pass through it to reach the file.
        setPermissions(tmp_->path(), 0755);
        QVERIFY(QDir(tmp_->path()).mkdir(QStringLiteral("shared")));
        const QString folder = pathOf(QStringLiteral("shared"));
        // Anyone may create files here, and the file itself is made writable for all below, so a
        // refusal can come only from the owner that cannot be kept.
        setPermissions(folder, 0777);
        const QString path = loaded(QStringLiteral("shared/f.txt"), "old\n");
        QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
        setPermissions(path, 0666);
        insertAt(*control_, 0, QStringLiteral("new "));

        const int code = exitCodeInChild([&] {
            // The order matters: groups and group id first, because once setuid has given up the
            // superuser's rights they can no longer be changed.
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                return 99;
            return saveInChild(*control_, path);
        });
        QCOMPARE(code, expected);
        QCOMPARE(readAll(path), expected == SaveSucceeded ? QByteArray("new old\n") : QByteArray("old\n"));
        // The owner is the same in both rows: the refused save leaves the file alone, and the one
        // that succeeds writes a file that already belongs to that user.
        QCOMPARE(statusOf(path).st_uid, owner);
        QCOMPARE(namesIn(folder), QStringList{QStringLiteral("f.txt")});
    }
};

// Unlike a test without a display, this one needs a QApplication, for the widget, the clipboard
// and the key events.
QTEST_MAIN(TextControlTest)
#include "tst_textcontrol.moc"

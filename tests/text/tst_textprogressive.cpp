// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"
#include "support/controls.h"
#include "support/encodings.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/typing.h"
#include "support/viewer.h"
#include "system/convert.h"
#include "system/error.h"
#include "text/pendingtext.h"
#include "text/textcodec.h"
#include "text/textcontrol.h"
#include "text/textviewer.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace mb = widgets::mb;
using state::WindowId;
using text::TextControl;
using text::TextViewer;

namespace {

// Long enough for the slowest (sanitizer) build to show a few megabytes.
constexpr int LoadTimeout = 180000;

using testing::readAll;
using testing::typeAt;
using testing::writeFile;

// Selects the line ends bigText() cycles through. Mixed has four entries, with LF listed twice, so
// LF stays the commonest break while CR LF and a lone CR also occur.
enum class Breaks { Lf, CrLf, Mixed };

// Some megabytes of numbered Chinese and ASCII lines: far more than the
// control shows before the load returns.
QString bigText(Breaks breaks, bool finalBreak, int lines = 40000)
{
    const QStringList ends = breaks == Breaks::Lf     ? QStringList{QStringLiteral("\n")}
                             : breaks == Breaks::CrLf ? QStringList{QStringLiteral("\r\n")}
                                                      : QStringList{QStringLiteral("\n"), QStringLiteral("\r\n"),
                                                                    QStringLiteral("\n"), QStringLiteral("\r")};
    QString text;
    for (int i = 0; i < lines; ++i) {
        // The line number makes each line different, so a lost, doubled or swapped part can't go
        // unnoticed. Every seventh line is shorter, which keeps the line lengths uneven.
        text += QStringLiteral("第%1行 春眠不觉晓，处处闻啼鸟 the quick brown fox %2")
                    .arg(i)
                    .arg(i % 7 == 0 ? "" : "夜来风雨声");
        if (i % 97 == 0)
            text += QStringLiteral("😀");
        // Without finalBreak the last line stays open. With it the text ends in a break, and a
        // document shows one more, empty, paragraph after the last line.
        if (i + 1 < lines || finalBreak)
            text += ends[i % ends.size()];
    }
    return text;
}

// Gives the text as the control reports it, where each break is a single LF whatever the file had.
QString withNewlines(QString text)
{
    // CR LF has to go first. Were the lone CRs replaced first, "a\r\nb" would become "a\n\nb",
    // with an empty line that the file doesn't have.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The main window's way of showing a text file: loaded, then shown.
struct Viewer : testing::ViewerProgram {
    TextViewer *show(const QString &path)
    {
        TextViewer *viewer = showFromMainWindow(path);
        context.registry.showModeless(WindowId::TextViewer);
        return viewer;
    }
};

// Collects what a PendingText gives out. The nth paragraph separator in text belongs to breaks[n],
// so the two must grow together and in the same order.
struct HandedOut {
    QString text;
    std::vector<text::LineBreak> breaks;
};

// Takes every chunk, checking what each one must be.
void takeEverything(text::PendingText &pending, int characters, HandedOut &out)
{
    // U+2029, the paragraph separator, stands for each break in the pending text; which break it
    // was is told only by the breaks list beside it.
    const QChar sep(0x2029);
    bool first = true;
    while (!pending.isEmpty()) {
        const text::PendingText::Chunk chunk = pending.take(characters);
        // An empty chunk would mean no progress, and this loop might then not end. A failing check
        // here returns from this helper only, so callers must ask QTest::currentTestFailed()
        // before they go on.
        QVERIFY(!chunk.text.isEmpty());
        // A chunk carries the break before its first line, not the one after its last. Appending
        // it to what is already shown therefore starts a new paragraph, and no empty one is left
        // dangling in between.
        if (!first)
            QCOMPARE(chunk.text.front(), sep);
        // Each separator in the chunk needs its own entry, or every later line would be given the
        // break of a neighbour.
        QCOMPARE(qsizetype(chunk.breaks.size()), chunk.text.count(sep));
        out.breaks.insert(out.breaks.end(), chunk.breaks.begin(), chunk.breaks.end());
        out.text += chunk.text;
        first = false;
    }
}

// Delivers the deletions asked for with deleteLater(). Plain processEvents() calls from a test
// leave such events waiting for the event loop, so windows would otherwise outlive the check that
// they are gone. The null receiver means the objects of the whole thread.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Tests how a text of several megabytes is loaded piece by piece: first the decoding and the
// chunks by themselves, then the control, then the viewer window around it. Most control tests
// look at the state right after loadFile(), while the rest is still to come, and then either let
// the event loop bring it or force it with finishLoading() or a save. Qt Test runs init() and
// cleanup() around each data row, so the rows share no files.
class TextProgressiveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp_;
    QString bigPath_;
    QString smallPath_;
    // What init() wrote to bigPath_, kept as the reference for saves. Tests that write other bytes
    // to bigPath_ compare with their own data instead.
    QByteArray bigBytes_;

private slots:
    // Makes a new directory with one file too large to be shown at once and one small enough to be
    // complete when loadFile() returns. A failed check here keeps the test function from running
    // on missing files.
    void init()
    {
        tmp_ = std::make_unique<QTemporaryDir>();
        // The name isn't ASCII, so paths handed to system calls have to go through
        // QFile::encodeName().
        bigPath_ = tmp_->filePath(QStringLiteral("长文件.txt"));
        smallPath_ = tmp_->filePath(QStringLiteral("short.txt"));
        bigBytes_ = testing::encodedAs("UTF-8", bigText(Breaks::Mixed, true));
        QVERIFY(writeFile(bigPath_, bigBytes_));
        QVERIFY(writeFile(smallPath_, "另一个文件\n"));
    }

    void cleanup()
    {
        // Windows waiting for deletion go before the directory does, so their destructors still
        // find the files in place.
        flushDeletes();
        tmp_.reset();
    }

    // ---- the pieces the text comes in ----------------------------------

    // Each chunk after the first starts with the break of the line before it,
    // so that what is shown always ends with a whole line.

    void chunksGiveBackTheWholeTextEndingBeforeABreak_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<int>("characters");
        const QString sep(QChar(0x2029));
        QTest::newRow("one piece, short lines") << QStringList{"ab" + sep + "cd" + sep + "ef" + sep + "gh"} << 3;
        QTest::newRow("one line longer than a chunk") << QStringList{"abcdefghij" + sep + "k"} << 2;
        // Here the separator is the last character of a piece, so the chunk that must start with
        // it has to reach across into the next piece.
        QTest::newRow("pieces ending with their breaks")
            << QStringList{"ab" + sep + "cd" + sep, "ef" + sep + "gh" + sep, "ij"} << 1;
        // The second piece starts with two separators: after "ab" come two empty lines, then "cd",
        // then an empty last line.
        QTest::newRow("empty lines at a piece's start") << QStringList{"ab" + sep, sep + sep + "cd" + sep} << 1;
        QTest::newRow("a text ending with a break") << QStringList{"ab" + sep + "cd" + sep} << 2;
        QTest::newRow("no break at all") << QStringList{"abcdef", "ghi"} << 2;
        // Three separators and no other character. A chunk may then consist of breaks alone, yet
        // it must not be empty.
        QTest::newRow("only breaks") << QStringList{sep + sep, sep} << 1;
    }

    // Feeds the pieces in, takes them out in chunks of the given size and compares the joined
    // result with the input, both the text and the list of breaks.
    void chunksGiveBackTheWholeTextEndingBeforeABreak()
    {
        QFETCH(QStringList, pieces);
        QFETCH(int, characters);
        const QChar sep(0x2029);
        text::PendingText pending;
        QString whole;
        std::vector<text::LineBreak> breaks;
        int kind = 0;
        for (const QString &piece : pieces) {
            text::Lines lines{piece, {}};
            // The kinds 0, 1, 2 repeat across all pieces without starting over. "ab¶cd¶" and then
            // "ef¶gh¶" get 0, 1 and 2, 0, so a break that is dropped or moved to another line
            // shifts the sequence and is found.
            for (qsizetype i = 0; i < piece.count(sep); ++i)
                lines.breaks.push_back(text::LineBreak(kind++ % 3));
            breaks.insert(breaks.end(), lines.breaks.begin(), lines.breaks.end());
            whole += piece;
            pending.append(std::move(lines));
        }
        // Size is counted in UTF-16 units and includes the separators. It is taken before the
        // chunks are, since taking them brings it down to zero.
        QCOMPARE(pending.size(), whole.size());
        HandedOut handedOut;
        takeEverything(pending, characters, handedOut);
        // The checks in takeEverything() end only that function; without this the comparison below
        // would go on with half the output.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(handedOut.text, whole);
        QVERIFY(handedOut.breaks == breaks);
        QCOMPARE(pending.size(), qsizetype(0));
    }

    // A line longer than the longest paragraph is handed out in parts, each
    // cut a separator of its own ("|" below, a line's own break "\n").
    void longLinesAreHandedOutInParts_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("handedOut");
        const QString sep(QChar(0x2029));
        // With a limit of 4, the ten letters become parts of 4, 4 and 2. The line's own break
        // follows the last part, so "ij" and "k" are parted by "\n" and not by a cut.
        QTest::newRow("a line longer than the limit")
            << QStringList{"abcdefghij" + sep + "k"} << 100 << QStringLiteral("abcd|efgh|ij\nk");
        // A line of exactly 4 characters needs no cut, as its own break comes where the cut would
        // be.
        QTest::newRow("a line of just the limit")
            << QStringList{"abcd" + sep + "ef"} << 100 << QStringLiteral("abcd\nef");
        // The first four characters are "ab c", but the cut moves back to just after the blank,
        // giving "ab " with 3. In "cdefg" there is no blank, so it is cut at the full 4.
        QTest::newRow("cut after a blank near the limit")
            << QStringList{QStringLiteral("ab cdefg")} << 100 << QStringLiteral("ab |cdef|g");
        // A cut after 4 units would fall between the two halves of the emoji. It moves back to 3,
        // and the next part has 2 + 2 = 4 units.
        QTest::newRow("a surrogate pair stays whole")
            << QStringList{QString::fromUtf8("abc😀de")} << 100 << QString::fromUtf8("abc|😀de");
        // The fourth unit is "e" and the fifth its accent. Cutting between them would put the
        // accent at the start of a paragraph, so the cut comes before the "e".
        QTest::newRow("a combining mark stays with its letter")
            << QStringList{QStringLiteral("abce\u0301f")} << 100 << QStringLiteral("abc|e\u0301f");
        // The length of a line is counted on across pieces: 3 + 3 + 2 gives 8 characters, cut once
        // after "abcd", although no single piece is longer than the limit.
        QTest::newRow("a line going on across pieces")
            << QStringList{QStringLiteral("abc"), QStringLiteral("def"), "gh" + sep + "i"} << 100
            << QStringLiteral("abcd|efgh\ni");
        // The first piece fills the limit exactly without a break. Only the next piece shows that
        // the line goes on, and the cut must then come before "ef".
        QTest::newRow("the limit reached at the end of a piece")
            << QStringList{QStringLiteral("abcd"), QStringLiteral("ef")} << 100 << QStringLiteral("abcd|ef");
        // Chunks are asked for by a single character, less than one part, so each cut may also be
        // the border between two chunks and must start the later one like any break.
        QTest::newRow("chunks ending at cuts")
            << QStringList{QStringLiteral("abcdefghij")} << 1 << QStringLiteral("abcd|efgh|ij");
    }

    void longLinesAreHandedOutInParts()
    {
        QFETCH(QStringList, pieces);
        QFETCH(int, characters);
        QFETCH(QString, handedOut);
        const QChar sep(0x2029);
        // The longest paragraph is set to 4 UTF-16 units, which makes the cuts short enough to be
        // written out by hand.
        text::PendingText pending(4);
        // The lines' own breaks are all LF, so each Continuation found in the output was put there
        // by a cut.
        for (const QString &piece : pieces)
            pending.append(text::Lines{piece, std::vector<text::LineBreak>(piece.count(sep), text::LineBreak::Lf)});
        HandedOut out;
        takeEverything(pending, characters, out);
        if (QTest::currentTestFailed())
            return;
        QString shown;
        std::size_t next = 0;
        // Turns each separator into "|" or "\n" by its entry in breaks: "abcd¶efgh¶ij¶k" with
        // Continuation, Continuation, Lf reads "abcd|efgh|ij\nk". The index stays in range because
        // takeEverything() has checked that there are as many entries as separators.
        for (const QChar c : out.text)
            shown += c != sep ? c : out.breaks[next++] == text::LineBreak::Continuation ? QChar(u'|') : QChar(u'\n');
        QCOMPARE(shown, handedOut);
    }

    void largeFilesDecodeInPiecesAsAWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<bool>("escapes");
        const QString text = bigText(Breaks::Mixed, false, 60000);
        QTest::newRow("UTF-8") << testing::encodedAs("UTF-8", text) << QByteArray("UTF-8") << false;
        QString gbk = text;
        gbk.remove(QStringLiteral("😀"));
        QTest::newRow("GBK") << testing::encodedAs("GBK", gbk) << QByteArray("GBK") << false;
        // FF and FE can't occur in valid UTF-8. Coming after megabytes of valid text, they must
        // not change the codec, only turn on the escaping that lets them be written back.
        QByteArray strayAtTheEnd = testing::encodedAs("UTF-8", text);
        strayAtTheEnd.append("\n\xFF\xFE tail");
        QTest::newRow("UTF-8 with stray bytes in the last piece") << strayAtTheEnd << QByteArray("UTF-8") << true;
        // One line of megabytes is cut between characters, not decoded as one piece.
        QString oneLine = text;
        // CR LF becomes one blank and a lone CR vanishes, so not one break is left at which the
        // text could be divided.
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        QTest::newRow("UTF-8, one line") << testing::encodedAs("UTF-8", oneLine) << QByteArray("UTF-8") << false;
        QString gbkLine = gbk;
        gbkLine.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        QTest::newRow("GBK, one line") << testing::encodedAs("GBK", gbkLine) << QByteArray("GBK") << false;
        // B0 is the first byte of a two-byte character whose second byte is absent. The row
        // expects GB18030 with escaping, not GBK as for the same text without the extra byte.
        QByteArray gbkCut = testing::encodedAs("GBK", gbk);
        gbkCut.append('\xB0');
        QTest::newRow("GBK cut short in the last piece") << gbkCut << QByteArray("GB18030") << true;
    }

    void largeFilesDecodeInPiecesAsAWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, codec);
        QFETCH(bool, escapes);
        // Guards the test data: with less text there might be too few pieces for the checks below
        // to mean anything.
        QVERIFY(bytes.size() > 3 * (1 << 20));
        const text::DecodedPieces decoded = text::decodeTextInPieces(bytes);
        QCOMPARE(decoded.encoding.codec, codec);
        QCOMPARE(decoded.encoding.escapesBytes, escapes);
        if (!escapes)
            QVERIFY(decoded.pieces.size() > 2);
        QString joined;
        for (const QString &piece : decoded.pieces)
            joined += piece;
        // Holds for each row, stray bytes included: the joined pieces, encoded again with the
        // encoding found, give the file byte for byte.
        QCOMPARE(text::encodeText(joined, decoded.encoding), bytes);
        if (!escapes) {
            // Decoding everything in one go with Qt's own decoder is the reference. A character
            // torn apart where two pieces meet would differ here. Rows with escaped bytes are left
            // out, as Qt's decoder has its own replacement for invalid input.
            QStringDecoder whole(codec.constData());
            QCOMPARE(joined, QString(whole(bytes)));
        }
    }

    // ---- the text control ---------------------------------------------

    void wholeFileArrivesAndSavesAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QString mixed = bigText(Breaks::Mixed, true);
        QTest::newRow("UTF-8, mixed breaks") << testing::encodedAs("UTF-8", mixed) << withNewlines(mixed);
        const QString unended = bigText(Breaks::Mixed, false);
        QTest::newRow("UTF-8, no final break") << testing::encodedAs("UTF-8", unended) << withNewlines(unended);
        const QString crlf = bigText(Breaks::CrLf, true);
        QTest::newRow("GB18030, CR LF") << testing::encodedAs("GB18030", crlf) << withNewlines(crlf);
        QString lf = bigText(Breaks::Lf, true);
        lf.remove(QStringLiteral("😀"));
        QTest::newRow("GBK, LF") << testing::encodedAs("GBK", lf) << withNewlines(lf);
    }

    // Follows one load from its first part to the end and then saves without an edit, which has to
    // reproduce the file exactly, although text() shows only LF.
    void wholeFileArrivesAndSavesAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QVERIFY(writeFile(bigPath_, bytes));
        TextControl control(nullptr);
        control.resize(600, 400);
        control.show();
        // The spy is connected before the load so that it also counts the signal of the load
        // itself.
        QSignalSpy changes(&control, &TextControl::contentChanged);
        control.loadFile(bigPath_, text::PlainTextFile);
        // loadFile() returns with only the first part in the document; the rest needs the event
        // loop, which the wait below runs.
        QVERIFY(control.loading());
        QVERIFY(control.blockCount() < expected.count(QLatin1Char('\n')) + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!control.loading(), LoadTimeout);
        // One signal for the whole load. The parts that arrive later are not announced, since
        // listeners would take each of them for a change of the content.
        QCOMPARE(changes.count(), 1);
        QVERIFY(!control.edited());
        // The arriving text must not be on the undo stack, or Ctrl+Z would take parts of the file
        // away.
        QVERIFY(!control.document()->isUndoAvailable());
        // There is one paragraph more than there are breaks: 40000 lines with a final break give
        // 40001 blocks, the last one empty; without it there are 39999 breaks and 40000 blocks.
        QCOMPARE(control.blockCount(), int(expected.count(QLatin1Char('\n'))) + 1);
        QCOMPARE(control.text(), expected);
        control.saveFile(bigPath_);
        QCOMPARE(readAll(bigPath_), bytes);
    }

    // The file's bytes are written again only while the file is the one loaded.
    void uneditedSaveOfAChangedFileWritesTheText_data()
    {
        QTest::addColumn<QByteArray>("replacement");
        // An empty replacement tells the test to make its own: the original bytes with only the
        // first one changed.
        QTest::newRow("same size, other bytes") << QByteArray();
        QTest::newRow("other size") << QByteArray("新的内容\n");
    }

    void uneditedSaveOfAChangedFileWritesTheText()
    {
        QFETCH(QByteArray, replacement);
        TextControl control(nullptr);
        control.loadFile(bigPath_, text::PlainTextFile);
        control.finishLoading();
        QByteArray other = replacement.isEmpty() ? bigBytes_ : replacement;
        // Changes a byte of the copy only; QByteArray detaches on writing, so bigBytes_ keeps the
        // original. The size stays equal, so comparing sizes alone could not reveal the exchange.
        if (replacement.isEmpty())
            other[0] = '9';
        // Another program replaces the file after the load.
        const QString aside = bigPath_ + QStringLiteral(".new");
        // Writing aside and renaming puts a different file at the path, rather than new content in
        // the same one. The old file is removed first because QFile::rename() doesn't overwrite.
        QVERIFY(writeFile(aside, other));
        QVERIFY(QFile::remove(bigPath_));
        QVERIFY(QFile::rename(aside, bigPath_));
        control.saveFile(bigPath_);
        // The text that was loaded wins over what the other program wrote, because that is what
        // the user sees and saves.
        QCOMPARE(readAll(bigPath_), bigBytes_);
    }

    void uneditedSaveAfterATouchEncodesTheSameBytes()
    {
        TextControl control(nullptr);
        control.loadFile(bigPath_, text::PlainTextFile);
        control.finishLoading();
        // The first entry is the access time, set to now, the second the modification time, set to
        // 1000 seconds after the epoch. The content stays as it was; only the time says that the
        // file may have changed.
        const timespec times[2] = {{0, UTIME_NOW}, {1000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(bigPath_).constData(), times, 0), 0);
        control.saveFile(bigPath_);
        QCOMPARE(readAll(bigPath_), bigBytes_);
    }

    // A file of megabytes shows from its first megabyte, in the encoding
    // that decides; bytes further on that contradict it come back as they
    // were in every save. Unedited, the whole file decides as for a small one.
    void contradictionFurtherOnSavesAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("typedFirst");
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<bool>("escapes");
        const QByteArray utf8 = testing::encodedAs("UTF-8", bigText(Breaks::Lf, true, 20000));
        QString gbkText = bigText(Breaks::CrLf, true, 30000);
        gbkText.remove(QStringLiteral("😀"));
        const QByteArray gbk = testing::encodedAs("GBK", gbkText);
        const QByteArray ascii = QByteArray("an ASCII line of a log, the same again and again\n").repeated(40000);
        // Each opening part must be longer than a megabyte, so that what contradicts it lies
        // beyond the part that decides the encoding shown first.
        QVERIFY(utf8.size() > (1 << 20) && gbk.size() > (1 << 20) && ascii.size() > (1 << 20));
        const QByteArray strayByte = utf8 + "\xFF\n" + utf8;
        QTest::newRow("UTF-8, a stray byte further on") << strayByte << false << QByteArray("UTF-8") << true;
        // ASCII alone reads as UTF-8. Unedited, the whole file is judged again once it is read and
        // turns out to be GBK; in the next row the typing comes first, UTF-8 stays, and the GBK
        // bytes are kept as escaped ones.
        QTest::newRow("ASCII, then GBK") << ascii + gbk << false << QByteArray("GBK") << false;
        QTest::newRow("ASCII, then GBK, typed into first") << ascii + gbk << true << QByteArray("UTF-8") << true;
        // The emoji takes four bytes in GB18030 and has no place in GBK, so the text begins as GBK
        // and stops being so in the middle.
        const QByteArray fourBytes = gbk + testing::encodedAs("GB18030", QStringLiteral("表情😀\r\n")) + gbk;
        QTest::newRow("GBK, then GB18030") << fourBytes << false << QByteArray("GB18030") << false;
        QTest::newRow("GBK, then GB18030, typed into first") << fourBytes << true << QByteArray("GBK") << true;
        // The length is given because the literal starts with a zero byte, at which a QByteArray
        // made from a plain C string would end.
        const QByteArray zeroByte = utf8 + QByteArray("\0 a zero byte\n", 14) + utf8;
        QTest::newRow("UTF-8, then a zero byte") << zeroByte << false << QByteArray("UTF-8") << false;
    }

    void contradictionFurtherOnSavesAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, typedFirst);
        QFETCH(QByteArray, codec);
        QFETCH(bool, escapes);
        QVERIFY(writeFile(bigPath_, bytes));
        TextControl control(nullptr);
        control.resize(600, 400);
        control.show();
        QSignalSpy changes(&control, &TextControl::contentChanged);
        control.loadFile(bigPath_, text::PlainTextFile);
        QVERIFY(control.loading());
        // The edit has to happen before any event loop turn brings in the rest. From then on the
        // encoding shown is settled, and a contradiction can only be escaped.
        if (typedFirst)
            typeAt(control, 0, QStringLiteral("改"));
        QTRY_VERIFY_WITH_TIMEOUT(!control.loading(), LoadTimeout);
        // One signal for the load and one for the typed character; changing the encoding at the
        // end of the load adds none.
        QCOMPARE(changes.count(), typedFirst ? 2 : 1);
        QCOMPARE(control.encoding().codec, codec);
        QCOMPARE(control.encoding().escapesBytes, escapes);
        // Unedited, the result must not depend on the file having come in pieces: encoding and
        // text equal those of decoding all the bytes at once.
        if (!typedFirst) {
            const text::DecodedText whole = text::decodeText(bytes);
            QCOMPARE(control.encoding(), whole.encoding);
            QCOMPARE(control.text(), withNewlines(whole.text));
        }
        // The typed character is written in the codec that stayed, and the file's own bytes follow
        // unaltered, even those that aren't valid in it.
        const QByteArray expected =
            typedFirst ? testing::encodedAs(codec.constData(), QStringLiteral("改")) + bytes : bytes;
        control.saveFile(bigPath_);
        QCOMPARE(readAll(bigPath_), expected);
        // Touched, the file is no longer the one saved: the text itself is encoded.
        const timespec times[2] = {{0, UTIME_NOW}, {1000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(bigPath_).constData(), times, 0), 0);
        control.saveFile(bigPath_);
        QCOMPARE(readAll(bigPath_), expected);
    }

    // The line-ending style is the whole file's, as for a small file, even
    // where its first megabyte ends its lines otherwise.
    void commonestBreakIsTheWholeFilesOnceRead()
    {
        // The LF part fills the first megabyte, so LF is the style at first. Over the whole file
        // 50000 CR LF outnumber 20000 LF, and the style changes when the load ends.
        const QString lf = bigText(Breaks::Lf, true, 20000);
        const QString crlf = bigText(Breaks::CrLf, true, 50000);
        const QByteArray bytes = testing::encodedAs("UTF-8", lf + crlf);
        QVERIFY(testing::encodedAs("UTF-8", lf).size() > (1 << 20));
        QVERIFY(writeFile(bigPath_, bytes));
        TextControl control(nullptr);
        control.loadFile(bigPath_, text::PlainTextFile);
        QVERIFY(control.loading());
        QCOMPARE(control.commonLineBreak(), text::LineBreak::Lf);
        QTRY_VERIFY_WITH_TIMEOUT(!control.loading(), LoadTimeout);
        QCOMPARE(control.commonLineBreak(), text::LineBreak::CrLf);
        QCOMPARE(control.text(), withNewlines(lf + crlf));
        // The new style must not count as an edit, or closing the file would ask whether to save
        // it.
        QVERIFY(!control.edited());
        typeAt(control, 0, QStringLiteral("改"));
        control.saveFile(bigPath_);
        // The common style doesn't rewrite existing lines: each keeps its own break, and only the
        // typed character is new.
        QCOMPARE(readAll(bigPath_), QByteArray("改") + bytes);
    }

    // An edited save encodes the text a part at a time: one byte order mark,
    // every part once, and a character the encoding lacks anywhere leaves
    // the file as it was.
    void editedSaveOfManyPartsWritesTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("typedAtTheEnd");
        QTest::addColumn<bool>("refused");
        const QString mixed = bigText(Breaks::Mixed, true, 60000);
        QTest::newRow("UTF-8 with its mark, mixed breaks")
            << QByteArray("\xEF\xBB\xBF") + testing::encodedAs("UTF-8", mixed) << QString() << false;
        const QString crlf = bigText(Breaks::CrLf, true, 60000);
        QTest::newRow("UTF-16LE with its mark, CR LF")
            << QByteArray("\xFF\xFE") + testing::encodedAs("UTF-16LE", crlf) << QString() << false;
        QTest::newRow("GB18030, CR LF") << testing::encodedAs("GB18030", crlf) << QString() << false;
        // Twenty bytes repeated 150000 times, 3000000 in all. The accented letters are single
        // bytes, in an encoding without Chinese characters.
        const QByteArray latin = QByteArray("caf\xE9 na\xEFve, d\xE9j\xE0 vu\n").repeated(150000);
        QTest::newRow("a Latin text, Chinese typed at the end") << latin << QStringLiteral("字") << true;
    }

    void editedSaveOfManyPartsWritesTheWholeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, typedAtTheEnd);
        QFETCH(bool, refused);
        QVERIFY(writeFile(bigPath_, bytes));
        TextControl control(nullptr);
        control.loadFile(bigPath_, text::PlainTextFile);
        control.finishLoading();
        // Taken before the typing, so that the expected bytes rest on the encoding the file was
        // loaded with.
        const text::TextEncoding encoding = control.encoding();
        typeAt(control, 0, QStringLiteral("改"));
        // characterCount() includes the document's closing paragraph separator, so the last
        // position a cursor can have is one less.
        if (!typedAtTheEnd.isEmpty())
            typeAt(control, control.document()->characterCount() - 1, typedAtTheEnd);
        if (refused) {
            // The failure must come before the file is touched: after the exception, the old bytes
            // are still all there.
            QVERIFY_THROWS_EXCEPTION(sys::Error, control.saveFile(bigPath_));
            QCOMPARE(readAll(bigPath_), bytes);
            return;
        }
        control.saveFile(bigPath_);
        // The mark is three bytes in UTF-8 and two in UTF-16. The typed character belongs behind
        // it: for UTF-16LE the file starts FF FE 39 65 and then goes on with the old text.
        const QByteArray mark = encoding.byteOrderMark ? bytes.left(encoding.codec == "UTF-8" ? 3 : 2) : QByteArray();
        QCOMPARE(readAll(bigPath_), mark + testing::encodedAs(encoding.codec.constData(), QStringLiteral("改")) +
                                        bytes.sliced(mark.size()));
    }

    void typingWhileLoadingIsSavedWithEveryRemainingLine()
    {
        TextControl control(nullptr);
        control.resize(600, 400);
        control.show();
        QSignalSpy changes(&control, &TextControl::contentChanged);
        control.loadFile(bigPath_, text::PlainTextFile);
        QVERIFY(control.loading());
        typeAt(control, 0, QStringLiteral("改"));
        QVERIFY(control.loading());
        QCOMPARE(changes.count(), 2);
        QVERIFY(control.edited());
        // Saving can't wait for the event loop, so it brings in the rest by itself. Otherwise the
        // file would be cut off after the part shown so far.
        control.saveFile(bigPath_);
        QVERIFY(!control.loading());
        // Still two, one from the load and one from the typing: the rest that came with the save
        // is not reported as a change.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(readAll(bigPath_), QByteArray("改") + bigBytes_);
    }

    void typingAtTheEndOfWhatHasComeStaysThere()
    {
        TextControl control(nullptr);
        control.resize(600, 400);
        control.show();
        control.loadFile(bigPath_, text::PlainTextFile);
        QVERIFY(control.loading());
        // Number and text are noted before the typing, as the block's text changes with it.
        const QTextBlock lastShown = control.document()->lastBlock();
        const int lineNumber = lastShown.blockNumber();
        const QString lineText = lastShown.text();
        // The position typed at is also the place where the next part is added. That part starts
        // with the break of this line, so the typed character has to end up before the break, and
        // the cursor with it.
        typeAt(control, control.document()->characterCount() - 1, QStringLiteral("尾"));
        QTRY_VERIFY_WITH_TIMEOUT(!control.loading(), LoadTimeout);
        QCOMPARE(control.document()->findBlockByNumber(lineNumber).text(), lineText + QStringLiteral("尾"));
        // The cursor stayed behind what was typed, not at the end of the text that followed.
        QCOMPARE(control.textCursor().position(),
                 control.document()->findBlockByNumber(lineNumber).position() + lineText.size() + 1);
    }

    // Ctrl+End goes to the end of what has come and stays at the end as the
    // rest comes, without waiting for it; Ctrl+Shift+End selects to it.
    void endOfDocumentKeyFollowsTheEndOfTheFile_data()
    {
        QTest::addColumn<bool>("selecting");
        QTest::newRow("Ctrl+End") << false;
        QTest::newRow("Ctrl+Shift+End") << true;
    }
    void endOfDocumentKeyFollowsTheEndOfTheFile()
    {
        QFETCH(bool, selecting);
        TextControl control(nullptr);
        control.resize(600, 400);
        control.show();
        control.loadFile(bigPath_, text::PlainTextFile);
        QVERIFY(control.loading());
        QTextCursor start = control.textCursor();
        // A place away from both the start and the end, so that the anchor left by Ctrl+Shift+End
        // can be told from a default.
        start.setPosition(5);
        control.setTextCursor(start);
        const Qt::KeyboardModifiers keys = selecting ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        QTest::keyClick(&control, Qt::Key_End, keys);
        QVERIFY(control.loading());
        QVERIFY(control.followsTheEnd());
        // The end meant here is the end of what has come so far; the same comparison after the
        // load uses a much larger number.
        QCOMPARE(control.textCursor().position(), control.document()->characterCount() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!control.loading(), LoadTimeout);
        QCOMPARE(control.textCursor().position(), control.document()->characterCount() - 1);
        // When selecting, the anchor stays at 5 while the position moves on with the end. Without
        // Shift both move together and nothing is selected.
        QCOMPARE(control.textCursor().anchor(), selecting ? 5 : control.document()->characterCount() - 1);
        QVERIFY(control.viewport()->rect().contains(control.cursorRect()));
        QVERIFY(!control.edited());
    }

    // Moving the cursor after Ctrl+End leaves it where it was moved to.
    void movingAwayStopsFollowingTheEnd()
    {
        TextControl control(nullptr);
        control.resize(600, 400);
        control.show();
        control.loadFile(bigPath_, text::PlainTextFile);
        QTest::keyClick(&control, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(control.followsTheEnd());
        // Any key that moves the cursor off the end would do; Up leaves it one line higher, and
        // the parts still to come must not pull it back down.
        QTest::keyClick(&control, Qt::Key_Up);
        QVERIFY(!control.followsTheEnd());
        const int moved = control.textCursor().position();
        QTRY_VERIFY_WITH_TIMEOUT(!control.loading(), LoadTimeout);
        QCOMPARE(control.textCursor().position(), moved);
    }

    void cursorAndViewStayWhileTheRestComes()
    {
        TextControl control(nullptr);
        control.resize(600, 400);
        control.show();
        // The scroll bar has a useful range only once the window has been laid out, so the test
        // waits for it before loading.
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        control.loadFile(bigPath_, text::PlainTextFile);
        QVERIFY(control.loading());
        QTextCursor selection = control.textCursor();
        selection.setPosition(200);
        selection.setPosition(260, QTextCursor::KeepAnchor);
        control.setTextCursor(selection);
        control.verticalScrollBar()->setValue(30);
        // The value is read back because a scroll bar limits what it is given to its range. The
        // check for more than zero makes sure there is a scrolled view to preserve.
        const int scrolled = control.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!control.loading(), LoadTimeout);
        QCOMPARE(control.textCursor().anchor(), 200);
        QCOMPARE(control.textCursor().position(), 260);
        QCOMPARE(control.verticalScrollBar()->value(), scrolled);
        // Shows that the rest did arrive below the view: the range grew by over 1000 while the
        // value stood still.
        QVERIFY(control.verticalScrollBar()->maximum() > scrolled + 1000);
    }

    void undoAfterOneCharacterRestoresTheFile()
    {
        TextControl control(nullptr);
        control.loadFile(bigPath_, text::PlainTextFile);
        QTRY_VERIFY_WITH_TIMEOUT(!control.loading(), LoadTimeout);
        const QString original = control.text();
        typeAt(control, 5, QStringLiteral("字"));
        QVERIFY(control.text() != original);
        control.undo();
        QCOMPARE(control.text(), original);
        // The typed character was the only step to undo. Had the load left steps of its own, undo
        // would still be available here.
        QVERIFY(!control.document()->isUndoAvailable());
    }

    void loadingAnotherFileDropsTheRest()
    {
        TextControl control(nullptr);
        control.loadFile(bigPath_, text::PlainTextFile);
        QVERIFY(control.loading());
        control.loadFile(smallPath_, text::PlainTextFile);
        QVERIFY(!control.loading());
        // Gives anything still queued from the first load several turns to run, which would append
        // lines of the big file to the small one.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(control.text(), QStringLiteral("另一个文件\n"));
        control.saveFile(smallPath_);
        QCOMPARE(readAll(smallPath_), QByteArray("另一个文件\n"));
    }

    void assignedTextDropsTheRest()
    {
        TextControl control(nullptr);
        control.loadFile(bigPath_, text::PlainTextFile);
        QVERIFY(control.loading());
        control.setText(QStringLiteral("别的"));
        QVERIFY(!control.loading());
        // As above, a leftover part of the load would show up after the assigned text.
        QCoreApplication::processEvents();
        QCOMPARE(control.text(), QStringLiteral("别的"));
    }

    // ---- the viewer -----------------------------------------------------

    void savingInTheMiddleWritesTheWholeText_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("unedited, save button") << false << false;
        QTest::newRow("edited, save button") << true << false;
        QTest::newRow("edited, closing with Yes") << true << true;
    }

    // Saves while the text box still holds only the first part, by the save method or by answering
    // the question on closing. Both ways must write the complete file.
    void savingInTheMiddleWritesTheWholeText()
    {
        QFETCH(bool, edited);
        QFETCH(bool, byClosing);
        Viewer viewer;
        TextViewer *form = viewer.show(bigPath_);
        QVERIFY(testing::controls(form).textBox.loading());
        if (edited)
            typeAt(testing::controls(form).textBox, 0, QStringLiteral("新"));
        // The load counts as one change and the typed character as a second; a count above one is
        // what marks the file as edited.
        QCOMPARE(viewer.context.state.textViewer.editCount, edited ? 2 : 1);
        const QByteArray expected = edited ? QByteArray("新") + bigBytes_ : bigBytes_;
        if (byClosing) {
            // The answer is set up before closeFile(), which asks its question during the call.
            viewer.boxes.answer(mb::Yes);
            form->closeFile();
            QCOMPARE(viewer.boxes.prompts(), QStringList{text::SaveQuestion});
        } else {
            form->saveFile();
            QVERIFY(viewer.boxes.shown.isEmpty());
            // A save brings the count back to one, the same as for a file just loaded.
            QCOMPARE(viewer.context.state.textViewer.editCount, 1);
        }
        QCOMPARE(readAll(bigPath_), expected);
    }

    void closingUneditedInTheMiddleAsksNothing()
    {
        Viewer viewer;
        TextViewer *form = viewer.show(bigPath_);
        QVERIFY(testing::controls(form).textBox.loading());
        QCOMPARE(viewer.context.state.textViewer.editCount, 1);
        QVERIFY(viewer.context.registry.unload(WindowId::TextViewer));
        // The window is deleted later, not during unload(), so the pending deletion must be
        // delivered before the form can be seen to be gone.
        flushDeletes();
        QVERIFY(!viewer.form());
        QVERIFY(viewer.boxes.shown.isEmpty());
        QCOMPARE(readAll(bigPath_), bigBytes_);
    }

    void theRestIsNoEditOfTheUsers()
    {
        Viewer viewer;
        TextViewer *form = viewer.show(bigPath_);
        QVERIFY(testing::controls(form).textBox.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!testing::controls(form).textBox.loading(), LoadTimeout);
        // If the arriving parts raised the count, closing a file the user only looked at would
        // bring up the save question.
        QCOMPARE(viewer.context.state.textViewer.editCount, 1);
        form->closeFile();
        QVERIFY(viewer.boxes.shown.isEmpty());
    }

    void newFileFromTheMainWindowDropsTheRest()
    {
        Viewer viewer;
        TextViewer *form = viewer.show(bigPath_);
        QVERIFY(testing::controls(form).textBox.loading());
        viewer.show(smallPath_);
        // The window already open is used again, so form is still valid and its text box has given
        // up the first file.
        QVERIFY(!testing::controls(form).textBox.loading());
        QCoreApplication::processEvents();
        QCOMPARE(testing::controls(form).textBox.text(), QStringLiteral("另一个文件\n"));
        QCOMPARE(form->windowTitle(), smallPath_);
        // The second load sets the count to one again rather than adding to it.
        QCOMPARE(viewer.context.state.textViewer.editCount, 1);
    }

    void destroyingTheWindowInTheMiddleIsSafe()
    {
        Viewer viewer;
        // A QPointer turns null when its object is destroyed, which a plain pointer couldn't show.
        QPointer<TextViewer> form = viewer.show(bigPath_);
        QVERIFY(testing::controls(form).textBox.loading());
        form->closeFile();
        flushDeletes();
        QVERIFY(form.isNull());
        // A step of the load left in the queue would now run without its control; the turns give
        // it the chance to do so within this test.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(readAll(bigPath_), bigBytes_);
    }

    void autoReadingMovesDownWhileTheRestComes()
    {
        Viewer viewer;
        TextViewer *form = viewer.show(bigPath_);
        QVERIFY(testing::controls(form).textBox.loading());
        viewer.context.state.settings.readingSeconds = 2;
        form->toggleAutoReading();
        viewer.context.state.textViewer.activeWithoutPrompt = true;
        QApplication::setActiveWindow(form);
        // The line is compared with the starting one, so the test doesn't depend on where the
        // cursor stands after a load.
        const int lineBefore = testing::controls(form).textBox.textCursor().blockNumber();
        form->readOn();
        QTRY_COMPARE(testing::controls(form).textBox.textCursor().blockNumber(), lineBefore + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!testing::controls(form).textBox.loading(), LoadTimeout);
        // The parts that came in the meantime must neither move the reading line back nor carry it
        // along with the growing end.
        QCOMPARE(testing::controls(form).textBox.textCursor().blockNumber(), lineBefore + 1);
        QCOMPARE(viewer.context.state.textViewer.editCount, 1);
        form->toggleAutoReading();
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included here
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TextProgressiveTest)
#include "tst_textprogressive.moc"

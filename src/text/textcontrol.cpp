#include "text/textcontrol.h"

#include "runtime/error.h"
#include "runtime/files.h"
#include "runtime/fonts.h"
#include "text/rtfreader.h"
#include "text/safesave.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace text {

namespace {

const QString AccessibleName = QStringLiteral("文本");
const QString UnknownTypeMessage = QStringLiteral("不支持的文件类型");
const QString CannotOpenMessage = QStringLiteral("无法打开文件");
const QString CannotReadMessage = QStringLiteral("读取文件出错");
const QString OutOfMemoryMessage = QStringLiteral("文件太大,内存不足");
const QString TooLargeMessage = QStringLiteral("文件太大,无法打开");

// The editor counts characters in int; a gibibyte of any encoding stays well within.
constexpr qint64 LargestFile = qint64(1) << 30;

// The break before a paragraph, where it is not the commonest one.
constexpr int LineBreakProperty = QTextFormat::UserProperty + 0x4C42;

// Loads and saves of large files take a while; the busy cursor shows it.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

QByteArray readWholeFile(const QString &path)
{
    // Opened by the name's own bytes, which need not be UTF-8.
    const int fd = runtime::openForReading(path);
    QFile file;
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        throw runtime::Error(CannotOpenMessage);
    }
    if (status.st_size > LargestFile)
        throw runtime::Error(TooLargeMessage);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw runtime::Error(CannotReadMessage);
    return bytes;
}

DecodedText readText(const QString &path, int fileType)
{
    const QByteArray bytes = readWholeFile(path);
    if (fileType == RichTextFile && isRichText(bytes))
        return DecodedText{rtfToText(bytes), TextEncoding{}};
    return decodeText(bytes);
}

} // namespace

TextControl::TextControl(QWidget *parent) : runtime::Control<QPlainTextEdit>(parent)
{
    setFont(runtime::songti(12));
    setAccessibleName(AccessibleName);
    connect(this, &QPlainTextEdit::textChanged, this, &TextControl::Change);
}

TextControl::~TextControl() = default;

void TextControl::LoadFile(const QString &path, int fileType)
{
    if (fileType != RichTextFile && fileType != PlainTextFile)
        throw runtime::Error(UnknownTypeMessage);
    const BusyCursor busy;
    try {
        DecodedText loaded = readText(path, fileType);
        Lines lines = splitLines(std::move(loaded.text));
        const LineBreak common = commonestBreak(lines.breaks);
        showLines(std::move(lines), common);
        encoding_ = loaded.encoding;
    } catch (const std::bad_alloc &) {
        throw runtime::Error(OutOfMemoryMessage);
    }
    fileName_ = path;
    emit Change();
}

void TextControl::SaveFile(const QString &path, int fileType)
{
    if (fileType != PlainTextFile)
        throw runtime::Error(UnknownTypeMessage);
    const BusyCursor busy;
    try {
        saveFileSafely(path, encodeText(joinedText(true), encoding_));
    } catch (const std::bad_alloc &) {
        throw runtime::Error(OutOfMemoryMessage);
    }
}

QString TextControl::FileName() const
{
    return fileName_;
}

QString TextControl::Text() const
{
    return joinedText(false);
}

void TextControl::setText(const QString &text)
{
    Lines lines = splitLines(text);
    for (LineBreak &lineBreak : lines.breaks)
        if (lineBreak == LineBreak::Lf)
            lineBreak = commonBreak_;
    showLines(std::move(lines), commonBreak_);
    emit Change();
}

void TextControl::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void TextControl::keyPressEvent(QKeyEvent *event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!newLine || !(event->modifiers() & Qt::ShiftModifier)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                    event->isAutoRepeat(), ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
}

namespace {
constexpr qsizetype LongLine = 4000;

qsizetype longestLine(const QString &joined)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    while (start <= joined.size()) {
        qsizetype end = joined.indexOf(QChar(0x2029), start);
        if (end < 0)
            end = joined.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}
} // namespace

// Replaces the content without a change notification of its own; the
// callers send the one that the load or the assignment counts as.
void TextControl::showLines(Lines lines, LineBreak common)
{
    const QSignalBlocker quiet(this);
    // Wrapping at word boundaries searches a very long line without blanks
    // (a binary file, a minified script) for break opportunities over and
    // over, freezing the window for many seconds; such texts wrap anywhere.
    setWordWrapMode(longestLine(lines.joined) > LongLine ? QTextOption::WrapAnywhere
                                                         : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setPlainText(lines.joined);
    lines.joined.clear();
    commonBreak_ = common;
    hasMarkedBreaks_ = markUncommonBreaks(*document(), lines.breaks, commonBreak_);
}

// All in one edit block, which the editor lays out once (not once per mark,
// which takes minutes for a million lines), and which is no step to undo.
bool TextControl::markUncommonBreaks(QTextDocument &document, const std::vector<LineBreak> &breaks, LineBreak common)
{
    document.setUndoRedoEnabled(false);
    QTextCursor whole(&document);
    whole.beginEditBlock();
    bool marked = false;
    QTextBlock block = document.begin().next();
    for (const LineBreak lineBreak : breaks) {
        if (!block.isValid())
            break;
        if (lineBreak != common) {
            QTextCursor separator(&document);
            separator.setPosition(block.position() - 1);
            separator.setPosition(block.position(), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setProperty(LineBreakProperty, int(lineBreak));
            separator.mergeCharFormat(format);
            marked = true;
        }
        block = block.next();
    }
    whole.endEditBlock();
    document.setUndoRedoEnabled(true);
    return marked;
}

LineBreak TextControl::breakBefore(const QTextBlock &block) const
{
    if (!hasMarkedBreaks_)
        return commonBreak_;
    const QVariant marked = block.charFormat().property(LineBreakProperty);
    const int kind = marked.isValid() ? marked.toInt() : -1;
    return kind >= 0 && kind <= int(LineBreak::FrameEnd) ? LineBreak(kind) : commonBreak_;
}

QString TextControl::joinedText(bool asInFile) const
{
    QString text;
    text.reserve(document()->characterCount() + (asInFile ? document()->blockCount() : 0));
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            text.append(asInFile ? breakCharacters(breakBefore(block)) : QStringView(u"\n"));
        text.append(block.text());
    }
    return text;
}

} // namespace text

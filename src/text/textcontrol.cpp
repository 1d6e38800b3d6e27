#include "text/textcontrol.h"

#include "runtime/busycursor.h"
#include "runtime/error.h"
#include "runtime/files.h"
#include "runtime/fonts.h"
#include "text/rtfreader.h"
#include "text/safesave.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <utility>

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

// Loads and saves of large files take a while; the busy cursor shows it.
using runtime::BusyCursor;

using runtime::FileIdentity;
using runtime::identityOf;

struct FileBytes {
    QByteArray bytes;
    // The file as it was opened.
    FileIdentity openedAs;
    // Empty when the file changed while it was read.
    std::optional<FileIdentity> identity;
};

FileBytes readWholeFile(const QString &path)
{
    // Opened by the name's own bytes, which need not be UTF-8.
    const int fd = runtime::openForReading(path);
    QFile file;
    struct stat before {};
    if (fd < 0 || ::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        throw runtime::Error(CannotOpenMessage);
    }
    if (before.st_size > LargestFile)
        throw runtime::Error(TooLargeMessage);
    FileBytes read{file.readAll(), identityOf(before), std::nullopt};
    if (file.error() != QFileDevice::NoError)
        throw runtime::Error(CannotReadMessage);
    struct stat after {};
    if (::fstat(fd, &after) == 0 && identityOf(before) == identityOf(after) && read.bytes.size() == before.st_size)
        read.identity = identityOf(before);
    return read;
}

// A file's bytes as the system's cache holds them, for writing them again
// without a copy. Nothing here reads them: a file cut short meanwhile makes
// the write fail (which leaves the file as it is), not this process.
class MappedFile {
public:
    explicit MappedFile(const QString &path) : fd_(runtime::openForReading(path))
    {
        struct stat status {};
        if (fd_ < 0 || ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
            return;
        if (status.st_size > 0) {
            void *mapped = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_SHARED, fd_, 0);
            if (mapped == MAP_FAILED)
                return;
            data_ = mapped;
            size_ = qsizetype(status.st_size);
        }
        identity_ = identityOf(status);
    }
    ~MappedFile()
    {
        if (data_)
            ::munmap(data_, size_t(size_));
        if (fd_ >= 0)
            ::close(fd_);
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    [[nodiscard]] const std::optional<FileIdentity> &identity() const { return identity_; }
    [[nodiscard]] QByteArray bytes() const
    {
        return size_ > 0 ? QByteArray::fromRawData(static_cast<const char *>(data_), size_) : QByteArray();
    }

private:
    int fd_;
    void *data_ = nullptr;
    qsizetype size_ = 0;
    std::optional<FileIdentity> identity_;
};

// The file's text cut into lines, in the pieces it was decoded in; the bytes
// are gone before the lines are made.
struct LoadedLines {
    PendingText lines;
    TextEncoding encoding;
    bool longLines = false;
    bool richText = false;
    FileIdentity openedAs;
    std::optional<FileIdentity> identity;
};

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

LoadedLines readLines(const QString &path, int fileType)
{
    FileBytes file = readWholeFile(path);
    LoadedLines loaded;
    loaded.openedAs = file.openedAs;
    std::vector<QString> pieces;
    if (fileType == RichTextFile && isRichText(file.bytes)) {
        pieces.push_back(rtfToText(file.bytes));
        loaded.richText = true;
    } else {
        DecodedPieces decoded = decodeTextInPieces(file.bytes);
        pieces = std::move(decoded.pieces);
        loaded.encoding = decoded.encoding;
    }
    // Unedited text, plain or rich, is saved as the bytes it was read from.
    loaded.identity = file.identity;
    file.bytes = QByteArray();
    for (QString &piece : pieces) {
        Lines lines = splitLines(std::exchange(piece, QString()));
        loaded.longLines = loaded.longLines || longestLine(lines.joined) > LongLine;
        loaded.lines.append(std::move(lines));
    }
    return loaded;
}

} // namespace

TextControl::TextControl(QWidget *parent) : runtime::Control<QPlainTextEdit>(parent)
{
    setFont(runtime::songti(12));
    setAccessibleName(AccessibleName);
    appendTimer_.setInterval(0);
    connect(&appendTimer_, &QTimer::timeout, this, &TextControl::appendSome);
    connect(this, &QPlainTextEdit::textChanged, this, &TextControl::textChangedByUser);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TextControl::typeWithoutCutMark);
}

TextControl::~TextControl() = default;

void TextControl::loadFile(const QString &path, int fileType)
{
    if (fileType != RichTextFile && fileType != PlainTextFile)
        throw runtime::Error(UnknownTypeMessage);
    const BusyCursor busy;
    try {
        LoadedLines loaded = readLines(path, fileType);
        const LineBreak common = commonestBreak(loaded.lines.breaks());
        startShowing(std::move(loaded.lines), common, loaded.longLines);
        encoding_ = loaded.encoding;
        richText_ = loaded.richText;
        original_ = loaded.identity;
        known_ = loaded.openedAs;
    } catch (const std::bad_alloc &) {
        throw runtime::Error(OutOfMemoryMessage);
    }
    fileName_ = path;
    edited_ = false;
    emit contentChanged();
}

void TextControl::saveFile(const QString &path, int fileType)
{
    if (fileType != PlainTextFile)
        throw runtime::Error(UnknownTypeMessage);
    const BusyCursor busy;
    try {
        if (!edited_ && path == fileName_ && saveOriginalBytes(path))
            return;
        finishLoading();
        const QByteArray bytes = encodeText(joinedText(true), encoding_);
        saveFileSafely(path, bytes);
        if (path == fileName_) {
            rememberSaved(path, bytes.size());
            edited_ = false;
            richText_ = false;
        }
    } catch (const std::bad_alloc &) {
        throw runtime::Error(OutOfMemoryMessage);
    }
}

// Writes the loaded file's bytes back, as they are on disk, if the file is
// still the one the text came from; false when it is not (or is unreadable).
bool TextControl::saveOriginalBytes(const QString &path)
{
    if (!original_)
        return false;
    const MappedFile file(path);
    if (!file.identity() || !(*file.identity() == *original_))
        return false;
    const QByteArray bytes = file.bytes();
    saveFileSafely(path, bytes);
    rememberSaved(path, bytes.size());
    return true;
}

// The file now holds what an unedited save would write again, unless someone
// changed it the moment it was written.
void TextControl::rememberSaved(const QString &path, qsizetype size)
{
    known_ = runtime::identityOf(path);
    original_ = known_;
    if (original_ && original_->size != size)
        original_.reset();
}

bool TextControl::changedOnDisk() const
{
    if (!known_)
        return false;
    const std::optional<FileIdentity> now = runtime::identityOf(fileName_);
    return now && !(*now == *known_);
}

bool TextControl::savingReplacesRichText() const
{
    if (!richText_)
        return false;
    if (edited_ || !original_)
        return true;
    const std::optional<FileIdentity> now = runtime::identityOf(fileName_);
    return !now || !(*now == *original_);
}

QString TextControl::fileName() const
{
    return fileName_;
}

QString TextControl::text()
{
    showWhatCanBeShown();
    return joinedText(false);
}

QString TextControl::textAsSaved()
{
    finishLoading();
    return joinedText(true);
}

// For readers of the text, who take what there is.
void TextControl::showWhatCanBeShown()
{
    try {
        finishLoading();
    } catch (const runtime::Error &) {
        // Without memory for the rest, the text stays as far as it came.
    }
}

void TextControl::setText(const QString &text)
{
    Lines lines = splitLines(text);
    for (LineBreak &lineBreak : lines.breaks)
        if (lineBreak == LineBreak::Lf)
            lineBreak = commonBreak_;
    const bool longLines = longestLine(lines.joined) > LongLine;
    PendingText pending;
    pending.append(std::move(lines));
    startShowing(std::move(pending), commonBreak_, longLines);
    finishLoading();
    original_.reset();
    edited_ = true;
    emit contentChanged();
}

void TextControl::keyPressEvent(QKeyEvent *event)
{
    // The end of the document is the end of the file, not of what has come in so far.
    if (event->matches(QKeySequence::MoveToEndOfDocument) || event->matches(QKeySequence::SelectEndOfDocument))
        showWhatCanBeShown();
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

void TextControl::textChangedByUser()
{
    if (ownChange_)
        return;
    edited_ = true;
    emit contentChanged();
}

QString TextControl::joinedText(bool asInFile) const
{
    QString text;
    text.reserve(document()->characterCount() + (asInFile ? document()->blockCount() : 0));
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            const LineBreak lineBreak = breakBefore(block);
            text.append(asInFile || lineBreak == LineBreak::Continuation ? breakCharacters(lineBreak)
                                                                         : QStringView(u"\n"));
        }
        text.append(block.text());
    }
    return text;
}

} // namespace text

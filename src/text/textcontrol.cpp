// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textcontrol.h"

#include "system/error.h"
#include "system/files.h"
#include "system/uitext.h"
#include "text/rtfreader.h"
#include "text/safesave.h"
#include "text/textfile.h"
#include "widgets/busycursor.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <utility>

namespace text {

namespace {

constexpr sys::UiText AccessibleName = VESKARIN_UI_TEXT("text::TextControl", "文本");
constexpr sys::UiText UnknownTypeMessage = VESKARIN_UI_TEXT("text::TextControl", "不支持的文件类型");
constexpr sys::UiText OutOfMemoryMessage = VESKARIN_UI_TEXT("text::TextControl", "文件太大,内存不足");
constexpr sys::UiText LeadsElsewhereMessage =
    VESKARIN_UI_TEXT("text::TextControl", "文件已被换成指向别处的链接,没有保存");

// What an edited save encodes at a time.
constexpr qsizetype PartCharacters = qsizetype(1) << 20;

// The workers that encode an edited save, a few parts at a time: as many as
// the machine has cores, up to 8, however large the text. They are never
// waited for at exit (a save waits for its own parts before it returns).
// Used from the user-interface thread only.
QThreadPool *&workersOfThisProcess()
{
    static QThreadPool *workers = nullptr;
    return workers;
}

QThreadPool &encodingWorkers()
{
    // A child forked from this process has none of its threads: its saves
    // make workers of their own.
    [[maybe_unused]] static const int watched =
        ::pthread_atfork(nullptr, nullptr, [] { workersOfThisProcess() = nullptr; });
    QThreadPool *&workers = workersOfThisProcess();
    if (!workers) {
        workers = new QThreadPool;
        workers->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
    }
    return *workers;
}

// A file larger than this shows once its beginning is decoded: the rest is
// read and decoded while it comes in. The beginning is what the encoding
// detector reads of any file.
constexpr qint64 StreamedFile = qint64(2) << 20;
constexpr qsizetype BeginningBytes = qsizetype(1) << 20;

// Loads and saves of large files take a while; the busy cursor shows it.
using widgets::BusyCursor;

using sys::FileIdentity;
using sys::identityOf;

// A file's bytes as the system's cache holds them, for writing them again
// without a copy. Nothing here reads them: a file cut short meanwhile makes
// the write fail (which leaves the file as it is), not this process.
class MappedFile {
public:
    explicit MappedFile(const QString &path) : fd_(sys::openForReading(path))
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
    // The part of a large file still to be read; its identity is confirmed at its end.
    std::unique_ptr<RestOfText> rest;
};

// Wrapping at word boundaries searches a very long line without blanks (a
// binary file, a minified script) for break opportunities over and over,
// freezing the window for many seconds; a text with a line longer than this
// wraps anywhere.
constexpr qsizetype LongLine = 4000;

void appendLines(LoadedLines &loaded, QString text)
{
    Lines lines = splitLines(std::move(text));
    loaded.longLines = loaded.longLines || longestLine(lines.joined) > LongLine;
    loaded.lines.append(std::move(lines));
}

// A large plain text whose beginning decides its encoding shows from that
// beginning; the rest follows as it is read.
bool readBeginning(LoadedLines &loaded, std::unique_ptr<TextFile> &file, const QByteArray &beginning)
{
    std::optional<DecodedBeginning> decoded = decodeBeginning(beginning);
    if (!decoded)
        return false;
    loaded.encoding = decoded->encoding;
    loaded.identity = file->openedAs();
    appendLines(loaded, std::move(decoded->text));
    loaded.rest = std::make_unique<RestOfText>(std::move(file), beginning.sliced(decoded->bytes), loaded.encoding);
    return true;
}

enum class Reading { Streamed, Whole };

LoadedLines readLines(const QString &path, int fileType, Reading reading = Reading::Streamed)
{
    auto file = std::make_unique<TextFile>(path);
    LoadedLines loaded;
    loaded.openedAs = file->openedAs();
    QByteArray bytes = file->read(BeginningBytes);
    const bool richText = fileType == RichTextFile && isRichText(bytes);
    if (reading == Reading::Streamed && !richText && file->size() > StreamedFile && readBeginning(loaded, file, bytes))
        return loaded;
    file->appendRest(bytes);
    // Unedited text, plain or rich, is saved as the bytes it was read from.
    loaded.identity = file->unchangedIdentity();
    file.reset();
    std::vector<QString> pieces;
    if (richText) {
        pieces.push_back(rtfToText(bytes));
        loaded.richText = true;
    } else {
        DecodedPieces decoded = decodeTextInPieces(bytes);
        pieces = std::move(decoded.pieces);
        loaded.encoding = decoded.encoding;
    }
    bytes = QByteArray();
    for (QString &piece : pieces)
        appendLines(loaded, std::exchange(piece, QString()));
    return loaded;
}

// The file read and decided as a whole, if it is still the one opened.
std::optional<LoadedLines> wholeFileAgain(const QString &path, const FileIdentity &openedAs)
{
    try {
        LoadedLines loaded = readLines(path, PlainTextFile, Reading::Whole);
        if (loaded.openedAs == openedAs)
            return loaded;
    } catch (const sys::Error &) {
    }
    return std::nullopt;
}

// Where a save of the path goes; "" where no save could go (a chain of
// links that does not end), which no later answer matches either.
QString whereSaved(const QString &path)
{
    try {
        return fileSavedTo(path);
    } catch (const sys::Error &) {
        return {};
    }
}

} // namespace

TextControl::TextControl(QWidget *parent) : widgets::Control<QPlainTextEdit>(parent)
{
    setFont(widgets::songti(12));
    setAccessibleName(AccessibleName);
    appendTimer_.setInterval(0);
    connect(&appendTimer_, &QTimer::timeout, this, &TextControl::appendSome);
    connect(this, &QPlainTextEdit::textChanged, this, &TextControl::textChangedByUser);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TextControl::typeWithoutCutMark);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TextControl::stopFollowingTheEnd);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TextControl::stopFollowingTheEnd);
}

TextControl::~TextControl() = default;

void TextControl::loadFile(const QString &path, int fileType)
{
    if (fileType != RichTextFile && fileType != PlainTextFile)
        throw sys::Error(UnknownTypeMessage);
    const BusyCursor busy;
    try {
        LoadedLines loaded = readLines(path, fileType);
        const LineBreak common = commonestBreak(loaded.lines.breaks());
        std::vector<LineBreak> beginningBreaks = loaded.rest ? loaded.lines.breaks() : std::vector<LineBreak>();
        startShowing(std::move(loaded.lines), common, loaded.longLines, std::move(loaded.rest));
        readBreaks_ = std::move(beginningBreaks);
        encoding_ = loaded.encoding;
        richText_ = loaded.richText;
        original_ = loaded.identity;
        known_ = loaded.openedAs;
    } catch (const std::bad_alloc &) {
        throw sys::Error(OutOfMemoryMessage);
    }
    fileName_ = path;
    savedTo_ = whereSaved(path);
    acceptedTarget_.clear();
    edited_ = false;
    emit contentChanged();
}

void TextControl::saveFile(const QString &path, int fileType)
{
    if (fileType != PlainTextFile)
        throw sys::Error(UnknownTypeMessage);
    const BusyCursor busy;
    try {
        const QString target = targetAllowed(path);
        if (!edited_ && path == fileName_ && saveOriginalBytes(target))
            return;
        finishLoading();
        qsizetype size = 0;
        saveFileSafely(
            target, [&](const ByteSink &sink) { size = writeText(sink); }, Links::Refuse);
        if (path == fileName_) {
            rememberSaved(target, size);
            edited_ = false;
            richText_ = false;
        }
    } catch (const std::bad_alloc &) {
        throw sys::Error(OutOfMemoryMessage);
    }
}

// The file a save of the path writes, links followed, which a save of the
// loaded file's path may write only where it led when the text was loaded
// or saved, or where the user agreed to. Throws sys::Error otherwise.
QString TextControl::targetAllowed(const QString &path) const
{
    const QString target = fileSavedTo(path);
    if (path == fileName_ && !isAgreedTarget(target))
        throw sys::Error(LeadsElsewhereMessage);
    return target;
}

// Where the loaded file's path led when it was loaded or saved, or where the
// user agreed it may lead now.
bool TextControl::isAgreedTarget(const QString &target) const
{
    return target == savedTo_ || target == acceptedTarget_;
}

// Writes the loaded file's bytes back, as they are on disk, if the file is
// still the one the text came from; false when it is not (or is unreadable).
bool TextControl::saveOriginalBytes(const QString &target)
{
    if (!original_)
        return false;
    const MappedFile file(target);
    if (!file.identity() || !(*file.identity() == *original_))
        return false;
    const QByteArray bytes = file.bytes();
    saveFileSafely(target, bytes, Links::Refuse);
    rememberSaved(target, bytes.size());
    return true;
}

// The file now holds what an unedited save would write again, unless someone
// changed it the moment it was written.
void TextControl::rememberSaved(const QString &target, qsizetype size)
{
    known_ = sys::identityOf(target);
    original_ = known_;
    if (original_ && original_->size != size)
        original_.reset();
    savedTo_ = target;
    acceptedTarget_.clear();
}

std::optional<QString> TextControl::fileNowSavedTo() const
{
    const QString now = whereSaved(fileName_);
    if (isAgreedTarget(now))
        return std::nullopt;
    return now;
}

void TextControl::acceptSavingTo(const QString &file)
{
    acceptedTarget_ = file;
}

bool TextControl::changedOnDisk() const
{
    if (!known_)
        return false;
    const std::optional<FileIdentity> now = sys::identityOf(fileName_);
    return now && !(*now == *known_);
}

bool TextControl::savingReplacesRichText() const
{
    if (!richText_)
        return false;
    if (edited_ || !original_)
        return true;
    const std::optional<FileIdentity> now = sys::identityOf(fileName_);
    return !now || !(*now == *original_);
}

// Reads the rest until the characters asked for and some more are waiting,
// so that the next chunk ends where a line ends or is cut, not where the
// reading stopped. Stops at a piece that contradicts the encoding.
void TextControl::readAhead(qsizetype characters)
{
    const qsizetype wanted = characters + 2 * LongestShownLine;
    while (rest_ && pending_.size() < wanted) {
        std::optional<QString> piece = rest_->next();
        if (!piece) {
            if (rest_->atEnd())
                endReading();
            return;
        }
        Lines lines = splitLines(std::move(*piece));
        wrapAnywhereFor(lines.joined);
        readBreaks_.insert(readBreaks_.end(), lines.breaks.begin(), lines.breaks.end());
        pending_.append(std::move(lines));
    }
}

// The whole file has been read: unedited, it saves as its own bytes only
// if it did not change while it was read.
void TextControl::endReading()
{
    if (original_ && *original_ == rest_->file().openedAs() && !rest_->file().unchangedIdentity())
        original_.reset();
    rest_.reset();
    const LineBreak common = commonestBreak(readBreaks_);
    readBreaks_ = {};
    if (common != commonBreak_)
        adoptCommonBreak(common);
}

void TextControl::settleContradiction()
{
    if (!rest_ || !rest_->contradicted() || decideFromWholeFile())
        return;
    rest_->keepStrayBytes();
}

// Shows the file again as its whole decides, when it is still the file
// being read, nothing has been typed into it and the whole decides another
// encoding; false when the text goes on in its encoding, keeping what does
// not decode as escapes unless the whole file says there is none.
bool TextControl::decideFromWholeFile()
{
    std::optional<LoadedLines> whole;
    if (!edited_) {
        const BusyCursor busy;
        whole = wholeFileAgain(fileName_, rest_->file().openedAs());
    }
    if (!whole ||
        (whole->encoding.codec == encoding_.codec && whole->encoding.byteOrderMark == encoding_.byteOrderMark)) {
        encoding_.escapesBytes = !whole || whole->encoding.escapesBytes;
        return false;
    }
    LoadedLines &loaded = *whole;
    const QTextCursor cursor = textCursor();
    const int vertical = verticalScrollBar()->value();
    const LineBreak common = commonestBreak(loaded.lines.breaks());
    startShowing(std::move(loaded.lines), common, loaded.longLines);
    encoding_ = loaded.encoding;
    original_ = loaded.identity;
    // As near as what has come allows to where the user was.
    const int last = document()->characterCount() - 1;
    QTextCursor kept(document());
    kept.setPosition(std::min(cursor.anchor(), last));
    kept.setPosition(std::min(cursor.position(), last), QTextCursor::KeepAnchor);
    setTextCursor(kept);
    verticalScrollBar()->setValue(vertical);
    return true;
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
    } catch (const sys::Error &) {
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

// A text that gets a line too long to wrap at word boundaries wraps
// anywhere from then on.
void TextControl::wrapAnywhereFor(const QString &joinedLines)
{
    if (wordWrapMode() != QTextOption::WrapAnywhere && longestLine(joinedLines) > LongLine)
        setWordWrapMode(QTextOption::WrapAnywhere);
}

void TextControl::keyPressEvent(QKeyEvent *event)
{
    // The end of the document is the end of the file, not of what has come
    // in so far: the cursor stays at the end while the rest comes in.
    if (event->matches(QKeySequence::MoveToEndOfDocument) || event->matches(QKeySequence::SelectEndOfDocument)) {
        QPlainTextEdit::keyPressEvent(event);
        followingEnd_ = loading();
        return;
    }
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

// The text as a save writes it, in parts of about a mebibyte encoded on
// worker threads a few parts ahead and handed to the sink in order, so that
// neither the encoding of a large text nor its bytes are ever whole in
// memory. Without uncommon breaks the parts come from the document's text
// taken at once, each paragraph separator standing for the common break;
// else each paragraph is looked up with its own break.
qsizetype TextControl::writeText(const ByteSink &sink) const
{
    if (hasMarkedBreaks_)
        return writeEncoded(sink,
                            [block = document()->begin(), first = true, this]() mutable -> std::optional<QString> {
                                if (!block.isValid())
                                    return std::nullopt;
                                QString part;
                                do {
                                    if (!std::exchange(first, false))
                                        part.append(breakCharacters(breakBefore(block)));
                                    part.append(block.text());
                                    block = block.next();
                                } while (block.isValid() && part.size() < PartCharacters);
                                return part;
                            });
    const QString raw = document()->toRawText();
    const QStringView common = breakCharacters(commonBreak_);
    qsizetype start = 0;
    bool first = true;
    return writeEncoded(sink, [&]() -> std::optional<QString> {
        if (start >= raw.size() && !std::exchange(first, false))
            return std::nullopt;
        first = false;
        qsizetype end = std::min(raw.size(), start + PartCharacters);
        if (end < raw.size() && raw[end - 1].isHighSurrogate())
            ++end;
        QString part = raw.sliced(start, end - start);
        start = end;
        if (common != QStringView(&ParagraphSeparator, 1))
            part.replace(QChar(ParagraphSeparator), common.toString());
        return part;
    });
}

// Encodes each part the function gives on the encoding workers, a few ahead
// of the one written, and writes their bytes in order; any failure to encode
// stops the save there.
qsizetype TextControl::writeEncoded(const ByteSink &sink, const std::function<std::optional<QString>()> &nextPart) const
{
    QThreadPool &workers = encodingWorkers();
    const std::size_t ahead = std::size_t(workers.maxThreadCount());
    TextEncoding encoding = encoding_;
    std::deque<std::future<QByteArray>> encoded;
    qsizetype written = 0;
    const auto writeFront = [&] {
        const QByteArray bytes = encoded.front().get();
        encoded.pop_front();
        sink(bytes);
        written += bytes.size();
    };
    // A failure leaves the parts still being encoded to finish on their own:
    // each holds its own copy of its text.
    while (std::optional<QString> part = nextPart()) {
        auto task = std::make_shared<std::packaged_task<QByteArray()>>(
            [text = std::move(*part), encoding] { return encodeText(text, encoding); });
        encoded.push_back(task->get_future());
        workers.start([task] { (*task)(); });
        // The byte order mark comes once, before the first part.
        encoding.byteOrderMark = false;
        if (encoded.size() >= ahead)
            writeFront();
    }
    while (!encoded.empty())
        writeFront();
    return written;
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

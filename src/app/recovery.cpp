// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recovery.h"

#include "runtime/error.h"
#include "runtime/filenames.h"
#include "runtime/messagebox.h"
#include "text/safesave.h"
#include "text/textviewer.h"

#include <QDateTime>
#include <QDir>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace app {

namespace {

const QString CannotMakeFolderMessage = QStringLiteral("无法建立保存未保存文字的文件夹");
const QString CannotNameCopyMessage = QStringLiteral("无法建立保存未保存文字的文件");

// Writing a copy and listing the kept ones both build on these name parts, so a change here hides
// the copies already on disk.
const QByteArray CopyPrefix = "unsaved-";
const QByteArray TextSuffix = ".txt";
const QByteArray InfoSuffix = ".info";
const QByteArray InfoHeading = "# 程序结束时未保存的文字,在同名的 .txt 文件里\n";
constexpr mode_t PrivateFolderMode = 0700;
constexpr mode_t PrivateFileMode = 0600;
// A description is a few lines; anything larger is none of ours.
constexpr off_t LargestInfo = 64 * 1024;
// The time in a name has one-second steps, so this bounds how many numbered names one process
// tries for the same second.
constexpr int MostCopiesPerSecond = 1000;

QByteArray nativeRecoveryFolder()
{
    return runtime::encodeFileName(recoveryFolder());
}

// Each missing folder on the way is made private (0700), as the XDG base
// directories are to be made.
void makeFolders(const QByteArray &folder)
{
    // The search starts at index 1 to step over the root's slash: "/a/b/c" makes "/a", then
    // "/a/b", then the whole path once no slash is left. A step that already exists is passed over
    // with its permissions unchanged.
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray step = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(step.constData(), PrivateFolderMode) != 0 && errno != EEXIST)
            throw runtime::Error(CannotMakeFolderMessage);
        if (slash < 0)
            break;
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the last step is checked
    // to be a folder. A link to a folder passes, since stat follows it.
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw runtime::Error(CannotMakeFolderMessage);
}

// An empty private file under a name no earlier copy has: the safe save
// then replaces it, keeping its permissions.
QByteArray reserveTextFile(const QByteArray &folder)
{
    const QByteArray stem = folder + '/' + CopyPrefix +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1() + '-' +
                            QByteArray::number(qint64(::getpid()));
    // With process id 4321 the names tried end in "-4321.txt", "-4321-2.txt", "-4321-3.txt" and so
    // on up to "-4321-1000.txt".
    for (int attempt = 1; attempt <= MostCopiesPerSecond; ++attempt) {
        const QByteArray path = (attempt == 1 ? stem : stem + '-' + QByteArray::number(attempt)) + TextSuffix;
        // O_EXCL makes the test for a free name and the creation one step, so two writers cannot
        // both be given the same file.
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, PrivateFileMode);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name already taken is worth another number; a full disk or a forbidden folder
        // would fail the same way each time.
        if (errno != EEXIST)
            break;
    }
    throw runtime::Error(CannotNameCopyMessage);
}

// Cuts the suffix off by length without looking at it, so the path must end in ".txt":
// "unsaved-x.txt" gives "unsaved-x.info".
QByteArray infoPathOf(const QByteArray &textPath)
{
    return textPath.left(textPath.size() - TextSuffix.size()) + InfoSuffix;
}

// Writes the bytes over the file through the safe save, which keeps the
// permissions of the file it replaces: that file is made private first.
void savePrivately(const QByteArray &path, const QByteArray &bytes)
{
    // There is no O_TRUNC, so an earlier description keeps its content until the safe save
    // replaces it. The mode given here counts only for a file being created, hence the fchmod that
    // follows.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, PrivateFileMode);
    if (fd < 0)
        throw runtime::Error(CannotNameCopyMessage);
    const bool madePrivate = ::fchmod(fd, PrivateFileMode) == 0;
    ::close(fd);
    if (!madePrivate)
        throw runtime::Error(CannotNameCopyMessage);
    text::saveFileSafely(runtime::decodeFileName(path), bytes);
}

bool isUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error instead of a wait for
    // more input.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() only returns a proxy; the conversion to QString runs the decoder, and without it
    // hasError() would have nothing to report.
    [[maybe_unused]] const QString decoded = strict.decode(bytes);
    return !strict.hasError();
}

// A path's bytes on one line, readable where they are UTF-8.
QByteArray escapedPath(const QByteArray &path)
{
    const bool readable = isUtf8(path);
    QByteArray escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // "%" itself is escaped so that percent-decoding gives back the exact bytes: "a%b" is
        // written "a%25b", and a line feed becomes "%0A" and cannot end the line early.
        if (byte < 0x20 || byte == 0x7F || byte == '%' || (byte >= 0x80 && !readable))
            escaped += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            escaped += c;
    }
    return escaped;
}

// The text's own bytes where it holds bytes of no encoding; anything else
// UTF-8 cannot hold becomes a replacement character rather than no copy.
QByteArray utf8Bytes(const QString &text)
{
    try {
        return text::encodeText(text, text::TextEncoding{"UTF-8", false, true});
    } catch (const runtime::Error &) {
        return text.toUtf8();
    }
}

// Writes no "settled" line, which is what makes a new copy count as not yet answered. Only the
// path is escaped; the other values must not contain a line break.
QByteArray describe(const QString &originalPath, const text::TextEncoding &encoding, const QString &endedBy)
{
    QByteArray info = InfoHeading;
    info += "file=" + escapedPath(runtime::encodeFileName(originalPath)) + '\n';
    info += "encoding=" + encoding.codec + '\n';
    info += QByteArray("byte-order-mark=") + (encoding.byteOrderMark ? "yes" : "no") + '\n';
    info += "ended-by=" + endedBy.toUtf8() + '\n';
    info += "written=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n';
    return info;
}

// Owns one open descriptor and closes it on every way out of the reading. Copying is forbidden
// because two owners would close the same number twice; a failed open (-1) is held but not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int fd() const { return fd_; }

private:
    int fd_;
};

// The whole of a small regular file, or nothing; never waits on a pipe.
std::optional<QByteArray> readSmallFile(const QByteArray &path)
{
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    // The type and size are asked of the open descriptor, not of the path, so they belong to the
    // very file that is read even if the name is replaced meanwhile.
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > LargestInfo)
        return std::nullopt;
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    // A read may return fewer bytes than asked for or be interrupted by a signal, so it is
    // repeated until the measured size is reached or the file ends.
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.fd(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    // The buffer starts uninitialised; if the file shrank after it was measured, the unread tail
    // must not be passed on.
    bytes.truncate(done);
    return bytes;
}

QByteArray valueIn(const QByteArray &info, const QByteArray &key)
{
    // The first matching line wins. The "=" is part of the match, so a longer key with the same
    // beginning is not taken; a missing key and an empty value both come back empty.
    for (const QByteArray &line : info.split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

struct FoundCopy {
    RecoveryCopy copy;
    qint64 writtenNs; // when its text was written, for the order of the offers
};

std::optional<FoundCopy> copyAt(const QByteArray &textPath)
{
    struct stat status {};
    if (::lstat(textPath.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const std::optional<QByteArray> info = readSmallFile(infoPathOf(textPath));
    // An empty text without a description is what a reserved name leaves when the run ended before
    // the text was written. An empty text with a description still counts as a copy.
    if (!info && status.st_size == 0)
        return std::nullopt;
    // Seconds and nanoseconds join into one number for sorting: 2 s and 5 ns give 2000000005.
    FoundCopy found{RecoveryCopy{}, qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
    RecoveryCopy &copy = found.copy;
    copy.textPath = runtime::decodeFileName(textPath);
    // Without a description the copy is still returned, unsettled and with no original path, so
    // its text is offered all the same.
    if (info) {
        copy.originalPath = runtime::decodeFileName(QByteArray::fromPercentEncoding(valueIn(*info, "file")));
        copy.encoding = valueIn(*info, "encoding");
        copy.endedBy = QString::fromUtf8(valueIn(*info, "ended-by"));
        copy.settled = !valueIn(*info, "settled").isEmpty();
    }
    return found;
}

QStringList copyNames(const QByteArray &folder)
{
    QStringList names;
    DIR *listing = ::opendir(folder.constData());
    // A folder that is missing or cannot be opened gives an empty list, so a start with no kept
    // copies asks nothing.
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        // Latin-1 maps each byte to one character, so the caller's toLatin1() restores the file
        // name exactly, whatever bytes it holds.
        if (name.startsWith(CopyPrefix) && name.endsWith(TextSuffix))
            names.append(QString::fromLatin1(name));
    }
    ::closedir(listing);
    return names;
}

bool openInViewer(state::Context &context, const QString &path)
{
    auto *viewer = context.registry.ensureAs<text::TextViewer>(state::WindowId::TextViewer);
    viewer->loadPlainText(path);
    // Whether the load worked is read from the text box: unless it now names this path, the viewer
    // is not shown and the caller leaves the copy unsettled.
    if (viewer->textBox.fileName() != path)
        return false;
    context.registry.showModeless(state::WindowId::TextViewer);
    return true;
}

QString questionAbout(const RecoveryCopy &copy)
{
    const QString original = copy.originalPath.isEmpty() ? QString() : RecoveredOriginalFormat.arg(copy.originalPath);
    // Both values go into one arg() call, which fills them in a single pass; chained calls would
    // take a "%2" inside a path for a placeholder.
    return RecoveredQuestionFormat.arg(copy.textPath, original);
}

} // namespace

QString recoveryFolder()
{
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    QString base;
    if (state.startsWith('/')) {
        base = runtime::decodeFileName(state);
    } else {
        const QByteArray home = qgetenv("HOME");
        base =
            (home.startsWith('/') ? runtime::decodeFileName(home) : QDir::homePath()) + QStringLiteral("/.local/state");
    }
    // Trailing slashes go first, so "/x/state//" gives "/x/state/veskarin".
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/veskarin");
}

QString writeRecoveryCopy(const QString &text, const QString &originalPath, const text::TextEncoding &encoding,
                          const QString &endedBy)
{
    const QByteArray folder = nativeRecoveryFolder();
    makeFolders(folder);
    const QByteArray textPath = reserveTextFile(folder);
    // The text first: whatever cuts the writing short after it leaves the
    // text, which is offered even without its description.
    text::saveFileSafely(runtime::decodeFileName(textPath), utf8Bytes(text));
    savePrivately(infoPathOf(textPath), describe(originalPath, encoding, endedBy));
    return runtime::decodeFileName(textPath);
}

std::vector<RecoveryCopy> unsettledRecoveryCopies()
{
    const QByteArray folder = nativeRecoveryFolder();
    std::vector<FoundCopy> found;
    for (const QString &name : copyNames(folder)) {
        std::optional<FoundCopy> copy = copyAt(folder + '/' + name.toLatin1());
        if (copy && !copy->copy.settled)
            found.push_back(std::move(*copy));
    }
    std::sort(found.begin(), found.end(), [](const FoundCopy &a, const FoundCopy &b) {
        // Copies with the same write time are ordered by path, descending, so the order does not
        // depend on how the folder lists them.
        return a.writtenNs != b.writtenNs ? a.writtenNs > b.writtenNs : a.copy.textPath > b.copy.textPath;
    });
    std::vector<RecoveryCopy> copies;
    for (FoundCopy &each : found)
        copies.push_back(std::move(each.copy));
    return copies;
}

bool settleRecoveryCopy(const RecoveryCopy &copy, Settlement settlement)
{
    const QByteArray infoPath = infoPathOf(runtime::encodeFileName(copy.textPath));
    // The lines already there are kept and the answer is added after them. A copy that had no
    // description gets one here, just the heading and the answer, so that it too stops being
    // offered.
    QByteArray info = readSmallFile(infoPath).value_or(InfoHeading);
    // A description cut off in mid-line would otherwise swallow the "settled=" that follows, and
    // the copy would be offered again.
    if (!info.isEmpty() && !info.endsWith('\n'))
        info += '\n';
    info += QByteArray("settled=") + (settlement == Settlement::Opened ? "opened" : "declined") + '\n';
    try {
        savePrivately(infoPath, info);
    } catch (const runtime::Error &) {
        return false;
    }
    return true;
}

std::optional<QString> keepUnsavedText(state::Context &context, const QString &endedBy)
{
    auto *viewer = context.registry.existingAs<text::TextViewer>(state::WindowId::TextViewer);
    // A viewer closed a moment ago waits to be deleted: its text was let go.
    if (!viewer || !viewer->isVisible() || context.state.textViewer.editCount <= 1)
        return std::nullopt;
    QString shown;
    try {
        shown = viewer->textBox.textAsSaved();
    } catch (const runtime::Error &) {
        // What could be shown of a file too large for memory is still the user's text.
        shown = viewer->textBox.text();
    }
    return writeRecoveryCopy(shown, viewer->textBox.fileName(), viewer->textBox.encoding(), endedBy);
}

void offerRecoveryCopies(state::Context &context)
{
    // The list is complete before the first question, so settling a copy inside the loop does not
    // disturb it.
    for (const RecoveryCopy &copy : unsettledRecoveryCopies()) {
        const int answer = context.boxes.show(questionAbout(copy), runtime::mb::YesNoCancel);
        if (answer == runtime::mb::Cancel)
            continue;
        // Any answer but Yes and Cancel counts as No. If the mark cannot be written, the result is
        // ignored and the copy is simply offered again at the next start.
        if (answer != runtime::mb::Yes) {
            settleRecoveryCopy(copy, Settlement::Declined);
            continue;
        }
        // A copy that does not open stays unsettled and the next older one is offered. After one
        // opens the loop ends, since another would load into the same viewer; the rest wait for a
        // later start.
        if (openInViewer(context, copy.textPath)) {
            settleRecoveryCopy(copy, Settlement::Opened);
            return;
        }
    }
}

} // namespace app

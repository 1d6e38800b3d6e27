// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recovery.h"

#include "system/error.h"
#include "system/filenames.h"
#include "system/files.h"
#include "system/uitext.h"
#include "text/safesave.h"
#include "text/textviewer.h"
#include "widgets/messagebox.h"

#include <QDateTime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace app {

namespace {

constexpr sys::UiText CannotNameCopyMessage = VESKARIN_UI_TEXT("app::Recovery", "无法建立保存未保存文字的文件");

const QByteArray TextSuffix = ".txt";
const QByteArray InfoHeading = "# 程序结束时未保存的文字,在同名的 .txt 文件里\n";
constexpr mode_t PrivateFileMode = 0600;
// A description is a few lines; anything larger is none of ours.
constexpr off_t LargestInfo = 64 * 1024;

// Writes the bytes over the file through the safe save, which keeps the
// permissions of the file it replaces: that file is made private first.
// Only an ordinary file is written, and nothing is waited on.
void savePrivately(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = sys::openOrdinaryFile(path, O_CREAT | O_WRONLY, PrivateFileMode);
    if (fd < 0)
        throw sys::Error(CannotNameCopyMessage);
    const bool madePrivate = ::fchmod(fd, PrivateFileMode) == 0;
    ::close(fd);
    if (!madePrivate)
        throw sys::Error(CannotNameCopyMessage);
    text::saveFileSafely(sys::decodeFileName(path), bytes);
}

// The text's own bytes where it holds bytes of no encoding; anything else
// UTF-8 cannot hold becomes a replacement character rather than no copy.
QByteArray utf8Bytes(const QString &text)
{
    try {
        return text::encodeText(text, text::TextEncoding{"UTF-8", false, true});
    } catch (const sys::Error &) {
        return text.toUtf8();
    }
}

QByteArray describe(const QString &originalPath, const text::TextEncoding &encoding, const QString &endedBy)
{
    QByteArray info = InfoHeading;
    info += "file=" + state::escapedPath(sys::encodeFileName(originalPath)) + '\n';
    info += "encoding=" + encoding.codec + '\n';
    info += QByteArray("byte-order-mark=") + (encoding.byteOrderMark ? "yes" : "no") + '\n';
    info += "ended-by=" + endedBy.toUtf8() + '\n';
    info += "written=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n';
    return info;
}

using sys::Descriptor;

// The whole of a small regular file, or nothing; never waits on a pipe.
std::optional<QByteArray> readSmallFile(const QByteArray &path)
{
    const Descriptor file(sys::openOrdinaryFile(path, O_RDONLY));
    struct stat status {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > LargestInfo)
        return std::nullopt;
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.fd(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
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

std::optional<FoundCopy> copyAt(const QByteArray &textPath, CopyKind kind)
{
    struct stat status {};
    if (::lstat(textPath.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const std::optional<QByteArray> info = readSmallFile(state::infoPathOf(textPath));
    if (!info && (status.st_size == 0 || kind == CopyKind::BeforeSave))
        return std::nullopt;
    FoundCopy found{RecoveryCopy{}, qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
    RecoveryCopy &copy = found.copy;
    copy.textPath = sys::decodeFileName(textPath);
    copy.kind = kind;
    if (info) {
        copy.originalPath = sys::decodeFileName(QByteArray::fromPercentEncoding(valueIn(*info, "file")));
        copy.encoding = valueIn(*info, "encoding");
        copy.endedBy = QString::fromUtf8(valueIn(*info, "ended-by"));
        copy.settled = !valueIn(*info, "settled").isEmpty();
    }
    return found;
}

std::optional<CopyKind> kindOf(const QByteArray &name)
{
    if (!name.endsWith(TextSuffix))
        return std::nullopt;
    if (name.startsWith(state::UnsavedTextKind))
        return CopyKind::Unsaved;
    if (name.startsWith(state::BeforeSaveKind))
        return CopyKind::BeforeSave;
    return std::nullopt;
}

void findCopiesIn(const QString &folder, std::vector<FoundCopy> &found)
{
    const QByteArray native = sys::encodeFileName(folder);
    DIR *listing = ::opendir(native.constData());
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        const std::optional<CopyKind> kind = kindOf(name);
        if (!kind)
            continue;
        std::optional<FoundCopy> copy = copyAt(native + '/' + name, *kind);
        if (!copy || copy->copy.settled)
            continue;
        copy->copy.inRecoveryFolder = folder == recoveryFolder();
        found.push_back(std::move(*copy));
    }
    ::closedir(listing);
}

bool openInViewer(state::Context &context, const QString &path)
{
    auto *viewer = context.registry.ensureAs<text::TextViewer>(state::WindowId::TextViewer);
    viewer->loadPlainText(path);
    if (viewer->textControl().fileName() != path)
        return false;
    context.registry.showModeless(state::WindowId::TextViewer);
    return true;
}

// Names as the lists show them: a GBK name reads as its Chinese, not as stand-ins.
QString questionAbout(const RecoveryCopy &copy)
{
    const QString kept = sys::displayPath(copy.textPath);
    const QString original = sys::displayPath(copy.originalPath);
    const QString elsewhere =
        copy.inRecoveryFolder ? QString() : KeptElsewhereFormat.arg(sys::displayPath(recoveryFolder()));
    if (copy.kind == CopyKind::BeforeSave)
        return InterruptedSaveQuestionFormat.arg(original, kept, elsewhere);
    const QString originalLine = copy.originalPath.isEmpty() ? QString() : RecoveredOriginalFormat.arg(original);
    return RecoveredQuestionFormat.arg(kept, originalLine + elsewhere);
}

void settleOrSay(state::Context &context, const RecoveryCopy &copy, Settlement settlement)
{
    if (settleRecoveryCopy(copy, settlement))
        return;
    const QByteArray infoPath = state::infoPathOf(sys::encodeFileName(copy.textPath));
    context.boxes.show(AnswerNotRecordedFormat.arg(sys::displayPath(sys::decodeFileName(infoPath))),
                       widgets::mb::OkOnly);
}

} // namespace

QString writeRecoveryCopy(const QString &text, const QString &originalPath, const text::TextEncoding &encoding,
                          const QString &endedBy)
{
    // The text through the safe save: what cuts the writing short leaves the
    // reserved file empty, which is no copy, or the whole text.
    const QByteArray bytes = utf8Bytes(text);
    const QByteArray textPath = state::writeKeptCopy(
        state::UnsavedTextKind, [&](const QByteArray &path) { text::saveFileSafely(sys::decodeFileName(path), bytes); },
        describe(originalPath, encoding, endedBy));
    return sys::decodeFileName(textPath);
}

std::vector<RecoveryCopy> unsettledRecoveryCopies()
{
    std::vector<FoundCopy> found;
    for (const QString &folder : state::keptCopyFolders())
        findCopiesIn(folder, found);
    std::sort(found.begin(), found.end(), [](const FoundCopy &a, const FoundCopy &b) {
        return a.writtenNs != b.writtenNs ? a.writtenNs > b.writtenNs : a.copy.textPath > b.copy.textPath;
    });
    std::vector<RecoveryCopy> copies;
    for (FoundCopy &each : found)
        copies.push_back(std::move(each.copy));
    return copies;
}

bool settleRecoveryCopy(const RecoveryCopy &copy, Settlement settlement)
{
    const QByteArray infoPath = state::infoPathOf(sys::encodeFileName(copy.textPath));
    QByteArray info = readSmallFile(infoPath).value_or(InfoHeading);
    if (!info.isEmpty() && !info.endsWith('\n'))
        info += '\n';
    info += QByteArray("settled=") + (settlement == Settlement::Opened ? "opened" : "declined") + '\n';
    try {
        savePrivately(infoPath, info);
    } catch (const sys::Error &) {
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
        shown = viewer->textControl().textAsSaved();
    } catch (const sys::Error &) {
        // What could be shown of a file too large for memory is still the user's text.
        shown = viewer->textControl().text();
    }
    text::TextControl &textBox = viewer->textControl();
    return writeRecoveryCopy(shown, textBox.fileName(), textBox.encoding(), endedBy);
}

void offerRecoveryCopies(state::Context &context)
{
    for (const RecoveryCopy &copy : unsettledRecoveryCopies()) {
        const int answer = context.boxes.show(questionAbout(copy), widgets::mb::YesNoCancel);
        if (answer == widgets::mb::Cancel)
            continue;
        if (answer != widgets::mb::Yes) {
            settleOrSay(context, copy, Settlement::Declined);
            continue;
        }
        if (openInViewer(context, copy.textPath)) {
            settleOrSay(context, copy, Settlement::Opened);
            return;
        }
    }
}

} // namespace app

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/keptcopies.h"

#include "system/error.h"
#include "system/filenames.h"
#include "system/files.h"
#include "system/uitext.h"

#include <QDateTime>
#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace state {

namespace {

constexpr sys::UiText CannotMakeFolderMessage = VESKARIN_UI_TEXT("state::KeptCopies", "无法建立保存文字的文件夹");
constexpr sys::UiText CannotNameCopyMessage = VESKARIN_UI_TEXT("state::KeptCopies", "无法建立保存文字的文件");
constexpr sys::UiText CannotWriteCopyMessage = VESKARIN_UI_TEXT("state::KeptCopies", "写入保存文字的文件出错");

const QByteArray TextSuffix = ".txt";
const QByteArray InfoSuffix = ".info";
const QString ProgramFolder = QStringLiteral("/veskarin");
constexpr mode_t PrivateFolderMode = 0700;
constexpr mode_t PrivateFileMode = 0600;
// Bounds the names tried for one stem, which stands for one kind, second and process.
constexpr int MostCopiesPerSecond = 1000;

// "/a//" becomes "/a", but a lone "/" stays: the size check keeps the root from becoming an empty
// path.
QString withoutFinalSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default under the home folder.
QString baseFolder(const char *variable, const QString &underHome)
{
    const QByteArray set = qgetenv(variable);
    if (set.startsWith('/'))
        return withoutFinalSlashes(sys::decodeFileName(set));
    const QByteArray home = qgetenv("HOME");
    return withoutFinalSlashes(home.startsWith('/') ? sys::decodeFileName(home) : QDir::homePath()) + underHome;
}

// Each missing folder on the way is made private (0700), as the XDG base
// directories are to be made.
void makePrivateFolders(const QByteArray &folder)
{
    // Searching from index 1 skips the root slash. "/a/b" makes "/a", then, with no slash left,
    // "/a/b" itself, and the loop ends.
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray step = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(step.constData(), PrivateFolderMode) != 0 && errno != EEXIST)
            throw sys::Error(CannotMakeFolderMessage);
        if (slash < 0)
            break;
    }
    // mkdir reports EEXIST for a plain file too, so the end of the path must still prove to be a
    // folder or a link to one.
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw sys::Error(CannotMakeFolderMessage);
}

// An empty private file under a name no earlier copy has.
QByteArray reserveTextFile(const QByteArray &folder, const QByteArray &kind)
{
    const QByteArray stem = folder + '/' + kind +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1() + '-' +
                            QByteArray::number(qint64(::getpid()));
    for (int attempt = 1; attempt <= MostCopiesPerSecond; ++attempt) {
        const QByteArray path = (attempt == 1 ? stem : stem + '-' + QByteArray::number(attempt)) + TextSuffix;
        // O_EXCL tests for the name and takes it in one step, so two writers cannot get the same
        // file. A taken name leads to the next number ("-2", "-3", ...); any other error would
        // meet the next name as well and ends the search.
        const int fd = sys::openOrdinaryFile(path, O_CREAT | O_EXCL | O_WRONLY, PrivateFileMode);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
    }
    throw sys::Error(CannotNameCopyMessage);
}

// Writes the bytes into the new file at the path (O_EXCL, 0600) and makes
// them reach the disk; throws sys::Error.
void writeNewPrivateFile(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = sys::openOrdinaryFile(path, O_CREAT | O_EXCL | O_WRONLY, PrivateFileMode);
    if (fd < 0)
        throw sys::Error(CannotNameCopyMessage);
    const bool complete = sys::writeAllAt(fd, bytes, 0) && ::fdatasync(fd) == 0;
    // close() stands first so that the descriptor is released whether or not the writing
    // succeeded. Its own error counts as a failed write, and the partial file is removed.
    if (::close(fd) != 0 || !complete) {
        ::unlink(path.constData());
        throw sys::Error(CannotWriteCopyMessage);
    }
}

// The new names in the folder reach the disk with the files.
void syncFolder(const QByteArray &folder)
{
    // Best effort: both files are already written, so a folder that cannot be opened or synced
    // does not fail the copy.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Makes one copy in one folder. The text file is reserved first, because its name decides the name
// of the ".info", which is written after writeText has returned. On sys::Error both names are
// removed and the error goes on to writeKeptCopy, which tries the next folder.
QByteArray copyIn(const QByteArray &folder, const QByteArray &kind, const TextWriter &writeText, const QByteArray &info)
{
    makePrivateFolders(folder);
    const QByteArray textPath = reserveTextFile(folder, kind);
    try {
        writeText(textPath);
        writeNewPrivateFile(infoPathOf(textPath), info);
    } catch (const sys::Error &) {
        ::unlink(infoPathOf(textPath).constData());
        ::unlink(textPath.constData());
        throw;
    }
    syncFolder(folder);
    return textPath;
}

} // namespace

QString recoveryFolder()
{
    return baseFolder("XDG_STATE_HOME", QStringLiteral("/.local/state")) + ProgramFolder;
}

QStringList keptCopyFolders()
{
    QStringList folders{recoveryFolder(), baseFolder("XDG_CACHE_HOME", QStringLiteral("/.cache")) + ProgramFolder};
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    if (runtimeFolder.startsWith('/'))
        folders.append(withoutFinalSlashes(sys::decodeFileName(runtimeFolder)) + ProgramFolder);
    // Two variables may name the same folder; the first mention stays, so recoveryFolder() remains
    // at the front.
    folders.removeDuplicates();
    return folders;
}

QByteArray infoPathOf(const QByteArray &textPath)
{
    // Cuts four bytes without looking at them, so the path must end in ".txt": "a.txt" gives
    // "a.info".
    return textPath.left(textPath.size() - TextSuffix.size()) + InfoSuffix;
}

QByteArray escapedPath(const QByteArray &path)
{
    // Decided for the path as a whole: one invalid byte makes all bytes from 0x80 up escapes. "%"
    // is escaped too, or a literal "%41" in a name would come back as "A". A line feed (0x0A)
    // becomes "%0A", padded to two digits.
    const bool readable = path.isValidUtf8();
    QByteArray escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == '%' || (byte >= 0x80 && !readable))
            escaped += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            escaped += c;
    }
    return escaped;
}

QByteArray writeKeptCopy(const QByteArray &kind, const TextWriter &writeText, const QByteArray &info)
{
    QString lastFailure = CannotMakeFolderMessage;
    for (const QString &folder : keptCopyFolders()) {
        try {
            return copyIn(sys::encodeFileName(folder), kind, writeText, info);
        } catch (const sys::Error &error) {
            // The next folder is tried; if none takes the copy, the caller sees the message from
            // the last one.
            lastFailure = error.message();
        }
    }
    throw sys::Error(lastFailure);
}

} // namespace state

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/safesave.h"

#include "system/error.h"
#include "system/filenames.h"
#include "system/files.h"
#include "system/uitext.h"
#include "text/fileattributes.h"
#include "text/saveinplace.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <climits>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace text {

namespace {

constexpr sys::UiText NoFileNameMessage = VESKARIN_UI_TEXT("text::Saving", "没有文件名,无法保存");
constexpr sys::UiText TooManyLinksMessage = VESKARIN_UI_TEXT("text::Saving", "符号链接太多,无法保存");
constexpr sys::UiText NotAFileMessage = VESKARIN_UI_TEXT("text::Saving", "这不是普通文件,无法保存");
constexpr sys::UiText ReadOnlyFileMessage = VESKARIN_UI_TEXT("text::Saving", "文件是只读的,无法保存");
constexpr sys::UiText ReadOnlyFolderMessage = VESKARIN_UI_TEXT("text::Saving", "文件夹不能写入,无法保存");
constexpr sys::UiText ForeignOwnerMessage = VESKARIN_UI_TEXT("text::Saving", "文件属于其他用户,无法保存");
constexpr sys::UiText CannotSaveMessage = VESKARIN_UI_TEXT("text::Saving", "无法保存文件");
constexpr sys::UiText WriteFailedMessage = VESKARIN_UI_TEXT("text::Saving", "写入文件出错,磁盘可能已满,原文件没有改变");
constexpr sys::UiText LinkRefusedMessage = VESKARIN_UI_TEXT("text::Saving", "文件已被换成链接,没有保存");

constexpr int MaxLinkHops = 40;
constexpr mode_t PermissionBits = 07777;

// Paths are handled as the bytes the system knows them by.
using sys::nativeFolderOf;

// The file a chain of symbolic links ends at (which need not exist yet).
QByteArray followLinks(QByteArray path)
{
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (hops == MaxLinkHops)
            throw sys::Error(TooManyLinksMessage);
        QByteArray target(qsizetype(PATH_MAX), Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length <= 0 || length >= target.size())
            throw sys::Error(CannotSaveMessage);
        target.truncate(length);
        path = target.startsWith('/') ? target : nativeFolderOf(path) + '/' + target;
    }
}

std::optional<struct stat> statusOf(const QByteArray &path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) == 0)
        return status;
    if (errno == ENOENT)
        return std::nullopt;
    throw sys::Error(CannotSaveMessage);
}

// The owner's write bit is the read-only attribute, which the superuser
// honours too.
bool writable(const QByteArray &path, const struct stat &status)
{
    return (status.st_mode & S_IWUSR) != 0 && ::access(path.constData(), W_OK) == 0;
}

void checkReplaceable(const QByteArray &target, const struct stat &status)
{
    if (!S_ISREG(status.st_mode))
        throw sys::Error(NotAFileMessage);
    if (!writable(target, status))
        throw sys::Error(ReadOnlyFileMessage);
}

void checkFolder(const QByteArray &folder)
{
    const std::optional<struct stat> status = statusOf(folder);
    if (!status || !S_ISDIR(status->st_mode) || !writable(folder, *status))
        throw sys::Error(ReadOnlyFolderMessage);
}

QByteArray temporaryName(const QByteArray &folder)
{
    return folder + "/.veskarin-save-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

// The new content, in a file beside the target that takes the target's place
// only when it is complete. Where the file system allows, the file has no
// name until then, so that a save cut short leaves nothing behind.
class PendingFile {
public:
    explicit PendingFile(const QByteArray &folder) : folder_(folder)
    {
        fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode);
        for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
            name_ = temporaryName(folder);
            fd_ = ::open(name_.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, NewFileMode);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0) {
            name_.clear();
            throw sys::Error(ReadOnlyFolderMessage);
        }
    }
    ~PendingFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // The new file takes the old one's place, so it takes its owner, group
    // and permissions as well (the owner first: a change of owner clears
    // set-id bits), then its access control list and attributes.
    void takeOverIdentity(const struct stat &old, const FileAttributes &attributes)
    {
        struct stat created {};
        if (::fstat(fd_, &created) != 0)
            throw sys::Error(CannotSaveMessage);
        if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
            ::fchown(fd_, old.st_uid, old.st_gid) != 0)
            throw sys::Error(ForeignOwnerMessage);
        if (::fchmod(fd_, old.st_mode & PermissionBits) != 0)
            throw sys::Error(CannotSaveMessage);
        attributes.giveTo(fd_, old.st_mode & PermissionBits);
    }

    // Every write is checked: on a full disk a short write would otherwise
    // still be committed, in place of the old file.
    void writeAll(QByteArrayView bytes)
    {
        if (!sys::writeAllAt(fd_, bytes, written_))
            throw sys::Error(WriteFailedMessage);
        written_ += off_t(bytes.size());
    }

    // The content reaches the disk before the name does.
    void replace(const QByteArray &target)
    {
        if (::fdatasync(fd_) != 0)
            throw sys::Error(WriteFailedMessage);
        if (name_.isEmpty())
            giveName();
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            throw sys::Error(WriteFailedMessage);
        if (::rename(name_.constData(), target.constData()) != 0)
            throw sys::Error(WriteFailedMessage);
        name_.clear();
    }

private:
    void giveName()
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = temporaryName(folder_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                name_ = name;
                return;
            }
            if (errno != EEXIST)
                break;
        }
        throw sys::Error(WriteFailedMessage);
    }

    static constexpr mode_t NewFileMode = 0666;
    QByteArray folder_;
    QByteArray name_;
    int fd_ = -1;
    // Where the next bytes go: each piece follows the last.
    off_t written_ = 0;
};

bool isSymbolicLink(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

void saveFileSafely(const QString &path, const QByteArray &bytes, Links links)
{
    saveFileSafely(
        path, [&](const ByteSink &sink) { sink(bytes); }, links);
}

void saveFileSafely(const QString &path, const std::function<void(const ByteSink &)> &write, Links links)
{
    if (path.isEmpty())
        throw sys::Error(NoFileNameMessage);
    const QByteArray given = sys::encodeFileName(QFileInfo(path).absoluteFilePath());
    if (links == Links::Refuse && isSymbolicLink(given))
        throw sys::Error(LinkRefusedMessage);
    const QByteArray target = followLinks(given);
    const std::optional<struct stat> old = statusOf(target);
    if (old)
        checkReplaceable(target, *old);
    // Another name of the file would keep the old bytes if a new file took this name.
    if (old && old->st_nlink > 1) {
        saveIntoTheFile(target, *old, write);
        return;
    }
    const QByteArray folder = nativeFolderOf(target);
    checkFolder(folder);

    PendingFile file(folder);
    if (old)
        file.takeOverIdentity(*old, FileAttributes(target, *old));
    write([&](QByteArrayView bytes) { file.writeAll(bytes); });
    file.replace(target);
}

QString fileSavedTo(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QByteArray target = followLinks(sys::encodeFileName(QFileInfo(path).absoluteFilePath()));
    const QByteArray folder = nativeFolderOf(target);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    char resolved[PATH_MAX];
    if (!::realpath(folder.constData(), resolved))
        return sys::decodeFileName(target);
    const QByteArray realFolder(resolved);
    return sys::decodeFileName((realFolder == "/" ? QByteArray() : realFolder) + '/' + name);
}

} // namespace text

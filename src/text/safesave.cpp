#include "text/safesave.h"

#include "runtime/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace text {

namespace {

const QString NoFileNameMessage = QStringLiteral("没有文件名,无法保存");
const QString TooManyLinksMessage = QStringLiteral("符号链接太多,无法保存");
const QString NotAFileMessage = QStringLiteral("这不是普通文件,无法保存");
const QString ReadOnlyFileMessage = QStringLiteral("文件是只读的,无法保存");
const QString ReadOnlyFolderMessage = QStringLiteral("文件夹不能写入,无法保存");
const QString ForeignOwnerMessage = QStringLiteral("文件属于其他用户,无法保存");
const QString CannotSaveMessage = QStringLiteral("无法保存文件");
const QString WriteFailedMessage = QStringLiteral("写入文件出错,磁盘可能已满,原文件没有改变");

constexpr int MaxLinkHops = 40;
constexpr qint64 WriteChunk = qint64(1) << 20;
constexpr mode_t PermissionBits = 07777;

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// The file a chain of symbolic links ends at (which need not exist yet).
QString followLinks(const QString &path)
{
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == MaxLinkHops)
            throw runtime::Error(TooManyLinksMessage);
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status {};
    if (::stat(nativePath(path).constData(), &status) == 0)
        return status;
    if (errno == ENOENT)
        return std::nullopt;
    throw runtime::Error(CannotSaveMessage);
}

// The owner's write bit is the read-only attribute, which the superuser
// honours too.
bool writable(const QString &path, const struct stat &status)
{
    return (status.st_mode & S_IWUSR) != 0 && ::access(nativePath(path).constData(), W_OK) == 0;
}

void checkReplaceable(const QString &target, const struct stat &status)
{
    if (!S_ISREG(status.st_mode))
        throw runtime::Error(NotAFileMessage);
    if (!writable(target, status))
        throw runtime::Error(ReadOnlyFileMessage);
}

void checkFolder(const QString &folder)
{
    const std::optional<struct stat> status = statusOf(folder);
    if (!status || !S_ISDIR(status->st_mode) || !writable(folder, *status))
        throw runtime::Error(ReadOnlyFolderMessage);
}

// The new file takes the old one's place, so it takes its owner, group and
// permissions as well (the owner first: a change of owner clears set-id bits).
void takeOverIdentity(QSaveFile &file, const struct stat &old)
{
    const int fd = file.handle();
    struct stat created {};
    if (fd < 0 || ::fstat(fd, &created) != 0)
        throw runtime::Error(CannotSaveMessage);
    if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        throw runtime::Error(ForeignOwnerMessage);
    if (::fchmod(fd, old.st_mode & PermissionBits) != 0)
        throw runtime::Error(CannotSaveMessage);
}

// Every write is checked for its full size: on a full disk a short write
// would otherwise still be committed, in place of the old file.
void writeAll(QSaveFile &file, const QByteArray &bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 chunk = std::min(WriteChunk, qint64(bytes.size()) - done);
        if (file.write(bytes.constData() + done, chunk) != chunk)
            throw runtime::Error(WriteFailedMessage);
        done += chunk;
    }
}

} // namespace

void saveFileSafely(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        throw runtime::Error(NoFileNameMessage);
    const QString target = followLinks(path);
    const std::optional<struct stat> old = statusOf(target);
    if (old)
        checkReplaceable(target, *old);
    checkFolder(QFileInfo(target).absolutePath());

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw runtime::Error(ReadOnlyFolderMessage);
    try {
        if (old)
            takeOverIdentity(file, *old);
        writeAll(file, bytes);
    } catch (const runtime::Error &) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw runtime::Error(WriteFailedMessage);
}

} // namespace text

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/files.h"

#include "system/error.h"
#include "system/filenames.h"
#include "system/uitext.h"

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

std::int64_t fileLength(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(encodeFileName(path).constData(), &st) != 0)
        throw Error(VESKARIN_UI_TEXT("sys::Files", "文件未找到"));
    return std::int64_t(st.st_size);
}

bool isReadableFile(const QString &path)
{
    struct stat st {};
    const QByteArray native = encodeFileName(path);
    return !path.isEmpty() && ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(native.constData(), R_OK) == 0;
}

bool isDirectory(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(encodeFileName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
} // namespace

bool operator==(const FileIdentity &a, const FileIdentity &b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
}

FileIdentity identityOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(encodeFileName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

namespace {
// What a node that is no ordinary file gives instead of a descriptor.
int refuseNode(const struct stat &status)
{
    errno = S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
    return -1;
}

// The descriptor, opened without waiting, if it is an ordinary file; else
// it is closed. Reads and writes of an ordinary file never wait anyway: the
// descriptor is made ordinary again for the readers and writers that take it.
int ordinaryOrClosed(int fd)
{
    if (fd < 0)
        return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return refuseNode(opened);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
} // namespace

int openForReading(const QString &path)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray native = encodeFileName(path);
    // A device is never opened (opening one may rewind a tape or take a
    // terminal), and a pipe put in the file's place is never waited on: the
    // open does not block, and the descriptor itself must be an ordinary file.
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        return -1;
    if (!S_ISREG(status.st_mode))
        return refuseNode(status);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return ordinaryOrClosed(fd);
}

int openOrdinaryFile(const QByteArray &native, int flags, mode_t createMode)
{
    // What is there already is looked at before it is opened: a device is never opened.
    struct stat status {};
    if (::lstat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISLNK(status.st_mode)) {
            errno = ELOOP;
            return -1;
        }
        return refuseNode(status);
    }
    const int fd = ::open(native.constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, createMode);
    return ordinaryOrClosed(fd);
}

Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool writeAllAt(int fd, QByteArrayView bytes, off_t offset)
{
    constexpr qsizetype Piece = qsizetype(1) << 20;
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype piece = bytes.size() - done < Piece ? bytes.size() - done : Piece;
        const ssize_t written = ::pwrite(fd, bytes.data() + done, size_t(piece), offset + off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        done += qsizetype(written);
    }
    return true;
}

} // namespace sys

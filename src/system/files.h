// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/stat.h>

#include <cstdint>
#include <optional>

namespace sys {

// The length of a file in bytes, 64-bit. Throws Error when the file cannot
// be examined (it vanished, or a folder on the way cannot be entered).
[[nodiscard]] std::int64_t fileLength(const QString &path);

// An ordinary file this process may read: not a folder, not a device or pipe.
[[nodiscard]] bool isReadableFile(const QString &path);

// A folder (or a link to one) that exists.
[[nodiscard]] bool isDirectory(const QString &path);

// What tells a file apart from any other version of it: another file put in
// its place, or any change of its content, changes at least one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};
[[nodiscard]] bool operator==(const FileIdentity &a, const FileIdentity &b);
[[nodiscard]] FileIdentity identityOf(const struct stat &status);
// Nothing when the file cannot be examined (gone, or a folder on the way closed).
[[nodiscard]] std::optional<FileIdentity> identityOf(const QString &path);

// Opens an ordinary file for reading by its name, whatever bytes the name
// holds, without ever waiting: a pipe, device, socket or folder in its place
// is refused. Returns the descriptor (close-on-exec, reads that block as
// usual) or -1 with errno set (EISDIR for a folder, ENXIO for any other node).
[[nodiscard]] int openForReading(const QString &path);

// Opens an ordinary file by the system's bytes of its path, for reading or
// writing as `flags` say (O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_EXCL,
// O_TRUNC as wanted), never through a symbolic link in the last place (ELOOP)
// and never waiting: a pipe, device, socket or folder in its place is refused
// as openForReading refuses it, a pipe with a reader too. The descriptor is
// close-on-exec; its reads and writes block as usual.
[[nodiscard]] int openOrdinaryFile(const QByteArray &native, int flags, mode_t createMode = 0600);

// A descriptor closed when it goes (-1 for none).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int fd() const { return fd_; }

private:
    int fd_;
};

// Writes every byte at the offset of the file (pwrite: the descriptor's own
// position does not move), in pieces of at most 1 MiB, again where a signal
// cut a write short. False when a write fails, errno then saying why (EIO
// for a write that took nothing): a disk that fills half way is a failure.
[[nodiscard]] bool writeAllAt(int fd, QByteArrayView bytes, off_t offset);

} // namespace sys

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stand-ins for the mounted file systems: a mount table of the test's own, and
// folders that do not answer.

#include "system/folderprobe.h"
#include "system/mounttable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing {

// The program's mount table read from a file of the test's own while this
// lives; the kernel's table again afterwards.
class MountTableFile {
public:
    // `roots` are mounted as file systems of `type`, each a line of the
    // kernel's format; one that may hang (a FUSE or network type) is asked
    // before its folders are read.
    explicit MountTableFile(const QStringList &roots, QByteArray type = "ext4");
    ~MountTableFile();
    MountTableFile(const MountTableFile &) = delete;
    MountTableFile &operator=(const MountTableFile &) = delete;

    // A mountinfo line for a mount point given by its bytes (escaped here as the kernel escapes them).
    [[nodiscard]] static QByteArray line(const QByteArray &root, const QByteArray &type = "ext4");
    // The table rewritten and read again, as a change the kernel reports.
    void write(const QByteArray &text);
    void mount(const QStringList &roots);

private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray type_;
};

// A FUSE file system, which the program asks before it reads its folders.
inline const QByteArray MayHangType = "fuse.sshfs";

// Folders whose file system does not answer: the question `probe` asks
// before a folder is read is asked on a thread of the test's own, and blocks,
// for a folder named here or one below it, until release(). Every question is
// counted. While this lives the window waits `waitMs` for an answer.
class StuckFolders {
public:
    explicit StuckFolders(sys::FolderProbe &probe, int waitMs = 100);
    // Releases what is blocked and waits for the workers to be done.
    ~StuckFolders();
    StuckFolders(const StuckFolders &) = delete;
    StuckFolders &operator=(const StuckFolders &) = delete;

    void stick(const QString &folder);
    void release();
    // Questions asked of `folder` itself, and those still unanswered.
    [[nodiscard]] int asked(const QString &folder) const;
    [[nodiscard]] int waiting() const;

private:
    struct Shared;
    sys::FolderProbe &probe_;
    std::shared_ptr<Shared> shared_;
};

} // namespace testing

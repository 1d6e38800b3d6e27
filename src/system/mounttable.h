// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace sys {

// One line of the mount table: where a file system is mounted, and its type.
struct MountEntry {
    QString root;    // as the system names it (decodeFileName)
    QByteArray type; // "ext4", "fuse.sshfs", ...
    friend bool operator==(const MountEntry &, const MountEntry &) = default;
};

// The entries of a table in the kernel's mountinfo format, in its order. The
// escapes the kernel writes into a mount point (\040 for a space, \011, \012,
// \134) are undone; a line not of that format is left out.
[[nodiscard]] std::vector<MountEntry> parseMountInfo(QByteArrayView text);

// Whether the drive list offers the file system: not one of the kernel's own
// (processes, devices, control groups and the like), nor anything mounted
// under /dev, /proc, /sys, /var/run or /var/lock.
[[nodiscard]] bool isUserVolume(const MountEntry &entry);

// Whether a folder of the file system might not answer, so that it is asked
// before it is read (FolderProbe): a network or cluster file system, a
// FUSE one, an automounted folder; never the root file system (were it to
// hang, so would everything else). A local disk answers or fails by itself,
// and is read without asking.
[[nodiscard]] bool mayHang(const MountEntry &entry);

// The volumes the drive list offers: "/" first, then the others once each,
// sorted as the lists sort names.
[[nodiscard]] QStringList driveRoots(const std::vector<MountEntry> &entries);

// Of `roots`, the one that holds the absolute, clean `path`: the longest that
// is the path itself or a folder above it ("/" when none is).
[[nodiscard]] QString volumeHolding(const QString &path, const QStringList &roots);

// The program's mount table. It is read from the kernel's table of this
// process, which names every mount without asking any mounted file system a
// thing, so that a mount that does not answer costs nothing here. The table
// is followed: the kernel marks the open table when a mount comes or goes,
// and the table is read again then. Changed is raised when the volumes the
// drive list offers are no longer the same.
class MountTable : public QObject {
    Q_OBJECT
public:
    static constexpr const char *KernelTable = "/proc/self/mountinfo";

    // The one table of the program, made on first use.
    static MountTable &program();
    // Follows another table (tests point it at a file of their own); it is read at once.
    void setSource(const QString &path);
    [[nodiscard]] const QString &source() const { return source_; }

    [[nodiscard]] const QStringList &driveRoots() const { return driveRoots_; }
    // The mount point holding `path`, of all the mounts (the kernel's own too).
    [[nodiscard]] QString volumeOf(const QString &path) const;
    // Whether the file system mounted last on `root` might not answer; a root
    // the table does not name is taken to be on "/".
    [[nodiscard]] bool mayHang(const QString &root) const;
    // Reads the table again: what a change reported by the kernel does.
    void reread();

signals:
    void changed();

private:
    explicit MountTable(QObject *parent);
    ~MountTable() override;
    void closeSource();

    QString source_;
    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    std::vector<MountEntry> entries_;
    QStringList allRoots_;
    QStringList driveRoots_{QStringLiteral("/")};
};

} // namespace sys

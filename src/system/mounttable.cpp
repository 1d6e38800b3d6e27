// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/mounttable.h"

#include "system/filenames.h"
#include "system/folderreading.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace sys {

namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

QByteArray unescaped(QByteArrayView field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three octal digits stand for one byte, so the first is at most 3.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] <= '3' && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            bytes.append(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(field[i]);
        }
    }
    return bytes;
}

std::vector<QByteArrayView> fieldsOf(QByteArrayView line)
{
    std::vector<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ' ') {
            if (i > start)
                fields.push_back(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// A line: id, parent id, device, root within the file system, mount point,
// options, any optional fields, "-", type, source, options.
std::optional<MountEntry> entryOf(QByteArrayView line)
{
    const std::vector<QByteArrayView> fields = fieldsOf(line);
    constexpr size_t MountPoint = 4;
    constexpr size_t FirstOptional = 6;
    for (size_t i = FirstOptional; i + 1 < fields.size(); ++i) {
        if (fields[i] == "-") {
            const QByteArray root = unescaped(fields[MountPoint]);
            if (!root.startsWith('/'))
                return std::nullopt;
            return MountEntry{decodeFileName(root), fields[i + 1].toByteArray()};
        }
    }
    return std::nullopt;
}

// The kernel's own file systems, and the desktop's document portal and its
// bridge to remote shares: none is a volume a user walks.
constexpr std::array KernelTypes{
    "autofs", "binfmt_misc", "bpf",         "cgroup",          "cgroup2",    "configfs",   "debugfs",
    "devpts", "devtmpfs",    "efivarfs",    "fusectl",         "hugetlbfs",  "mqueue",     "nsfs",
    "proc",   "pstore",      "ramfs",       "rootfs",          "rpc_pipefs", "securityfs", "selinuxfs",
    "sysfs",  "tracefs",     "fuse.portal", "fuse.gvfsd-fuse",
};

// File systems whose answers come from elsewhere (over the network, from a
// cluster, from the host of a virtual machine): they stop answering when
// that does.
constexpr std::array RemoteTypes{"9p",    "afs",   "autofs",    "beegfs", "ceph",   "cifs",  "coda",
                                 "davfs", "gfs2",  "glusterfs", "gpfs",   "lustre", "ncpfs", "nfs",
                                 "nfs4",  "ocfs2", "orangefs",  "pvfs2",  "smb3",   "smbfs", "virtiofs"};

// A FUSE file system answers through a program of its own, which may hang
// (the control file system of FUSE itself is the kernel's).
bool isFuse(const QByteArray &type)
{
    return type == "fuse" || type == "fuseblk" || type.startsWith("fuse.");
}

bool isUnder(const QString &folder, const QString &path)
{
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

QStringList rootsOf(const std::vector<MountEntry> &entries)
{
    QStringList roots;
    for (const MountEntry &entry : entries)
        roots.append(entry.root);
    return roots;
}

// The whole table as the kernel gives it now; nothing when it cannot be read.
std::optional<QByteArray> readWhole(int fd)
{
    if (lseek(fd, 0, SEEK_SET) < 0)
        return std::nullopt;
    QByteArray text;
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return text;
        text.append(chunk, got);
    }
}

} // namespace

std::vector<MountEntry> parseMountInfo(QByteArrayView text)
{
    std::vector<MountEntry> entries;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (std::optional<MountEntry> entry = entryOf(text.sliced(start, end - start)))
            entries.push_back(std::move(*entry));
        start = end + 1;
    }
    return entries;
}

bool isUserVolume(const MountEntry &entry)
{
    for (const char *folder : {"/dev", "/proc", "/sys", "/var/run", "/var/lock"}) {
        if (isUnder(QLatin1String(folder), entry.root))
            return false;
    }
    return std::none_of(KernelTypes.begin(), KernelTypes.end(), [&](const char *type) { return entry.type == type; });
}

bool mayHang(const MountEntry &entry)
{
    if (entry.root == QLatin1String("/"))
        return false;
    return isFuse(entry.type) ||
           std::any_of(RemoteTypes.begin(), RemoteTypes.end(), [&](const char *type) { return entry.type == type; });
}

QStringList driveRoots(const std::vector<MountEntry> &entries)
{
    QStringList others;
    QSet<QString> seen{QStringLiteral("/")};
    for (const MountEntry &entry : entries) {
        if (isUserVolume(entry) && !seen.contains(entry.root)) {
            seen.insert(entry.root);
            others.append(entry.root);
        }
    }
    sortNames(others);
    others.prepend(QStringLiteral("/"));
    return others;
}

QString volumeHolding(const QString &path, const QStringList &roots)
{
    QString holding = QStringLiteral("/");
    for (const QString &root : roots) {
        if (root.size() > holding.size() && isUnder(root, path))
            holding = root;
    }
    return holding;
}

MountTable &MountTable::program()
{
    // Owned by the application, so that its notifier goes before the event loop does.
    static QPointer<MountTable> table;
    if (!table) {
        table = new MountTable(QCoreApplication::instance());
        table->setSource(QString::fromLatin1(KernelTable));
    }
    return *table;
}

MountTable::MountTable(QObject *parent) : QObject(parent) {}

MountTable::~MountTable()
{
    closeSource();
}

void MountTable::closeSource()
{
    delete notifier_;
    notifier_ = nullptr;
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

void MountTable::setSource(const QString &path)
{
    closeSource();
    source_ = path;
    fd_ = open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0) {
        // The kernel marks its table as an exceptional condition on a change.
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Exception, this);
        connect(notifier_, &QSocketNotifier::activated, this, &MountTable::reread);
    }
    reread();
}

QString MountTable::volumeOf(const QString &path) const
{
    return volumeHolding(path, allRoots_);
}

bool MountTable::mayHang(const QString &root) const
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->root == root)
            return sys::mayHang(*entry);
    }
    return false;
}

void MountTable::reread()
{
    std::vector<MountEntry> entries;
    if (fd_ >= 0) {
        const std::optional<QByteArray> text = readWhole(fd_);
        // A table that cannot be read now keeps the volumes it had.
        if (!text)
            return;
        entries = parseMountInfo(*text);
    }
    allRoots_ = rootsOf(entries);
    entries_ = entries;
    QStringList roots = sys::driveRoots(entries);
    if (roots == driveRoots_)
        return;
    driveRoots_ = std::move(roots);
    emit changed();
}

} // namespace sys

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ways a save can fail under the program, made for a test: the file or
// its folder read-only, the disk full (a file size limit on the process, or
// a small file system that the old file fills). The text control's tests
// check what such a save leaves on disk; the viewer's what the user is told.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTest>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <utility>

namespace testing {

enum class SaveFault { ReadOnlyFile, ReadOnlyFolder, FileSizeLimit, SmallFilesystem };

// Every fault, by the name a test row gives it.
inline QList<std::pair<const char *, SaveFault>> saveFaults()
{
    return {{"read-only file", SaveFault::ReadOnlyFile},
            {"read-only folder", SaveFault::ReadOnlyFolder},
            {"file-size limit", SaveFault::FileSizeLimit},
            {"small filesystem", SaveFault::SmallFilesystem}};
}

// A soft limit on the size of any file this process writes, lifted again at
// the end; a write past it then fails with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// A tmpfs of a few hundred kilobytes mounted over a folder for one test.
class SmallFilesystem {
public:
    explicit SmallFilesystem(const QString &where) : where_(QFile::encodeName(where))
    {
        mounted_ =
            ::mount("veskarin-test", where_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
        if (!mounted_)
            reason_ =
                QStringLiteral("cannot mount a small tmpfs here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallFilesystem()
    {
        if (mounted_)
            ::umount2(where_.constData(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] QString reason() const { return reason_; }

private:
    QByteArray where_;
    bool mounted_ = false;
    QString reason_;
};

// The fault, made in a folder of its own: make it, write the file into
// folder() (its bytes: fileBytes()), call fileWritten(), open the file, and
// arm() just before the save. The destructor undoes it all, so that the
// folder can be removed.
class SaveFaultSetting {
public:
    SaveFaultSetting(SaveFault fault, const QString &parent)
        : fault_(fault), folder_(QDir(parent).filePath(QStringLiteral("faulty")))
    {
        QDir().mkdir(folder_);
        if (fault_ == SaveFault::SmallFilesystem)
            small_.emplace(folder_);
    }
    ~SaveFaultSetting()
    {
        limit_.reset();
        ::chmod(QFile::encodeName(folder_).constData(), 0700);
        small_.reset();
    }
    SaveFaultSetting(const SaveFaultSetting &) = delete;
    SaveFaultSetting &operator=(const SaveFaultSetting &) = delete;

    [[nodiscard]] QString folder() const { return folder_; }
    // Why the fault cannot be made on this machine; empty when it can.
    [[nodiscard]] QString unavailable() const { return small_ && !small_->mounted() ? small_->reason() : QString(); }
    // What the file holds before the save: where the disk is to be full, most
    // of the small file system, so that a new file beside it cannot fit.
    [[nodiscard]] QByteArray fileBytes() const
    {
        const QByteArray line = QByteArray("一行文字\n");
        return line.repeated(fault_ == SaveFault::SmallFilesystem ? 12000 : 4000);
    }

    // Before the file is opened: a change of its mode afterwards would be a
    // change by another program, which the save asks about first.
    void fileWritten(const QString &path)
    {
        if (fault_ == SaveFault::ReadOnlyFile)
            ::chmod(QFile::encodeName(path).constData(), 0444);
    }
    // Just before the save; lifted again by disarm() or the destructor.
    void arm()
    {
        if (fault_ == SaveFault::ReadOnlyFolder)
            ::chmod(QFile::encodeName(folder_).constData(), 0555);
        if (fault_ == SaveFault::FileSizeLimit)
            limit_.emplace(16 * 1024);
    }
    void disarm() { limit_.reset(); }

private:
    SaveFault fault_;
    QString folder_;
    std::optional<SmallFilesystem> small_;
    std::optional<FileSizeLimit> limit_;
};

} // namespace testing

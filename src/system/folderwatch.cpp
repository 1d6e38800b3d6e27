// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/folderwatch.h"

#include "system/filenames.h"
#include "system/folderreading.h"

#include <QElapsedTimer>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// What changes the names in a folder, or the folder itself.
constexpr std::uint32_t WatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// In the folder's parent while the folder is gone: its name made again.
constexpr std::uint32_t ParentEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_EXCL_UNLINK;

// The events read at one wake of the event loop; more wake it again.
constexpr int ReadsPerWake = 16;

bool changedRecently(const QString &folder)
{
    struct stat st {};
    if (stat(encodeFileName(folder).constData(), &st) != 0)
        return true;
    // A folder changed within a tick of now may have changed after it was read.
    return modifiedWithinTick(st.st_mtim.tv_sec, time(nullptr));
}

} // namespace

FolderWatch::FolderWatch(QObject *parent, int delayMs) : QObject(parent), baseDelayMs_(delayMs)
{
    delay_.setSingleShot(true);
    delay_.setInterval(delayMs);
    connect(&delay_, &QTimer::timeout, this, &FolderWatch::raiseChanged);
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    }
}

FolderWatch::~FolderWatch()
{
    delete notifier_;
    if (fd_ >= 0)
        close(fd_);
}

void FolderWatch::setFolder(const QString &folder)
{
    unwatchFolder();
    unwatchParent();
    folder_ = folder;
    if (folder.isEmpty() || fd_ < 0)
        return;
    watchFolder();
    if (watch_ >= 0 && changedRecently(folder))
        noteChange();
}

void FolderWatch::watchFolder()
{
    const QByteArray path = encodeFileName(folder_);
    watch_ = inotify_add_watch(fd_, path.constData(), WatchedEvents);
    struct stat st {};
    if (watch_ >= 0 && stat(path.constData(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

void FolderWatch::watchParent()
{
    const QByteArray path = encodeFileName(folder_);
    const qsizetype slash = path.lastIndexOf('/');
    if (parentWatch_ >= 0 || slash < 0 || slash == path.size() - 1)
        return;
    const QByteArray parent = slash == 0 ? QByteArray("/") : path.left(slash);
    parentWatch_ = inotify_add_watch(fd_, parent.constData(), ParentEvents);
}

// A folder made where the watched one was is followed instead; so is one
// that replaced it by a way the watch could not see (its parent moved).
void FolderWatch::followWhatBearsTheName()
{
    struct stat st {};
    if (folder_.isEmpty() || fd_ < 0 || stat(encodeFileName(folder_).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    if (watch_ >= 0 && st.st_dev == device_ && st.st_ino == inode_)
        return;
    unwatchFolder();
    watchFolder();
    if (watch_ >= 0)
        unwatchParent();
}

void FolderWatch::unwatchFolder()
{
    if (watch_ >= 0)
        inotify_rm_watch(fd_, watch_);
    watch_ = -1;
}

void FolderWatch::unwatchParent()
{
    if (parentWatch_ >= 0)
        inotify_rm_watch(fd_, parentWatch_);
    parentWatch_ = -1;
}

void FolderWatch::readEvents()
{
    // Events of a watch removed before are still queued; only the current ones count.
    alignas(inotify_event) char buffer[64 * 1024];
    const QByteArray path = encodeFileName(folder_);
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    bool relevant = false;
    bool gone = false;
    for (int round = 0; round < ReadsPerWake; ++round) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (const char *at = buffer; at < buffer + got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                relevant = true;
            } else if (watch_ >= 0 && event->wd == watch_) {
                relevant = true;
                // The folder has gone from its place: what its name holds
                // now is read by the lists, and followed once it is there.
                if (event->mask & IN_IGNORED)
                    watch_ = -1;
                else if (event->mask & IN_MOVE_SELF)
                    unwatchFolder();
                gone = gone || watch_ < 0;
            } else if (parentWatch_ >= 0 && event->wd == parentWatch_) {
                if (event->mask & IN_IGNORED)
                    parentWatch_ = -1;
                else if (event->len > 0 && name == event->name)
                    relevant = true;
            }
        }
    }
    if (gone)
        watchParent();
    if (relevant)
        noteChange();
}

void FolderWatch::noteChange()
{
    if (raising_)
        changedAgain_ = true;
    else if (!delay_.isActive())
        delay_.start();
}

void FolderWatch::raiseChanged()
{
    followWhatBearsTheName();
    raising_ = true;
    changedAgain_ = false;
    QElapsedTimer took;
    took.start();
    emit changed();
    raising_ = false;
    const qint64 twice = std::min<qint64>(took.elapsed() * 2, MaxDelayMs);
    delay_.setInterval(int(std::max<qint64>(twice, baseDelayMs_)));
    if (changedAgain_) {
        changedAgain_ = false;
        delay_.start();
    }
}

} // namespace sys

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <sys/types.h>

class QSocketNotifier;

namespace sys {

// Follows one folder through the kernel's inotify, so that the lists can show
// what other programs do to it. An entry added, removed or renamed in the
// folder, the folder itself removed or moved, or events lost by the kernel
// raise Changed; a file merely written to raises nothing (the lists show
// names only). Changes are coalesced: the first one after Changed starts the
// delay, and those that come during it are read and dropped, so that a folder
// being filled by another program raises Changed at most once a delay. The
// delay grows to twice what the receivers of the last Changed took (up to
// MaxDelayMs), so that re-reading a huge folder leaves the window most of its
// time. Changed is never raised while it is being raised (a message box shown
// by a receiver runs the event loop): a change seen meanwhile raises it again
// once the receivers are done and the delay has passed.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int DelayMs = 300;
    static constexpr int MaxDelayMs = 1000;

    explicit FolderWatch(QObject *parent = nullptr, int delayMs = DelayMs);
    ~FolderWatch() override;
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // Follows `folder` from now on, instead of the one before ("" follows
    // none); called again with the same folder, it follows what now bears its
    // name. A folder removed or moved away is a change, and so is one made in
    // its place later: the new one is followed from the Changed it raises
    // (what happens to the one moved away is not). A folder changed shortly before (during the read of the lists,
    // perhaps, before it was watched) raises Changed once after the delay. A
    // folder the system will not watch (no permission, its limit of watches
    // reached, a file system without notifications) is not followed, without
    // a word: its lists stay as they were read, until F5 reads them again.
    void setFolder(const QString &folder);
    [[nodiscard]] const QString &folder() const { return folder_; }
    // Whether changes to the folder are being reported; not once the folder has gone.
    [[nodiscard]] bool isWatching() const { return watch_ >= 0; }
    // Whether a change waits for the delay to pass.
    [[nodiscard]] bool isPending() const { return delay_.isActive() || changedAgain_; }

signals:
    void changed();

private:
    void readEvents();
    void noteChange();
    void raiseChanged();
    void watchFolder();
    // While the folder is gone, its parent is watched for its name to come back.
    void watchParent();
    void followWhatBearsTheName();
    void unwatchFolder();
    void unwatchParent();

    int fd_ = -1;
    int watch_ = -1;
    int parentWatch_ = -1;
    QString folder_;
    // The folder watched, as the system tells folders apart.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QSocketNotifier *notifier_ = nullptr;
    QTimer delay_;
    int baseDelayMs_;
    bool raising_ = false;
    bool changedAgain_ = false;
};

} // namespace sys

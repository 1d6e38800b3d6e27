// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/mounts.h"

#include "system/filenames.h"

#include <QFile>
#include <QMap>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace testing {

// The members are built in the order the header declares them, so the temporary directory exists
// before path_ is made from it and goes away with the object.
MountTableFile::MountTableFile(const QStringList &roots, QByteArray type)
    : path_(dir_.filePath(QStringLiteral("mountinfo"))), type_(std::move(type))
{
    // The table is written first, so that the path already names a complete file when the program
    // is pointed at it.
    mount(roots);
    sys::MountTable::program().setSource(path_);
}

MountTableFile::~MountTableFile()
{
    sys::MountTable::program().setSource(QString::fromLatin1(sys::MountTable::KernelTable));
}

QByteArray MountTableFile::line(const QByteArray &root, const QByteArray &type)
{
    QByteArray escaped;
    for (const char c : root) {
        // The byte becomes a backslash and three octal digits: a space (32) gives \040 and a
        // backslash (92) gives \134. Unescaped, a space would end the mount point's field early.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            escaped += '\\' + QByteArray::number(int(static_cast<unsigned char>(c)), 8).rightJustified(3, '0');
        else
            escaped += c;
    }
    return "77 1 0:77 / " + escaped + " rw,relatime shared:7 - " + type + " /dev/sdz1 rw\n";
}

void MountTableFile::write(const QByteArray &text)
{
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    // Closing flushes what QFile still buffers; a reread before it could see an empty or partial
    // table.
    file.close();
    sys::MountTable::program().reread();
}

void MountTableFile::mount(const QStringList &roots)
{
    // The table is replaced, not extended: the root line is written anew, as ext4 whatever type_
    // is, and earlier roots are gone unless given again.
    QByteArray text = line("/");
    for (const QString &root : roots)
        text += line(sys::encodeFileName(root), type_);
    write(text);
}

// Owned jointly by the StuckFolders object, the function given to the probe and each running
// worker, so a detached thread never touches a destroyed mutex.
struct StuckFolders::Shared {
    mutable std::mutex mutex;
    std::condition_variable changed;
    QList<QByteArray> stuck;
    bool released = false;
    QMap<QByteArray, int> asked;
    int inside = 0;

    [[nodiscard]] bool isStuck(const QByteArray &folder) const
    {
        for (const QByteArray &root : stuck) {
            // The added slash keeps the match to whole names: /a/b covers /a/b/c but not /a/bc.
            if (folder == root || folder.startsWith(root + '/'))
                return true;
        }
        return false;
    }
};

namespace {

// A question asked on a thread, blocking for as long as the file system it
// stands for would; one that never answers stands for a file system that hangs.
class ThreadQuestion : public sys::FolderQuestion {
public:
    bool waitFor(std::chrono::milliseconds wait) override
    {
        std::unique_lock lock(mutex_);
        // The predicate covers an answer given before the wait began and wakeups without one;
        // false means that the time ran out.
        return done_.wait_for(lock, wait, [&] { return answered_; });
    }
    void answer()
    {
        {
            const std::lock_guard lock(mutex_);
            answered_ = true;
        }
        done_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool answered_ = false;
};

} // namespace

StuckFolders::StuckFolders(sys::FolderProbe &probe, int waitMs) : probe_(probe), shared_(std::make_shared<Shared>())
{
    probe_.askWith(
        [shared = shared_](const QByteArray &folder) -> std::shared_ptr<sys::FolderQuestion> {
            auto asked = std::make_shared<ThreadQuestion>();
            try {
                // The captures are copies, because the thread is detached and may outlast both
                // this call and the asker's interest in the question.
                std::thread([shared, asked, folder] {
                    {
                        std::unique_lock lock(shared->mutex);
                        ++shared->asked[folder];
                        ++shared->inside;
                        // Waiting gives up the mutex, so other questions can still be counted
                        // while this one blocks.
                        shared->changed.wait(lock, [&] { return shared->released || !shared->isStuck(folder); });
                        --shared->inside;
                        shared->changed.notify_all();
                    }
                    asked->answer();
                }).detach();
            } catch (const std::system_error &) {
                return nullptr;
            }
            return asked;
        },
        waitMs);
}

StuckFolders::~StuckFolders()
{
    // Without the release the blocked workers would stay inside and the wait below would never
    // end.
    release();
    {
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [&] { return shared_->inside == 0; });
    }
    probe_.askWith({}, sys::FolderAnswerWaitMs);
}

void StuckFolders::stick(const QString &folder)
{
    const std::lock_guard lock(shared_->mutex);
    // No notification is needed, since another stuck folder can only block more questions, never
    // free one.
    shared_->stuck.append(sys::encodeFileName(folder));
}

void StuckFolders::release()
{
    {
        const std::lock_guard lock(shared_->mutex);
        // This is never reset, so folders stuck after a release no longer block.
        shared_->released = true;
    }
    shared_->changed.notify_all();
}

int StuckFolders::asked(const QString &folder) const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->asked.value(sys::encodeFileName(folder));
}

int StuckFolders::waiting() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->inside;
}

} // namespace testing

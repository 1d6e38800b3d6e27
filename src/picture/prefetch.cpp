// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/prefetch.h"

#include "runtime/picture.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>

namespace picture {

PaneImage decodeForPane(const QString &path, const Decoding &decoding)
{
    if (!decoding.fitted) {
        QImage image = runtime::loadPicture(path);
        const QSize size = image.size();
        return {std::move(image), size};
    }
    runtime::FittedPicture fitted = runtime::loadPictureWithin(path, decoding.bounds);
    return {std::move(fitted.image), fitted.fullSize};
}

namespace {

struct Request {
    QString path;
    Decoding decoding;
    quint64 generation = 0;
};

struct Result {
    QString path;
    Decoding decoding;
    // The file as it was both before and after the decode; nothing when it
    // changed meanwhile or could not be examined, and the result is not used.
    std::optional<FileIdentity> identity;
    PreparedPicture prepared;
};

Result prepareFile(const Request &request)
{
    Result result{request.path, request.decoding, runtime::identityOf(request.path), {}};
    try {
        result.prepared = {true, decodeForPane(request.path, request.decoding)};
    } catch (const std::exception &) {
        result.prepared = {};
    }
    if (result.identity && runtime::identityOf(request.path) != result.identity)
        result.identity.reset();
    return result;
}

} // namespace

struct PrefetchSlot {
    std::mutex mutex;
    quint64 generation = 0;
    std::optional<Request> waiting;
    std::optional<Request> inWork;
    bool working = false;
    std::optional<Result> done;
    std::condition_variable finished;
};

namespace {

// Runs on a pool thread until no request waits. A result whose request was
// replaced or dropped meanwhile is freed here, before the next one starts.
void work(const std::shared_ptr<PrefetchSlot> &slot)
{
    for (;;) {
        Request request;
        {
            const std::lock_guard lock(slot->mutex);
            if (!slot->waiting) {
                slot->working = false;
                return;
            }
            request = std::move(*slot->waiting);
            slot->waiting.reset();
            slot->inWork = request;
        }
        Result result = prepareFile(request);
        {
            const std::lock_guard lock(slot->mutex);
            if (request.generation == slot->generation)
                slot->done = std::move(result);
            slot->inWork.reset();
        }
        slot->finished.notify_all();
    }
}

// Empties the slot under its lock; what it held is freed by the caller,
// outside the lock.
std::optional<Result> emptied(PrefetchSlot &slot)
{
    ++slot.generation;
    slot.waiting.reset();
    std::optional<Result> old = std::move(slot.done);
    slot.done.reset();
    return old;
}

} // namespace

SlidePrefetch::SlidePrefetch(QObject *parent) : QObject(parent), slot_(std::make_shared<PrefetchSlot>()) {}

SlidePrefetch::~SlidePrefetch()
{
    drop();
}

void SlidePrefetch::prepare(const QString &path, const Decoding &decoding)
{
    std::optional<Result> old;
    bool start = false;
    {
        const std::lock_guard lock(slot_->mutex);
        old = emptied(*slot_);
        slot_->waiting = Request{path, decoding, slot_->generation};
        start = !slot_->working;
        slot_->working = true;
    }
    if (start)
        QThreadPool::globalInstance()->start([slot = slot_] { work(slot); });
}

void SlidePrefetch::drop()
{
    std::optional<Result> old;
    const std::lock_guard lock(slot_->mutex);
    old = emptied(*slot_);
}

bool SlidePrefetch::ready() const
{
    const std::lock_guard lock(slot_->mutex);
    return slot_->done.has_value();
}

std::optional<PreparedPicture> SlidePrefetch::take(const QString &path, const Decoding &decoding)
{
    std::optional<Result> result;
    {
        std::unique_lock lock(slot_->mutex);
        // The worker is on this very file: its head start is never slower
        // than decoding the file again here.
        const auto onThisFile = [&] {
            const std::optional<Request> &current = slot_->inWork;
            return current && current->generation == slot_->generation && current->path == path &&
                   current->decoding == decoding;
        };
        if (!slot_->done && onThisFile())
            slot_->finished.wait(lock, [&] { return slot_->done || !onThisFile(); });
        result = emptied(*slot_);
    }
    if (!result || result->path != path || !(result->decoding == decoding) || !result->identity ||
        runtime::identityOf(path) != result->identity)
        return std::nullopt;
    return std::move(result->prepared);
}

} // namespace picture

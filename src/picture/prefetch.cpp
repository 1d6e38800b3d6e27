// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/prefetch.h"

#include "system/workers.h"

#include <condition_variable>
#include <mutex>

namespace picture {

formats::FittedPicture decodeForPane(const formats::PictureDecoder &decode, const QString &path,
                                     const Decoding &decoding)
{
    return decode(path, decoding.fitted ? decoding.bounds : QSize());
}

widgets::ImageControl::FullPicture wholePictureOf(formats::PictureDecoder decode, QString path,
                                                  std::optional<FileIdentity> opened)
{
    return [decode = std::move(decode), path = std::move(path), opened] {
        formats::FittedPicture whole = decode(path, QSize());
        if (!opened || whole.identity != opened)
            return QImage();
        return std::move(whole.image);
    };
}

void assignDecoded(widgets::ImageControl &picture, const formats::PictureDecoder &decode, const QString &path,
                   const formats::FittedPicture &decoded)
{
    if (!decoded.fullSize.isValid() || decoded.image.size() == decoded.fullSize)
        picture.setPicture(decoded.image);
    else
        picture.setPicture(decoded.image, decoded.fullSize, wholePictureOf(decode, path, decoded.identity));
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

Result prepareFile(const formats::PictureDecoder &decode, const Request &request)
{
    Result result{request.path, request.decoding, sys::identityOf(request.path), {}};
    try {
        result.prepared = {true, decodeForPane(decode, request.path, request.decoding)};
    } catch (const std::exception &) {
        result.prepared = {};
    }
    if (result.identity && sys::identityOf(request.path) != result.identity)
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
void work(const std::shared_ptr<PrefetchSlot> &slot, const formats::PictureDecoder &decode)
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
        Result result = prepareFile(decode, request);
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
// outside the lock. A request waiting for the work under way stops waiting:
// that work is no longer the one it waits for.
std::optional<Result> emptied(PrefetchSlot &slot)
{
    ++slot.generation;
    slot.waiting.reset();
    std::optional<Result> old = std::move(slot.done);
    slot.done.reset();
    slot.finished.notify_all();
    return old;
}

// On a worker: what was prepared for the file when it is still good (a
// preparation under way on it is waited for: its head start is never slower
// than decoding the file again), else the file decoded here.
PreparedPicture collect(PrefetchSlot &slot, const formats::PictureDecoder &decode, const QString &path,
                        const Decoding &decoding)
{
    std::optional<Result> result;
    {
        std::unique_lock lock(slot.mutex);
        const auto onThisFile = [&] {
            const std::optional<Request> &current = slot.inWork;
            return current && current->generation == slot.generation && current->path == path &&
                   current->decoding == decoding;
        };
        if (!slot.done && onThisFile())
            slot.finished.wait(lock, [&] { return slot.done || !onThisFile(); });
        result = emptied(slot);
    }
    if (result && result->path == path && result->decoding == decoding && result->identity &&
        sys::identityOf(path) == result->identity)
        return std::move(result->prepared);
    return prepareFile(decode, {path, decoding, 0}).prepared;
}

} // namespace

SlidePrefetch::SlidePrefetch(formats::PictureDecoder decode, QObject *parent)
    : QObject(parent), decode_(std::move(decode)), slot_(std::make_shared<PrefetchSlot>())
{
}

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
        sys::pictureWorkers().start([slot = slot_, decode = decode_] { work(slot, decode); });
}

void SlidePrefetch::drop()
{
    ++request_;
    requesting_ = false;
    std::optional<Result> old;
    const std::lock_guard lock(slot_->mutex);
    old = emptied(*slot_);
}

bool SlidePrefetch::ready() const
{
    const std::lock_guard lock(slot_->mutex);
    return slot_->done.has_value();
}

void SlidePrefetch::request(const QString &path, const Decoding &decoding, Done done)
{
    const quint64 number = ++request_;
    requesting_ = true;
    sys::runOnWorker(
        this, [slot = slot_, decode = decode_, path, decoding] { return collect(*slot, decode, path, decoding); },
        [this, number, done = std::move(done)](const PreparedPicture &prepared) {
            if (number != request_)
                return;
            requesting_ = false;
            done(prepared);
        });
}

} // namespace picture

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/headstart.h"

#include "system/files.h"
#include "system/workers.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace picture {

struct HeadStartSlot {
    std::mutex mutex;
    std::condition_variable finished;
    // Waiting for a worker; decoding; decoded; taken (or dropped): the
    // picture is no one's any more.
    enum class State { Waiting, Decoding, Decoded, Taken } state = State::Waiting;
    QString path;
    QSize bounds;
    // The file as it was when its decode began.
    std::optional<sys::FileIdentity> opened;
    formats::FittedPicture picture;
    std::exception_ptr failure;
};

namespace {

void decodeAhead(const std::shared_ptr<HeadStartSlot> &slot, const formats::PictureDecoder &decode)
{
    {
        const std::lock_guard lock(slot->mutex);
        if (slot->state != HeadStartSlot::State::Waiting)
            return;
        slot->state = HeadStartSlot::State::Decoding;
    }
    const std::optional<sys::FileIdentity> opened = sys::identityOf(slot->path);
    formats::FittedPicture picture;
    std::exception_ptr failure;
    try {
        picture = decode(slot->path, slot->bounds);
    } catch (...) {
        failure = std::current_exception();
    }
    const std::lock_guard lock(slot->mutex);
    // Dropped meanwhile: the picture goes with this worker's copy.
    if (slot->state != HeadStartSlot::State::Decoding)
        return;
    slot->opened = opened;
    slot->picture = std::move(picture);
    slot->failure = failure;
    slot->state = HeadStartSlot::State::Decoded;
    slot->finished.notify_all();
}

// What the head start decoded for this request, taken out of the slot;
// nothing when it is for another file, other bounds, or a file that changed.
struct Taken {
    formats::FittedPicture picture;
    std::exception_ptr failure;
};

std::optional<Taken> take(HeadStartSlot &slot, const QString &path, const QSize &bounds)
{
    std::unique_lock lock(slot.mutex);
    const HeadStartSlot::State state = std::exchange(slot.state, HeadStartSlot::State::Taken);
    // Not yet begun: the request decodes the file itself, on its own worker.
    // Once taken, every later decode passes here: it costs no look at the file.
    if (state == HeadStartSlot::State::Waiting || state == HeadStartSlot::State::Taken || bounds != slot.bounds)
        return std::nullopt;
    slot.state = state;
    lock.unlock();
    const std::optional<sys::FileIdentity> asked = sys::identityOf(path);
    lock.lock();
    slot.finished.wait(lock, [&] { return slot.state != HeadStartSlot::State::Decoding; });
    if (std::exchange(slot.state, HeadStartSlot::State::Taken) != HeadStartSlot::State::Decoded)
        return std::nullopt;
    Taken taken{std::exchange(slot.picture, {}), std::exchange(slot.failure, {})};
    if (!asked || slot.opened != asked)
        return std::nullopt;
    // A picture decoded while the file changed has no identity: decoded again.
    if (!taken.failure && taken.picture.identity != asked)
        return std::nullopt;
    return taken;
}

} // namespace

PictureHeadStart::PictureHeadStart(formats::PictureDecoder decode, const QString &path, const QSize &bounds)
    : decode_(std::move(decode)), slot_(std::make_shared<HeadStartSlot>())
{
    slot_->path = path;
    slot_->bounds = bounds;
    sys::pictureWorkers().start([slot = slot_, decode = decode_] { decodeAhead(slot, decode); });
}

formats::PictureDecoder PictureHeadStart::decoder() const
{
    return [slot = slot_, decode = decode_](const QString &path, const QSize &bounds) {
        std::optional<Taken> taken = take(*slot, path, bounds);
        if (!taken)
            return decode(path, bounds);
        if (taken->failure)
            std::rethrow_exception(taken->failure);
        return std::move(taken->picture);
    };
}

void PictureHeadStart::drop()
{
    const std::lock_guard lock(slot_->mutex);
    slot_->state = HeadStartSlot::State::Taken;
    slot_->picture = {};
    slot_->failure = {};
}

} // namespace picture

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/picture.h"
#include "system/files.h"
#include "widgets/controls.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace picture {

using sys::FileIdentity;

// How the pane takes a picture: whole, or (fitting on) reduced to fit `bounds`
// pixels when it is larger.
struct Decoding {
    bool fitted = false;
    QSize bounds;
    friend bool operator==(const Decoding &, const Decoding &) = default;
};

// A picture decoded for the pane (reduced when its fullSize is larger, with
// the file's identity as it was decoded), now, on the calling thread (a
// worker). Throws sys::Error as loadPicture does.
[[nodiscard]] formats::FittedPicture decodeForPane(const formats::PictureDecoder &decode, const QString &path,
                                                   const Decoding &decoding);

// Where the whole picture of a reduced one comes from: the same file decoded
// whole, taken only while it is still the version that was opened (its
// identity, `opened`, unchanged); a file changed or replaced since gives
// nothing, so that the pane, its copies and its full-screen view all stay
// with the picture that was opened. Run on a worker.
[[nodiscard]] widgets::ImageControl::FullPicture wholePictureOf(formats::PictureDecoder decode, QString path,
                                                                std::optional<FileIdentity> opened);

// Assigns a decoded picture to the image control: reduced with its whole
// picture to come, or whole.
void assignDecoded(widgets::ImageControl &picture, const formats::PictureDecoder &decode, const QString &path,
                   const formats::FittedPicture &decoded);

// What the worker found out about a file: its picture, or that it is none.
struct PreparedPicture {
    bool isPicture = false;
    formats::FittedPicture picture;
};

struct PrefetchSlot;

// The slideshow's pictures, decoded on the picture workers: the next one
// during the interval (prepare), and the one a step asks for (request),
// which is the prepared one when that was decoded for the same file, as the
// pane now wants it, and the file on disk is still the one that was read,
// and else the file decoded afresh. One preparation at a time is worked on
// and at most one result is kept: a newer request, drop() or the destructor
// make the older work be thrown away as soon as it ends. The workers touch
// nothing but the shared slot, so that they may outlive the window.
class SlidePrefetch : public QObject {
    Q_OBJECT
public:
    explicit SlidePrefetch(formats::PictureDecoder decode, QObject *parent = nullptr);
    ~SlidePrefetch() override;
    SlidePrefetch(const SlidePrefetch &) = delete;
    SlidePrefetch &operator=(const SlidePrefetch &) = delete;

    void prepare(const QString &path, const Decoding &decoding);
    // Drops what was prepared and the request under way, whose `done` is then never called.
    void drop();
    // The worker has finished the last preparation (tests and benchmarks wait for this).
    [[nodiscard]] bool ready() const;
    // The picture of `path` as `decoding` says, handed to `done` on the
    // window's thread; a preparation under way on that file is waited for by
    // the worker, not by the window. The slot is empty afterwards either way.
    using Done = std::function<void(const PreparedPicture &)>;
    void request(const QString &path, const Decoding &decoding, Done done);
    // A request's `done` is still to come.
    [[nodiscard]] bool isRequesting() const { return requesting_; }

private:
    formats::PictureDecoder decode_;
    std::shared_ptr<PrefetchSlot> slot_;
    quint64 request_ = 0;
    bool requesting_ = false;
};

} // namespace picture

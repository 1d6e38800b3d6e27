// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/files.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace picture {

using runtime::FileIdentity;

// How the pane takes a picture: whole, or (fitting on) reduced to fit `bounds`
// pixels when it is larger.
struct Decoding {
    bool fitted = false;
    QSize bounds;
    friend bool operator==(const Decoding &, const Decoding &) = default;
};

// A picture decoded for the pane: `image` is reduced when `fullSize` is larger.
struct PaneImage {
    QImage image;
    QSize fullSize;
};
// Decodes now, on the calling thread. Throws runtime::Error as loadPicture does.
[[nodiscard]] PaneImage decodeForPane(const QString &path, const Decoding &decoding);

// What the worker found out about a file: its picture, or that it is none.
struct PreparedPicture {
    bool isPicture = false;
    PaneImage picture;
};

struct PrefetchSlot;

// The slideshow's next picture, decoded on a worker thread during the
// interval. One request at a time is worked on and at most one result is
// kept: a newer request, drop() or the destructor make the older work be
// thrown away as soon as it ends. The worker touches nothing but the shared
// slot, so that it may outlive the window.
class SlidePrefetch : public QObject {
    Q_OBJECT
public:
    explicit SlidePrefetch(QObject *parent = nullptr);
    ~SlidePrefetch() override;
    SlidePrefetch(const SlidePrefetch &) = delete;
    SlidePrefetch &operator=(const SlidePrefetch &) = delete;

    void prepare(const QString &path, const Decoding &decoding);
    void drop();
    // The worker has finished the last request (tests and benchmarks wait for this).
    [[nodiscard]] bool ready() const;
    // The result for `path` taken as `decoding` says, when the work is done
    // and the file on disk is still the one that was read; nothing otherwise.
    // Work already under way on that file is waited for; work not yet begun
    // is not. The slot is empty afterwards either way.
    [[nodiscard]] std::optional<PreparedPicture> take(const QString &path, const Decoding &decoding);

private:
    std::shared_ptr<PrefetchSlot> slot_;
};

} // namespace picture

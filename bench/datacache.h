// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace bench {

// The benchmark data, generated once into a cache folder and reused by every
// later run: each item is written under a temporary name and renamed when
// complete, so an interrupted run never leaves a half-made item behind.
class DataCache {
public:
    explicit DataCache(const QString &root);

    [[nodiscard]] const QString &root() const { return root_; }

    // A photo-like JPEG (smooth gradients, edges and grain), quality 90, 4:2:0.
    [[nodiscard]] QString jpeg(int width, int height);
    // The same photo in a file of its own: a second picture to open after it.
    [[nodiscard]] QString jpegAgain(int width, int height);
    // The same kind of picture as a PNG.
    [[nodiscard]] QString png(int width, int height);
    // A directory holding `files` empty files with mixed Chinese and ASCII
    // names, created in shuffled order so the directory order is not sorted.
    [[nodiscard]] QString listingDirectory(int files);
    [[nodiscard]] QString emptyDirectory();
    // A directory of small text files, none of them a picture.
    [[nodiscard]] QString nonPictureDirectory(int files);
    // A directory of several links to one JPEG, for slideshow steps.
    [[nodiscard]] QString pictureDirectory(int width, int height);
    // Lines of mixed Chinese and ASCII text, `bytes` long in the encoding
    // given by its name ("UTF-8" or "GB18030").
    [[nodiscard]] QString textFile(std::int64_t bytes, const QString &encoding);
    // The offscreen screen the benchmarks run on: 1920 × 1080 at 96 dpi.
    [[nodiscard]] QString offscreenScreenConfig();

private:
    [[nodiscard]] QString path(const QString &name) const;
    QString root_;
};

// Photo-like pixels, RGB, row after row.
[[nodiscard]] std::vector<std::uint8_t> photoLikePixels(int width, int height);

} // namespace bench

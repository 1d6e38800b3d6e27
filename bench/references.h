// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The bare work each benchmark is compared with, done as directly as the
// libraries allow, on the same data in the same process.
namespace bench::reference {

// Reads the JPEG file and decodes it at full size with libjpeg-turbo
// (tjDecompress2) into 32-bit pixels. With a buffer given, decodes into it
// (grown when needed, so that repeated runs pay no page faults); without,
// into a freshly allocated one, as a viewer showing a new picture does.
// Returns the decoded size in bytes.
std::size_t decodeJpeg(const QString &path, std::vector<unsigned char> *reused);
// The same with libjpeg-turbo's own bound on scans (TJFLAG_LIMITSCANS): true
// when it decoded, false when the library refused the file for its scans.
bool decodeJpegLimitingScans(const QString &path, std::vector<unsigned char> &reused);
// The JPEG's size without decoding it.
void jpegSize(const QString &path, int &width, int &height);

// Reads the PNG file and decodes it with libpng's simplified reader into
// 32-bit pixels, into a buffer reused across runs.
std::size_t decodePng(const QString &path, std::vector<unsigned char> &reused);

// opendir/readdir of the ordinary files' names, then a sort of them.
std::vector<std::string> listSortedNames(const QString &directory);
// One timed listSortedNames, the listing rows' reference: a folder that does
// not hold `files` names is told in `problem`.
[[nodiscard]] double timeSortedListing(const QString &directory, int files, QString &problem);

// The whole file read, then decoded to a QString.
[[nodiscard]] QString readAndDecode(const QString &path, const QString &encoding);

// Writes the bytes to the path with one write and a close; with syncToDisk,
// waits for them to reach the disk before closing.
void writeBytes(const QString &path, const QByteArray &bytes, bool syncToDisk);

[[nodiscard]] QByteArray readWhole(const QString &path);

} // namespace bench::reference

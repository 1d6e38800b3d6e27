// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "references.h"

#include "harness.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <png.h>
#include <stdexcept>
#include <turbojpeg.h>
#include <unistd.h>

namespace bench::reference {

namespace {

// Does the comparison work with direct libjpeg-turbo, libpng and POSIX calls. Most failures go
// through fail(), which throws, so a caller gets either a result or an exception; a refused
// scan-limited decode returns false instead, and a wrong file count is told in a string. Both JPEG
// decoders share decodeJpegInto(), and every decoder reads its file through readWhole(), so
// reading is part of the decoding cost. Reused buffers only grow: the byte count, not the vector's
// size, tells how much belongs to the current picture.
void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Owns the handle, so that it is destroyed even when fail() throws halfway through a decode.
struct Decompressor {
    tjhandle handle = tjInitDecompress();
    ~Decompressor() { tjDestroy(handle); }
};

} // namespace

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    return file.readAll();
}

void jpegSize(const QString &path, int &width, int &height)
{
    const QByteArray jpeg = readWhole(path);
    Decompressor d;
    int subsampling = 0, colorspace = 0;
    // A nonzero result means the header could not be read. The call also fills in subsampling and
    // colorspace, which are not used here.
    if (tjDecompressHeader3(d.handle, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size()), &width, &height, &subsampling, &colorspace))
        fail(QStringLiteral("not a JPEG: ") + path);
}

namespace {

// Decodes at full size with the flags given; false when tjDecompress2 fails.
bool decodeJpegInto(const QString &path, std::vector<unsigned char> *reused, int flags, std::size_t &bytes)
{
    const QByteArray jpeg = readWhole(path);
    const auto *data = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    Decompressor d;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(d.handle, data, size, &width, &height, &subsampling, &colorspace))
        fail(QStringLiteral("not a JPEG: ") + path);
    // Four bytes per pixel, to match TJPF_BGRX below. Widening before the multiplication keeps it
    // out of int: 6000 × 4000 gives 96,000,000 bytes.
    bytes = std::size_t(width) * std::size_t(height) * 4;
    std::unique_ptr<unsigned char[]> fresh;
    unsigned char *target = nullptr;
    if (reused) {
        // Never shrinks, so a small picture after a large one reuses pages already touched.
        if (reused->size() < bytes)
            reused->resize(bytes);
        target = reused->data();
    } else {
        // Left uninitialised: its pages are touched first by the decoder.
        fresh.reset(new unsigned char[bytes]);
        target = fresh.get();
    }
    // A pitch of 0 means rows packed without padding, which is what the size computed above
    // assumes.
    return tjDecompress2(d.handle, data, size, target, width, 0, height, TJPF_BGRX, flags) == 0;
}

} // namespace

std::size_t decodeJpeg(const QString &path, std::vector<unsigned char> *reused)
{
    std::size_t bytes = 0;
    if (!decodeJpegInto(path, reused, 0, bytes))
        fail(QStringLiteral("tjDecompress2 failed on ") + path);
    return bytes;
}

bool decodeJpegLimitingScans(const QString &path, std::vector<unsigned char> &reused)
{
    std::size_t bytes = 0;
    // Only a failing tjDecompress2 gives false; an unreadable file or a bad header still throws.
    return decodeJpegInto(path, &reused, TJFLAG_LIMITSCANS, bytes);
}

std::size_t decodePng(const QString &path, std::vector<unsigned char> &reused)
{
    const QByteArray encoded = readWhole(path);
    png_image image{};
    // libpng checks the version before it reads anything, so it must be set first.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, encoded.constData(), std::size_t(encoded.size())))
        fail(QStringLiteral("not a PNG: ") + path);
    // Must come before PNG_IMAGE_SIZE, which works from the format: with four channels, 2000 ×
    // 2000 pixels need 16,000,000 bytes.
    image.format = PNG_FORMAT_BGRA;
    const std::size_t bytes = PNG_IMAGE_SIZE(image);
    if (reused.size() < bytes)
        reused.resize(bytes);
    // No background colour, packed rows (stride 0) and no colour map. This call releases libpng's
    // reading state whether it succeeds or not, so no png_image_free follows.
    if (!png_image_finish_read(&image, nullptr, reused.data(), 0, nullptr))
        fail(QStringLiteral("png_image_finish_read: ") + QString::fromUtf8(image.message));
    return bytes;
}

std::vector<std::string> listSortedNames(const QString &directory)
{
    DIR *dir = opendir(QFile::encodeName(directory).constData());
    if (!dir)
        fail(QStringLiteral("cannot list ") + directory);
    std::vector<std::string> names;
    while (const dirent *entry = readdir(dir)) {
        // Subfolders, "." and ".." are left out by the entry's type, without a stat for each name.
        if (entry->d_type == DT_REG)
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    // Compares plain bytes, not by locale or number: "B" sorts before "a", and "10" before "9".
    std::sort(names.begin(), names.end());
    return names;
}

double timeSortedListing(const QString &directory, int files, QString &problem)
{
    const double start = now();
    const std::vector<std::string> names = listSortedNames(directory);
    const double seconds = now() - start;
    // Checked after the clock has stopped; problem stays untouched when the count is right.
    if (int(names.size()) != files)
        problem = QStringLiteral("readdir found %1 files").arg(names.size());
    return seconds;
}

QString readAndDecode(const QString &path, const QString &encoding)
{
    const QByteArray bytes = readWhole(path);
    QStringDecoder decoder(encoding.toLatin1().constData());
    QString text = decoder.decode(bytes);
    // Invalid bytes don't stop decode(), so the error state has to be asked for afterwards.
    if (decoder.hasError())
        fail(QStringLiteral("cannot decode ") + path);
    return text;
}

void writeBytes(const QString &path, const QByteArray &bytes, bool syncToDisk)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        fail(QStringLiteral("cannot write ") + path);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than offered, so the loop goes on from where it stopped.
        // Empty input skips the loop and leaves an empty file.
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0) {
            ::close(fd);
            // fail() throws and nothing owns the descriptor, hence the close just before it.
            fail(QStringLiteral("cannot write ") + path);
        }
        done += n;
    }
    if (syncToDisk)
        ::fdatasync(fd);
    ::close(fd);
}

} // namespace bench::reference

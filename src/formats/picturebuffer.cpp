// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/picturebuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sys/mman.h>
#include <thread>

namespace formats {

namespace {

// A decoder writing a fresh 92 MB picture pays some 24 000 page faults, a
// third of a 24 MP JPEG's decode. Huge pages cost more still wherever the
// kernel has first to gather free 2 MiB blocks (a fresh process on a desktop
// whose memory is the page cache's): 100 ms of compaction for that picture,
// measured. Instead a buffer this large has its pages faulted in, in order,
// by a thread of its own that runs ahead of the decoder (it faults 2.3 MB a
// millisecond, the decoder writes about one), so that the decoder never
// waits for the kernel.
constexpr qsizetype PrefaultThreshold = 8 * 1024 * 1024;
constexpr size_t PrefaultStep = 2 * 1024 * 1024;

struct Mapping {
    uchar *address = nullptr;
    size_t length = 0;
    std::atomic<bool> dropped{false};
    std::thread prefaulting;
};

void prefault(Mapping *mapping)
{
    for (size_t at = 0; at < mapping->length && !mapping->dropped.load(std::memory_order_relaxed); at += PrefaultStep) {
        // Faults the pages in as a write would, writing nothing: the decoder
        // may already be writing them. Kernels before 5.14 refuse; the
        // decoder then faults them itself.
        if (madvise(mapping->address + at, std::min(PrefaultStep, mapping->length - at), MADV_POPULATE_WRITE) != 0)
            return;
    }
}

void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    mapping->dropped = true;
    if (mapping->prefaulting.joinable())
        mapping->prefaulting.join();
    munmap(mapping->address, mapping->length);
    delete mapping;
}

QImage heapPicture(const QSize &size, QImage::Format format)
{
    QImage image(size, format);
    // fill() would make RGB32 pixels opaque.
    if (!image.isNull())
        std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    return image;
}

} // namespace

QImage pictureBuffer(const QSize &size, QImage::Format format)
{
    // Qt's JPEG reader reports an uninitialised format for a file whose
    // header it cannot read, which must not reach Qt's format table.
    if (size.isEmpty() || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (depth == 0)
        return QImage();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytes < PrefaultThreshold)
        return heapPicture(size, format);
    // A fresh mapping is zero already.
    void *address = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return heapPicture(size, format);
    auto *mapping = new Mapping;
    mapping->address = static_cast<uchar *>(address);
    mapping->length = size_t(bytes);
    try {
        mapping->prefaulting = std::thread(prefault, mapping);
    } catch (const std::system_error &) {
        // No thread to spare: the decoder faults the pages itself.
    }
    return QImage(mapping->address, size.width(), size.height(), bytesPerLine, format, unmap, mapping);
}

} // namespace formats

/*
 * Loads pictures through QImageReader, whole or reduced to fit given bounds. Each load opens the
 * file, checks the declared size against the limits, and only then allocates the buffer that the
 * reader decodes into.
 */
#include "runtime/picture.h"

#include "runtime/error.h"
#include "runtime/files.h"

#include <QFile>
#include <QImageReader>

#include <sys/mman.h>
#include <unistd.h>

namespace runtime {

namespace {

// Buffers this large are given huge pages: a fresh 100 MB picture otherwise
// pays some 24 000 page faults before the decoder has written a pixel.
constexpr qsizetype HugePageThreshold = 8 * 1024 * 1024;
// Serves both as the alignment and as the spare room that aligning needs.
constexpr size_t HugePage = 2 * 1024 * 1024;

// Keeps what mmap returned; the picture starts at an aligned address inside it, which munmap could
// not use to release the whole.
struct Mapping {
    void *address;
    size_t length;
};

void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->address, mapping->length);
    delete mapping;
}

// An empty picture of the size and format the decoder will produce.
QImage pictureBuffer(const QSize &size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (!size.isValid() || depth == 0)
        return QImage();
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits make 72 bits, stored in 12 bytes.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytes < HugePageThreshold)
        return QImage(size, format);
    const size_t length = size_t(bytes) + HugePage;
    void *address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return QImage(size, format);
    // Rounds up to the next 2 MB boundary, so 0x101000 becomes 0x200000. The added HugePage in
    // length keeps the end inside the mapping.
    auto aligned = reinterpret_cast<uchar *>((reinterpret_cast<quintptr>(address) + HugePage - 1) & ~(HugePage - 1));
    madvise(aligned, size_t(bytes), MADV_HUGEPAGE);
    // The QImage does not own these bytes itself; it calls unmap with the Mapping when its last
    // copy goes.
    return QImage(aligned, size.width(), size.height(), bytesPerLine, format, unmap, new Mapping{address, length});
}

// The file is opened by its own bytes (its name need not be UTF-8); what it
// holds decides the format, not its name.
void openFile(QFile &file, const QString &path)
{
    const int fd = openForReading(path);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // AutoCloseHandle takes effect only if open succeeds, so after a failure the descriptor is
        // closed here.
        if (fd >= 0)
            ::close(fd);
        throw Error(QStringLiteral("文件未找到"));
    }
}

void openChecked(QImageReader &reader)
{
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw Error(QStringLiteral("无效的图片"));
    const QSize declared = reader.size();
    // The product is taken in 64 bits so that large sides cannot overflow it. A format that
    // reports no size passes this check.
    if (declared.isValid() && (declared.width() > MaxPictureSide || declared.height() > MaxPictureSide ||
                               qint64(declared.width()) * declared.height() > MaxPicturePixels))
        throw Error(QStringLiteral("图片太大"));
}

QImage decode(QImageReader &reader, const QSize &outputSize)
{
    QImage image = pictureBuffer(outputSize, reader.imageFormat());
    if (!reader.read(&image) || image.isNull())
        throw Error(QStringLiteral("无效的图片"));
    return image;
}

bool turnsSideways(const QImageReader &reader)
{
    // The 270 degree turn contains this bit too, so every transformation that swaps width and
    // height is caught.
    return reader.transformation() & QImageIOHandler::TransformationRotate90;
}

} // namespace

void configurePictureLimits()
{
    // 4 bytes a pixel plus room for the decoder's own buffers.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 256);
}

QImage loadPicture(const QString &path)
{
    QFile file;
    openFile(file, path);
    QImageReader reader(&file);
    openChecked(reader);
    return decode(reader, reader.size());
}

FittedPicture loadPictureWithin(const QString &path, const QSize &bounds)
{
    QFile file;
    openFile(file, path);
    QImageReader reader(&file);
    openChecked(reader);
    const QSize stored = reader.size();
    const bool sideways = turnsSideways(reader);
    const QSize upright = sideways ? stored.transposed() : stored;
    // Decodes at full size when the size is unknown, no bounds are given, the upright picture
    // already fits, or the format cannot scale while reading.
    if (!stored.isValid() || bounds.isEmpty() ||
        (upright.width() <= bounds.width() && upright.height() <= bounds.height()) ||
        !reader.supportsOption(QImageIOHandler::ScaledSize))
        return {decode(reader, stored), upright};
    // An upright 3000x4000 within 800x800 becomes 600x800. A very thin picture could round to a
    // side of 0, so each side is held to at least 1.
    const QSize fitted = upright.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Scaling comes before the turn, so the reader needs the stored orientation: 800x600 in that
    // example.
    const QSize scaled = sideways ? fitted.transposed() : fitted;
    reader.setScaledSize(scaled);
    return {decode(reader, scaled), upright};
}

} // namespace runtime

#include "runtime/picture.h"

#include "runtime/error.h"

#include <QImageReader>

namespace runtime {

void configurePictureLimits()
{
    // 4 bytes a pixel plus room for the decoder's own buffers.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 256);
}

QImage loadPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw Error(QStringLiteral("无效的图片"));
    const QSize declared = reader.size();
    if (declared.isValid()
        && (declared.width() > MaxPictureSide || declared.height() > MaxPictureSide
            || qint64(declared.width()) * declared.height() > MaxPicturePixels))
        throw Error(QStringLiteral("图片太大"));
    QImage image = reader.read();
    if (image.isNull())
        throw Error(QStringLiteral("无效的图片"));
    return image;
}

} // namespace runtime

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/jxldecode.h"

#include "runtime/picturefit.h"

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <memory>

namespace runtime::jxl {

namespace {

const QString Invalid = QStringLiteral("无效的图片");

struct DecoderDeleter {
    void operator()(JxlDecoder *decoder) const { JxlDecoderDestroy(decoder); }
};
struct RunnerDeleter {
    void operator()(void *runner) const { JxlThreadParallelRunnerDestroy(runner); }
};

[[noreturn]] void damaged()
{
    throw PictureError(PictureFault::Damaged, Invalid);
}

void check(JxlDecoderStatus status)
{
    if (status != JXL_DEC_SUCCESS)
        damaged();
}

// The size the picture has once turned upright: orientations 5 to 8 turn it
// a quarter.
QSize uprightSize(const JxlBasicInfo &info)
{
    const QSize stored(int(info.xsize), int(info.ysize));
    return info.orientation >= JXL_ORIENT_TRANSPOSE ? stored.transposed() : stored;
}

// The decoder's pool of threads, one for each thread that decodes (the
// window's, the slideshow's), kept from picture to picture: starting a pool
// costs a small picture's decode time again.
void *threadPool()
{
    thread_local const std::unique_ptr<void, RunnerDeleter> runner(
        JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
    return runner.get();
}

QImage decodeFirstFrame(QByteArrayView file, jpeg::PictureBuffer buffer)
{
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    void *runner = threadPool();
    if (!decoder || !runner)
        damaged();
    check(JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner));
    check(JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE));
    check(JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t *>(file.data()), size_t(file.size())));
    JxlDecoderCloseInput(decoder.get());

    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    JxlBasicInfo info{};
    QImage image;
    while (true) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            check(JxlDecoderGetBasicInfo(decoder.get(), &info));
            const QSize size = uprightSize(info);
            if (size.isEmpty())
                damaged();
            refuseOversized(size);
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            image = buffer(uprightSize(info), info.alpha_bits > 0 ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
            size_t needed = 0;
            check(JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed));
            if (image.isNull() || needed != size_t(image.sizeInBytes()) ||
                image.bytesPerLine() != qsizetype(image.width()) * 4)
                damaged();
            check(JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), needed));
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame of an animation is the picture shown.
            return image;
        default:
            // An error, or the input ending before the first frame is whole.
            damaged();
        }
    }
}

} // namespace

bool hasSignature(QByteArrayView head)
{
    const JxlSignature kind = JxlSignatureCheck(reinterpret_cast<const uint8_t *>(head.data()), size_t(head.size()));
    return kind == JXL_SIG_CODESTREAM || kind == JXL_SIG_CONTAINER;
}

FittedPicture decode(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    return decodeGuarded([&] { return fitDecoded(decodeFirstFrame(file, buffer), bounds); });
}

} // namespace runtime::jxl

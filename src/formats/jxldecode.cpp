// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/jxldecode.h"

#include "formats/picturefit.h"
#include "formats/sharedlibrary.h"
#include "system/uitext.h"

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <memory>
#include <mutex>
#include <optional>

namespace formats::jxl {

namespace {

constexpr sys::UiText NotLoaded = VESKARIN_UI_TEXT("formats::Picture", "无法载入JPEG XL解码库");

// libjxl's functions, looked up when the first JPEG XL file is decoded: the
// library costs the start a few milliseconds of loading and setting up
// otherwise. The thread pool lives in a library of its own.
#define VESKARIN_JXL_DECODER_FUNCTIONS(X)                                                                              \
    X(JxlDecoderCloseInput)                                                                                            \
    X(JxlDecoderCreate)                                                                                                \
    X(JxlDecoderDestroy)                                                                                               \
    X(JxlDecoderGetBasicInfo)                                                                                          \
    X(JxlDecoderGetFrameHeader)                                                                                        \
    X(JxlDecoderImageOutBufferSize)                                                                                    \
    X(JxlDecoderProcessInput)                                                                                          \
    X(JxlDecoderSetImageOutBuffer)                                                                                     \
    X(JxlDecoderSetCoalescing)                                                                                         \
    X(JxlDecoderSetInput)                                                                                              \
    X(JxlDecoderSetParallelRunner)                                                                                     \
    X(JxlDecoderSubscribeEvents)
#define VESKARIN_JXL_THREAD_FUNCTIONS(X)                                                                               \
    X(JxlThreadParallelRunnerCreate)                                                                                   \
    X(JxlThreadParallelRunnerDefaultNumWorkerThreads)                                                                  \
    X(JxlThreadParallelRunner)

struct JxlLibrary {
#define VESKARIN_JXL_POINTER(name) decltype(&::name) name = nullptr;
    VESKARIN_JXL_DECODER_FUNCTIONS(VESKARIN_JXL_POINTER)
    VESKARIN_JXL_THREAD_FUNCTIONS(VESKARIN_JXL_POINTER)
#undef VESKARIN_JXL_POINTER
};

const JxlLibrary &library()
{
    static const std::optional<JxlLibrary> functions = []() -> std::optional<JxlLibrary> {
        const SharedLibrary decoder(VESKARIN_LIBJXL_SONAME);
        const SharedLibrary threads(VESKARIN_LIBJXL_THREADS_SONAME);
        JxlLibrary found;
        bool complete = true;
#define VESKARIN_JXL_RESOLVE(from, name) complete = from.resolve(#name, found.name) && complete;
#define VESKARIN_JXL_FROM_DECODER(name) VESKARIN_JXL_RESOLVE(decoder, name)
#define VESKARIN_JXL_FROM_THREADS(name) VESKARIN_JXL_RESOLVE(threads, name)
        VESKARIN_JXL_DECODER_FUNCTIONS(VESKARIN_JXL_FROM_DECODER)
        VESKARIN_JXL_THREAD_FUNCTIONS(VESKARIN_JXL_FROM_THREADS)
#undef VESKARIN_JXL_FROM_THREADS
#undef VESKARIN_JXL_FROM_DECODER
#undef VESKARIN_JXL_RESOLVE
        if (!complete)
            return std::nullopt;
        return found;
    }();
    if (!functions)
        throw PictureError(PictureFault::NoPicture, NotLoaded);
    return *functions;
}

struct DecoderDeleter {
    void operator()(JxlDecoder *decoder) const { library().JxlDecoderDestroy(decoder); }
};

[[noreturn]] void damaged()
{
    throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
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

// The most layers the first picture may be composed of, and the most
// pixels their composing may go over: libjxl composes each layer over the
// whole picture, so that a few kilobytes of 1 x 1 layers over a large
// picture keep it busy for minutes.
constexpr int MaxLayers = 100;
constexpr qint64 MaxComposedPixels = 2 * MaxPicturePixels;

// The decoder's pool of threads, one for the whole program and made once: a
// pool for each thread that decodes would keep a thread per core alive for
// each of them. A pool runs one decode at a time; a decode that finds it busy
// runs on its own thread alone.
struct SharedRunner {
    std::mutex inUse;
    void *runner = nullptr;
};

SharedRunner &sharedRunner()
{
    // Never destroyed: a decode may still be running while the program ends.
    static SharedRunner *const shared = [] {
        auto *made = new SharedRunner;
        made->runner = library().JxlThreadParallelRunnerCreate(
            nullptr, library().JxlThreadParallelRunnerDefaultNumWorkerThreads());
        return made;
    }();
    return *shared;
}

void useRunner(JxlDecoder *decoder, void *runner)
{
    if (runner)
        check(library().JxlDecoderSetParallelRunner(decoder, library().JxlThreadParallelRunner, runner));
}

void start(JxlDecoder *decoder, QByteArrayView file, int events)
{
    check(library().JxlDecoderSubscribeEvents(decoder, events));
    check(library().JxlDecoderSetInput(decoder, reinterpret_cast<const uint8_t *>(file.data()), size_t(file.size())));
    library().JxlDecoderCloseInput(decoder);
}

// Reads the headers of the layers the first picture is composed of, without
// composing them, and refuses a file whose composing would cost more than
// the limits allow.
void refuseEndlessLayers(QByteArrayView file, void *runner)
{
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(library().JxlDecoderCreate(nullptr));
    if (!decoder)
        damaged();
    useRunner(decoder.get(), runner);
    check(library().JxlDecoderSetCoalescing(decoder.get(), JXL_FALSE));
    start(decoder.get(), file, JXL_DEC_BASIC_INFO | JXL_DEC_FRAME);
    JxlBasicInfo info{};
    int layers = 0;
    while (true) {
        switch (library().JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO:
            check(library().JxlDecoderGetBasicInfo(decoder.get(), &info));
            break;
        case JXL_DEC_FRAME: {
            JxlFrameHeader header{};
            check(library().JxlDecoderGetFrameHeader(decoder.get(), &header));
            ++layers;
            if (layers > MaxLayers || qint64(layers) * info.xsize * info.ysize > MaxComposedPixels)
                damaged();
            // An animation shows the layers composed so far once one lasts.
            if (header.is_last || (info.have_animation && header.duration > 0))
                return;
            break;
        }
        default:
            // Errors and cut files are the decode's to find.
            return;
        }
    }
}

QImage decodeFirstFrame(QByteArrayView file, jpeg::PictureBuffer buffer)
{
    SharedRunner &shared = sharedRunner();
    const std::unique_lock runnerInUse(shared.inUse, std::try_to_lock);
    void *runner = runnerInUse.owns_lock() ? shared.runner : nullptr;
    refuseEndlessLayers(file, runner);
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(library().JxlDecoderCreate(nullptr));
    if (!decoder)
        damaged();
    useRunner(decoder.get(), runner);
    start(decoder.get(), file, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);

    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    JxlBasicInfo info{};
    QImage image;
    while (true) {
        switch (library().JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            check(library().JxlDecoderGetBasicInfo(decoder.get(), &info));
            const QSize size = uprightSize(info);
            if (size.isEmpty())
                damaged();
            refuseOversized(size);
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            image = buffer(uprightSize(info), info.alpha_bits > 0 ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
            size_t needed = 0;
            check(library().JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed));
            if (image.isNull() || needed != size_t(image.sizeInBytes()) ||
                image.bytesPerLine() != qsizetype(image.width()) * 4)
                damaged();
            check(library().JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), needed));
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
    // A bare codestream, or the container's signature box (ISO/IEC 18181-2),
    // told without loading the library.
    static constexpr char Container[] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, char(0x87), 0x0A};
    return head.startsWith("\xFF\x0A") || head.startsWith(QByteArrayView(Container, sizeof Container));
}

FittedPicture decode(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    return decodeGuarded([&] { return fitDecoded(decodeFirstFrame(file, buffer), bounds); });
}

} // namespace formats::jxl

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/jxldecode.h"

#include "runtime/picturefit.h"
#include "runtime/sharedlibrary.h"

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <memory>
#include <optional>

namespace runtime::jxl {

namespace {

// Decodes the first frame of a JPEG XL file with libjxl, whose functions are found at run time.
// library fills one table of function pointers, and the libjxl calls, those in the deleters
// included, go through it. decodeFirstFrame hands the decoder the whole file and answers its
// events as they come: the basic info gives the size to check, the request for a buffer gets the
// image's memory, and the full image ends the loop. decode runs this under decodeGuarded and
// passes the result to fitDecoded.
const QString Invalid = QStringLiteral("无效的图片");
const QString NotLoaded = QStringLiteral("无法载入JPEG XL解码库");

// libjxl's functions, looked up when the first JPEG XL file is decoded: the
// library costs the start a few milliseconds of loading and setting up
// otherwise. The thread pool lives in a library of its own.
#define VESKARIN_JXL_DECODER_FUNCTIONS(X)                                                                              \
    X(JxlDecoderCloseInput)                                                                                            \
    X(JxlDecoderCreate)                                                                                                \
    X(JxlDecoderDestroy)                                                                                               \
    X(JxlDecoderGetBasicInfo)                                                                                          \
    X(JxlDecoderImageOutBufferSize)                                                                                    \
    X(JxlDecoderProcessInput)                                                                                          \
    X(JxlDecoderSetImageOutBuffer)                                                                                     \
    X(JxlDecoderSetInput)                                                                                              \
    X(JxlDecoderSetParallelRunner)                                                                                     \
    X(JxlDecoderSubscribeEvents)
#define VESKARIN_JXL_THREAD_FUNCTIONS(X)                                                                               \
    X(JxlThreadParallelRunnerCreate)                                                                                   \
    X(JxlThreadParallelRunnerDefaultNumWorkerThreads)                                                                  \
    X(JxlThreadParallelRunnerDestroy)                                                                                  \
    X(JxlThreadParallelRunner)

// The two lists expand here into one null pointer per function and in library into one lookup per
// function, so a name added to a list gets both. decltype takes the signature from libjxl's header
// without linking to the symbol.
struct JxlLibrary {
#define VESKARIN_JXL_POINTER(name) decltype(&::name) name = nullptr;
    VESKARIN_JXL_DECODER_FUNCTIONS(VESKARIN_JXL_POINTER)
    VESKARIN_JXL_THREAD_FUNCTIONS(VESKARIN_JXL_POINTER)
#undef VESKARIN_JXL_POINTER
};

const JxlLibrary &library()
{
    // Initialised once, even when several threads arrive together. A failed lookup is kept as
    // well: later calls throw without trying again.
    static const std::optional<JxlLibrary> functions = []() -> std::optional<JxlLibrary> {
        // The pointers found are used long after these two objects are gone, so SharedLibrary must
        // leave the library loaded when it is destroyed.
        const SharedLibrary decoder(VESKARIN_LIBJXL_SONAME);
        const SharedLibrary threads(VESKARIN_LIBJXL_THREADS_SONAME);
        JxlLibrary found;
        bool complete = true;
// resolve stands before the &&, so the remaining names are still looked up after one has failed.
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
    // Thrown outside the initialiser: an exception inside it would leave the static unset, and the
    // next call would repeat the lookup.
    if (!functions)
        throw PictureError(PictureFault::NoPicture, NotLoaded);
    return *functions;
}

struct DecoderDeleter {
    // unique_ptr skips this for null, and a decoder that exists was created through library, so
    // the table is already filled here.
    void operator()(JxlDecoder *decoder) const { library().JxlDecoderDestroy(decoder); }
};
struct RunnerDeleter {
    void operator()(void *runner) const { library().JxlThreadParallelRunnerDestroy(runner); }
};

// Being noreturn lets the default branch of decodeFirstFrame's switch end without a break or a
// return.
[[noreturn]] void damaged()
{
    throw PictureError(PictureFault::Damaged, Invalid);
}

// For the calls that simply succeed or fail. JxlDecoderProcessInput answers with events instead
// and must not go through here.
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
    // libjxl applies the orientation to its output by default, so the buffer needs the turned
    // size: 4000 x 3000 stored with orientation 6 becomes 3000 x 4000.
    return info.orientation >= JXL_ORIENT_TRANSPOSE ? stored.transposed() : stored;
}

// The decoder's pool of threads, one for each thread that decodes (the
// window's, the slideshow's), kept from picture to picture: starting a pool
// costs a small picture's decode time again.
void *threadPool()
{
    // Stays owned by this thread's variable and is destroyed when the thread ends; callers only
    // borrow the pointer. If creation fails, the null is kept for the thread too.
    thread_local const std::unique_ptr<void, RunnerDeleter> runner(
        library().JxlThreadParallelRunnerCreate(nullptr, library().JxlThreadParallelRunnerDefaultNumWorkerThreads()));
    return runner.get();
}

QImage decodeFirstFrame(QByteArrayView file, jpeg::PictureBuffer buffer)
{
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(library().JxlDecoderCreate(nullptr));
    void *runner = threadPool();
    if (!decoder || !runner)
        damaged();
    // The runner has to be set before the first JxlDecoderProcessInput.
    check(library().JxlDecoderSetParallelRunner(decoder.get(), library().JxlThreadParallelRunner, runner));
    check(library().JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE));
    // The decoder reads these bytes in place, so the file's memory must stay valid until decoding
    // ends.
    check(library().JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t *>(file.data()),
                                       size_t(file.size())));
    library().JxlDecoderCloseInput(decoder.get());

    // Four 8-bit channels with no row padding, for opaque pictures too: libjxl then fills the
    // fourth with full opacity, as Format_RGBX8888 requires.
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
            // Must stay in this event, which comes before the one that allocates the pixels.
            refuseOversized(size);
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            image = buffer(uprightSize(info), info.alpha_bits > 0 ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
            size_t needed = 0;
            check(library().JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed));
            // The decoder writes rows back to back, so the image must match exactly: 3 x 2 pixels
            // take 24 bytes in rows of 12. Padded rows would shift the picture.
            if (image.isNull() || needed != size_t(image.sizeInBytes()) ||
                image.bytesPerLine() != qsizetype(image.width()) * 4)
                damaged();
            // The decoder keeps this pointer until the full image event, so the image must not be
            // replaced or detached in between.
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
    // The container's signature starts with zero bytes, so its size is given explicitly. A head
    // shorter than 12 bytes cannot match it.
    return head.startsWith("\xFF\x0A") || head.startsWith(QByteArrayView(Container, sizeof Container));
}

// Bounds matter only after the frame has been decoded at full size, so the memory needed follows
// the picture's declared size, not the bounds.
FittedPicture decode(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    return decodeGuarded([&] { return fitDecoded(decodeFirstFrame(file, buffer), bounds); });
}

} // namespace runtime::jxl

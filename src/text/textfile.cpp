// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textfile.h"

#include "system/bytecodec.h"
#include "system/error.h"
#include "system/uitext.h"

#include <cerrno>
#include <unistd.h>

#include <utility>

namespace text {

namespace {

// Reads a regular file through one descriptor and hands its bytes on as decoded text, in pieces.
// TextFile counts the bytes read and notes the end once a read returns nothing; on those two rest
// both its size limit and its check that the file stayed the same. RestOfText takes over a
// TextFile together with bytes already read from it, cuts the stream where lastPieceEnd() allows,
// and holds back a piece that contradicts the encoding until keepStrayBytes() is called.
constexpr sys::UiText CannotOpenMessage = VESKARIN_UI_TEXT("text::TextFile", "无法打开文件");
constexpr sys::UiText CannotReadMessage = VESKARIN_UI_TEXT("text::TextFile", "读取文件出错");
constexpr sys::UiText TooLargeMessage = VESKARIN_UI_TEXT("text::TextFile", "文件太大,无法打开");

// The editor counts characters in int; a gibibyte of any encoding stays well within.
constexpr qint64 LargestFile = qint64(1) << 30;

// What the rest is read in: a few milliseconds of decoding at most, so
// that the window answers between the pieces.
constexpr qsizetype ReadBytes = qsizetype(1) << 18;

} // namespace

TextFile::TextFile(const QString &path) : fd_(sys::openForReading(path))
{
    // The destructor does not run when a constructor throws, so each failing path here closes the
    // descriptor itself.
    if (fd_ < 0 || ::fstat(fd_, &opened_) != 0 || !S_ISREG(opened_.st_mode)) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        throw sys::Error(CannotOpenMessage);
    }
    if (opened_.st_size > LargestFile) {
        ::close(std::exchange(fd_, -1));
        throw sys::Error(TooLargeMessage);
    }
}

TextFile::~TextFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

qsizetype TextFile::readInto(char *data, qsizetype bytes)
{
    qsizetype done = 0;
    // One read may return fewer bytes than asked, so this goes on until the request is filled or a
    // read returns 0. Filling it exactly does not set atEnd_: after all 100 bytes of a file, it
    // takes one more read to see the end.
    while (done < bytes && !atEnd_) {
        const ssize_t got = ::read(fd_, data + done, size_t(bytes - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw sys::Error(CannotReadMessage);
        atEnd_ = got == 0;
        done += got;
    }
    read_ += done;
    return done;
}

QByteArray TextFile::read(qsizetype bytes)
{
    QByteArray out(bytes, Qt::Uninitialized);
    out.truncate(readInto(out.data(), bytes));
    return out;
}

void TextFile::appendRest(QByteArray &bytes)
{
    bytes.reserve(bytes.size() + qsizetype(std::max<qint64>(0, size() - read_)));
    while (!atEnd_) {
        // A file that grows while it is read is read to its end, within the editor's limit.
        if (read_ > LargestFile)
            throw sys::Error(TooLargeMessage);
        const qsizetype before = bytes.size();
        // Once the reserved room is full this still asks for ReadBytes, and that read finds the
        // end or whatever the file has grown by.
        const qsizetype wanted = std::max<qsizetype>(ReadBytes, bytes.capacity() - before);
        bytes.resize(before + wanted);
        bytes.truncate(before + readInto(bytes.data() + before, wanted));
    }
}

std::optional<sys::FileIdentity> TextFile::unchangedIdentity() const
{
    // The byte count must match too: a file opened at 100 bytes that gave 120 gets no identity.
    struct stat now {};
    if (!atEnd_ || ::fstat(fd_, &now) != 0 || !(sys::identityOf(now) == openedAs()) || read_ != opened_.st_size)
        return std::nullopt;
    return openedAs();
}

RestOfText::RestOfText(std::unique_ptr<TextFile> file, QByteArray carried, const TextEncoding &encoding)
    : file_(std::move(file)), buffer_(std::move(carried)), codec_(encoding.codec)
{
}

std::optional<QString> RestOfText::next()
{
    // A held piece goes before new bytes, which keeps the text in file order. Until stray bytes
    // are kept, it is tested and held again at each call.
    std::optional<QByteArray> bytes = held_ ? std::exchange(held_, std::nullopt) : nextPieceBytes();
    if (!bytes)
        return std::nullopt;
    std::optional<QString> text = sys::decodeStrictly(*bytes, codec_);
    if (keepsStrayBytes_)
        return text ? std::move(*text) : sys::decodeWithEscapes(*bytes, codec_);
    if (!text || bytes->contains('\0')) {
        held_ = std::move(*bytes);
        return std::nullopt;
    }
    return text;
}

std::optional<QByteArray> RestOfText::nextPieceBytes()
{
    for (;;) {
        // Bytes after the cut stay in the buffer for the next piece; at the end of the file
        // nothing can follow, so all of them go out.
        const qsizetype end = file_->atEnd() ? buffer_.size() : lastPieceEnd(buffer_, codec_);
        if (end > 0) {
            QByteArray piece = buffer_.first(end);
            buffer_.remove(0, end);
            return piece;
        }
        if (file_->atEnd())
            return std::nullopt;
        buffer_.append(file_->read(ReadBytes));
    }
}

} // namespace text

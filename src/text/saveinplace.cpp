// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/saveinplace.h"

#include "state/keptcopies.h"
#include "system/error.h"
#include "system/filenames.h"
#include "system/files.h"
#include "system/uitext.h"

#include <QDateTime>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace text {

namespace {

constexpr sys::UiText CannotSaveMessage = VESKARIN_UI_TEXT("text::Saving", "无法保存文件");
constexpr sys::UiText CannotKeepOldMessage =
    VESKARIN_UI_TEXT("text::Saving", "无法先把文件原来的内容保存到别处,文件没有改变");
constexpr sys::UiText WriteFailedMessage = VESKARIN_UI_TEXT("text::Saving", "写入文件出错,磁盘可能已满,原文件没有改变");
constexpr sys::UiText RestoreFailedMessage =
    VESKARIN_UI_TEXT("text::Saving", "写入文件出错,原来的内容保存在别处,下次启动时会提示");

const QByteArray BeforeSaveHeading = "# 保存时直接写入的文件原来的内容,在同名的 .txt 文件里\n";
constexpr qsizetype CopyChunk = qsizetype(1) << 20;

using sys::Descriptor;

// Copies `from` whole into `to` from its start, and makes `to` that long and
// on the disk; the number of bytes, or -1.
qint64 copyWhole(int from, int to)
{
    QByteArray buffer(CopyChunk, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), size_t(buffer.size()), off_t(copied));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        if (!sys::writeAllAt(to, QByteArrayView(buffer.constData(), qsizetype(got)), off_t(copied)))
            return -1;
        copied += got;
    }
    if (::ftruncate(to, off_t(copied)) != 0 || ::fdatasync(to) != 0)
        return -1;
    return copied;
}

QByteArray describe(const QByteArray &target)
{
    QByteArray info = BeforeSaveHeading;
    info += "file=" + state::escapedPath(target) + '\n';
    info += "written=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n';
    return info;
}

// The file's old bytes, kept as a before-save copy while the new ones are
// written over them.
class KeptOldBytes {
public:
    KeptOldBytes(int file, const QByteArray &target)
    {
        try {
            path_ = state::writeKeptCopy(
                state::BeforeSaveKind,
                [&](const QByteArray &copyPath) {
                    const Descriptor copy(sys::openOrdinaryFile(copyPath, O_WRONLY));
                    if (copy.fd() < 0 || copyWhole(file, copy.fd()) < 0)
                        throw sys::Error(CannotKeepOldMessage);
                },
                describe(target));
        } catch (const sys::Error &) {
            throw sys::Error(CannotKeepOldMessage);
        }
    }

    // Puts the old bytes back into the file; on success the copy goes. A
    // copy that cannot be put back stays for the next start to offer.
    void restoreInto(int file)
    {
        const Descriptor copy(sys::openOrdinaryFile(path_, O_RDONLY));
        if (copy.fd() < 0 || copyWhole(copy.fd(), file) < 0)
            throw sys::Error(RestoreFailedMessage);
        discard();
    }

    // The description first: without it the copy is no longer offered.
    void discard()
    {
        ::unlink(state::infoPathOf(path_).constData());
        ::unlink(path_.constData());
    }

private:
    QByteArray path_;
};

} // namespace

void saveIntoTheFile(const QByteArray &target, const struct stat &old,
                     const std::function<void(const ByteSink &)> &write)
{
    const Descriptor file(sys::openOrdinaryFile(target, O_RDWR));
    struct stat opened {};
    if (file.fd() < 0 || ::fstat(file.fd(), &opened) != 0 || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino)
        throw sys::Error(CannotSaveMessage);
    KeptOldBytes kept(file.fd(), target);
    try {
        qint64 written = 0;
        write([&](QByteArrayView bytes) {
            if (!sys::writeAllAt(file.fd(), bytes, off_t(written)))
                throw sys::Error(WriteFailedMessage);
            written += bytes.size();
        });
        if (::ftruncate(file.fd(), off_t(written)) != 0 || ::fdatasync(file.fd()) != 0)
            throw sys::Error(WriteFailedMessage);
    } catch (...) {
        kept.restoreInto(file.fd());
        throw;
    }
    kept.discard();
}

} // namespace text

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/files.h"
#include "text/textcodec.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <memory>
#include <optional>

namespace text {

// An ordinary file opened for reading a text from it, in as many reads as
// it takes. Opened by the name's own bytes, which need not be UTF-8.
class TextFile {
public:
    // Throws sys::Error for what is no ordinary readable file, or one
    // too large for the editor.
    explicit TextFile(const QString &path);
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    [[nodiscard]] sys::FileIdentity openedAs() const { return sys::identityOf(opened_); }
    [[nodiscard]] qint64 size() const { return opened_.st_size; }
    [[nodiscard]] bool atEnd() const { return atEnd_; }
    // Up to `bytes` more bytes, fewer only at the end. Throws sys::Error
    // when the file cannot be read.
    [[nodiscard]] QByteArray read(qsizetype bytes);
    // Everything from here to the end, after what `bytes` holds.
    void appendRest(QByteArray &bytes);
    // The file as it was opened, when every byte of it has been read and it
    // has not changed meanwhile; else nothing.
    [[nodiscard]] std::optional<sys::FileIdentity> unchangedIdentity() const;

private:
    [[nodiscard]] qsizetype readInto(char *data, qsizetype bytes);

    int fd_ = -1;
    struct stat opened_ {};
    qint64 read_ = 0;
    bool atEnd_ = false;
};

// The rest of a large text file after its decided beginning, read and
// decoded a piece at a time in the encoding the beginning showed. A piece
// whose bytes contradict that encoding (bytes it cannot decode, or a zero
// byte, which only the whole file tells from UTF-16) is held back until the
// reader decides: it decides the whole file again, or keeps the piece with
// its undecodable bytes as escapes (keepStrayBytes()), which the same
// encoding writes back byte for byte.
class RestOfText {
public:
    RestOfText(std::unique_ptr<TextFile> file, QByteArray carried, const TextEncoding &encoding);

    // The next piece of text; nothing at the end of the file, or while a
    // contradicting piece waits for the reader's decision.
    [[nodiscard]] std::optional<QString> next();
    [[nodiscard]] bool contradicted() const { return held_.has_value() && !keepsStrayBytes_; }
    // From now on the pieces keep what does not decode as escapes.
    void keepStrayBytes() { keepsStrayBytes_ = true; }
    [[nodiscard]] bool atEnd() const { return file_->atEnd() && buffer_.isEmpty() && !held_; }
    [[nodiscard]] const TextFile &file() const { return *file_; }

private:
    [[nodiscard]] std::optional<QByteArray> nextPieceBytes();

    std::unique_ptr<TextFile> file_;
    QByteArray buffer_;
    QByteArray codec_;
    std::optional<QByteArray> held_;
    bool keepsStrayBytes_ = false;
};

} // namespace text

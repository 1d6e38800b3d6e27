#pragma once

#include <QString>

#include <cstdint>

namespace runtime {

// The length of a file in bytes, 64-bit. Throws Error when the file cannot
// be examined (it vanished, or a folder on the way cannot be entered).
[[nodiscard]] std::int64_t fileLength(const QString &path);

// An ordinary file this process may read: not a folder, not a device or pipe.
[[nodiscard]] bool isReadableFile(const QString &path);

// A folder (or a link to one) that exists.
[[nodiscard]] bool isDirectory(const QString &path);

// Opens a file for reading by its name, whatever bytes the name holds.
// Returns the descriptor (close-on-exec) or -1 with errno set.
[[nodiscard]] int openForReading(const QString &path);

} // namespace runtime

#pragma once

#include <QString>

#include <cstdint>

namespace runtime {

// The length of a file in bytes, 64-bit. Throws Error when the file cannot
// be examined (it vanished, or a folder on the way cannot be entered).
[[nodiscard]] std::int64_t fileLength(const QString &path);

// An ordinary file this process may read: not a folder, not a device or pipe.
[[nodiscard]] bool isReadableFile(const QString &path);

} // namespace runtime

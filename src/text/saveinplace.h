// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/safesave.h"

#include <QByteArray>

#include <sys/stat.h>

#include <functional>

namespace text {

// Writes the new content into the file itself rather than into a new file
// that takes its place, so that a file with several names (hard links) stays
// one file, which every name shows with the new content. Its old bytes are
// first kept as a before-save copy in a folder of state::keptCopyFolders(),
// on the disk before the first new byte is written; a save that fails puts
// them back, and the copy goes once the new content is on the disk. A save
// cut short (the program killed) leaves the copy, which the next start
// offers. Throws sys::Error, the file as it was, when the old bytes
// cannot be kept or the file is no longer the one `old` describes.
void saveIntoTheFile(const QByteArray &target, const struct stat &old,
                     const std::function<void(const ByteSink &)> &write);

} // namespace text

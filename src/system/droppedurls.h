// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QMimeData;
class QUrl;

namespace sys {

// The path a file: URL names on this machine (no host, "localhost" or this
// machine's name), by the bytes its percent-encoding spells, as decodeFileName
// gives them, so that a name that is no UTF-8 names the same file. Nothing for
// any other URL: another scheme or host, a relative path, a NUL in the path.
[[nodiscard]] std::optional<QString> localPathOf(const QUrl &url);

// What a drop names: its first URL.
struct DroppedUrl {
    // The file or folder on this machine; "" when the URL is none.
    QString localPath;
    // For a URL that is no local path: the URL as a message shows it (no
    // password, a long one shortened).
    QString shown;
};

// The first URL a drop carries, read from its own bytes; nothing when it
// carries none (text dragged from another program).
[[nodiscard]] std::optional<DroppedUrl> firstDroppedUrl(const QMimeData &data);

} // namespace sys

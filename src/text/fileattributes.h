// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <memory>
#include <utility>
#include <vector>

namespace text {

// What a file has beside its bytes, owner and mode: its access control list
// and its extended attributes, taken from the file a save replaces and given
// to the new file that takes its place.
class FileAttributes {
public:
    // Those of the file at the path, which `status` describes (links already
    // followed); a file system that keeps none gives none.
    FileAttributes(const QByteArray &path, const struct stat &status);
    ~FileAttributes();
    FileAttributes(const FileAttributes &) = delete;
    FileAttributes &operator=(const FileAttributes &) = delete;

    // Gives them to the new file, after its owner and mode. An attribute the
    // file system or this user may not set is left out; an access control
    // list that cannot be set narrows the group's permission bits to what
    // the list let the group do, so that no one may do more than before.
    // Throws sys::Error only when the new file would let someone do
    // more than the old one did (an inherited list that cannot be replaced).
    void giveTo(int fd, mode_t mode) const;

private:
    void readFrom(int fd, const QByteArray &path);
    [[nodiscard]] mode_t modeWithoutList(mode_t mode) const;

    struct AccessList;
    std::unique_ptr<AccessList> accessList_;
    std::vector<std::pair<QByteArray, QByteArray>> attributes_;
};

} // namespace text

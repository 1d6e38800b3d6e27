// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sys {

class FolderProbe;

// The program-wide directory listing: first() starts a listing of a path with
// wildcards ("/some/dir/*.*") and returns the first ordinary file's bare name;
// next() returns the following one, "" once the listing is exhausted, and
// throws Error when asked again after that or with no listing started. Only
// ordinary files are listed (no directories, no hidden dot-files), in the
// order the file list shows names (sortNames). first() reads the folder once
// and the listing walks what it read: a file added meanwhile comes in the
// next listing, and one removed meanwhile is still named. A folder that does
// not answer (FolderProbe::mayRead) is not read: first() throws Error.
class DirListing {
public:
    QString first(const QString &pathWithPattern, FolderProbe &probe);
    QString next();
    // What next() will give: a name, or "" when the listing will then be
    // exhausted; nothing when next() will fail.
    [[nodiscard]] std::optional<QString> peek() const;

private:
    QString take();

    QStringList names_;
    qsizetype position_ = 0;
    bool exhausted_ = false;
    bool started_ = false;
};

// The single listing every caller shares.
DirListing &programListing();

} // namespace sys

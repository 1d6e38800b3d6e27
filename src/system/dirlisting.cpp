// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/dirlisting.h"

#include "system/error.h"
#include "system/folderprobe.h"
#include "system/folderreading.h"
#include "system/pattern.h"
#include "system/uitext.h"

namespace sys {

// Reads a folder once, filters and sorts its names, and then hands them out one at a time from a
// stored position. A call to first() must come before next(), and it replaces whatever listing was
// under way. The end is reported once as an empty string, after which next() throws until first()
// succeeds again.
QString DirListing::first(const QString &pathWithPattern, FolderProbe &probe)
{
    // Reset before anything below can throw, so that after a failed first() no names of the
    // previous listing are left to continue with.
    started_ = false;
    exhausted_ = false;
    names_.clear();
    position_ = 0;
    const qsizetype slash = pathWithPattern.lastIndexOf(QLatin1Char('/'));
    const QString directory = slash < 0 ? QStringLiteral(".") : pathWithPattern.left(slash + 1);
    const QString pattern = slash < 0 ? pathWithPattern : pathWithPattern.mid(slash + 1);
    const FilePattern wanted(pattern.isEmpty() ? QStringLiteral("*.*") : pattern);
    // Asked as the lists ask it: without the "/" the listing joins names with.
    if (!probe.mayRead(directory.size() > 1 ? directory.chopped(1) : directory))
        throw Error(VESKARIN_UI_TEXT("sys::DirListing", "没有响应"));
    QStringList names = matchingNames(readDirectory(directory, Wanted::Files), wanted);
    names.removeIf([](const QString &name) { return name.startsWith(QLatin1Char('.')); });
    // Sorted once for the whole listing: each later name costs nothing.
    sortNames(names);
    names_ = std::move(names);
    started_ = true;
    return take();
}

QString DirListing::next()
{
    if (!started_ || exhausted_)
        throw Error(VESKARIN_UI_TEXT("sys::DirListing", "无效的过程调用"));
    return take();
}

std::optional<QString> DirListing::peek() const
{
    if (!started_ || exhausted_)
        return std::nullopt;
    return position_ < names_.size() ? names_[position_] : QString();
}

QString DirListing::take()
{
    if (position_ < names_.size())
        return names_[position_++];
    // With two matches the calls give both names, then "", then an error. With no match first()
    // itself returns "" and ends the listing.
    exhausted_ = true;
    names_.clear();
    return QString();
}

DirListing &programListing()
{
    // Callers share one position, so a first() from one of them discards the listing another is
    // still walking.
    static DirListing listing;
    return listing;
}

} // namespace sys

#pragma once

#include "runtime/pattern.h"

#include <QString>

#include <dirent.h>

#include <optional>

namespace runtime {

// The program-wide directory listing: first() starts a listing of a path with
// wildcards ("/some/dir/*.*") and returns the first ordinary file's bare name;
// next() returns the following one, "" once the listing is exhausted, and
// throws Error when asked again after that or with no listing started. Only
// ordinary files are listed (no directories, no hidden dot-files), in the
// order the file system gives them.
class DirListing {
public:
    DirListing() = default;
    DirListing(const DirListing &) = delete;
    DirListing &operator=(const DirListing &) = delete;
    ~DirListing();

    QString first(const QString &pathWithPattern);
    QString next();
    // What next() will give, read from the directory now and kept for it: a
    // name, or "" when the listing will then be exhausted; nothing when next()
    // will fail. next() gives exactly what it would have given without it.
    [[nodiscard]] std::optional<QString> peek();

private:
    void close();
    QString readOne();

    DIR *dir_ = nullptr;
    int dirFd_ = -1;
    FilePattern pattern_;
    std::optional<QString> ahead_;
    bool exhausted_ = false;
    bool started_ = false;
};

// The single listing every caller shares.
DirListing &programListing();

} // namespace runtime

/*
 * Walks one directory at a time with readdir and passes on the regular files whose names fit a
 * pattern. first() opens the directory and reads up to the first match, and next() continues from
 * there. peek() parks one result in ahead_, which next() hands out before it touches the directory
 * again.
 */
#include "runtime/dirlisting.h"

#include "runtime/error.h"
#include "runtime/filenames.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace runtime {

DirListing::~DirListing()
{
    close();
}

void DirListing::close()
{
    if (dir_)
        closedir(dir_);
    // The descriptor belongs to dir_ and closedir has closed it, so the number is just forgotten.
    dir_ = nullptr;
    dirFd_ = -1;
}

QString DirListing::first(const QString &pathWithPattern)
{
    close();
    ahead_.reset();
    started_ = false;
    exhausted_ = false;
    const qsizetype slash = pathWithPattern.lastIndexOf(QLatin1Char('/'));
    const QString directory = slash < 0 ? QStringLiteral(".") : pathWithPattern.left(slash + 1);
    const QString pattern = slash < 0 ? pathWithPattern : pathWithPattern.mid(slash + 1);
    pattern_ = FilePattern(pattern.isEmpty() ? QStringLiteral("*.*") : pattern);
    dir_ = opendir(encodeFileName(directory).constData());
    if (!dir_)
        throw Error(QStringLiteral("无法列出目录"));
    dirFd_ = dirfd(dir_);
    started_ = true;
    return readOne();
}

QString DirListing::next()
{
    if (ahead_) {
        QString name = std::move(*ahead_);
        ahead_.reset();
        return name;
    }
    if (!started_ || exhausted_)
        throw Error(QStringLiteral("无效的过程调用"));
    return readOne();
}

std::optional<QString> DirListing::peek()
{
    if (!ahead_ && started_ && !exhausted_)
        ahead_ = readOne();
    return ahead_;
}

QString DirListing::readOne()
{
    while (dirent *entry = readdir(dir_)) {
        if (entry->d_name[0] == '.')
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            // Flags of 0 make fstatat follow links, so a link to a regular file is listed and a
            // dangling one is skipped.
            struct stat st {};
            regular = fstatat(dirFd_, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        const QString name = decodeFileName(entry->d_name);
        if (pattern_.matches(name))
            return name;
    }
    exhausted_ = true;
    close();
    return QString();
}

DirListing &programListing()
{
    static DirListing listing;
    return listing;
}

} // namespace runtime

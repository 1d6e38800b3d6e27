/*
 * Examines files by path with stat, which follows links, so a link is judged by what it points to.
 */
#include "runtime/files.h"

#include "runtime/error.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

std::int64_t fileLength(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw Error(QStringLiteral("文件未找到"));
    return std::int64_t(st.st_size);
}

bool isReadableFile(const QString &path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // access() checks against the real user and group IDs, not the effective ones.
    return !path.isEmpty() && ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(native.constData(), R_OK) == 0;
}

} // namespace runtime

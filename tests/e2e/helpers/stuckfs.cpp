// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A FUSE file system that shows a folder as it is, read only, except that
// reading a file whose name begins with "stuck" never answers: its listing,
// its size and its opening answer, its content does not, as a network share
// whose server went away after the folder was listed. Every other request is
// answered at once, each on a thread of its own. Run in the foreground
// ("stuckfs <folder> <mount point>"), it is ended by a kill.

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string source;

std::string inSource(const char *path)
{
    return source + path;
}

bool isStuck(const char *path)
{
    const char *name = std::strrchr(path, '/');
    return std::strncmp(name ? name + 1 : path, "stuck", 5) == 0;
}

int getAttributes(const char *path, struct stat *status, fuse_file_info *)
{
    return ::lstat(inSource(path).c_str(), status) == 0 ? 0 : -errno;
}

int readFolder(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    DIR *folder = ::opendir(inSource(path).c_str());
    if (!folder)
        return -errno;
    while (const dirent *entry = ::readdir(folder)) {
        struct stat status {};
        status.st_ino = entry->d_ino;
        status.st_mode = mode_t(entry->d_type) << 12;
        fill(buffer, entry->d_name, &status, 0, fuse_fill_dir_flags(0));
    }
    ::closedir(folder);
    return 0;
}

int openFile(const char *path, fuse_file_info *file)
{
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(inSource(path).c_str(), O_RDONLY);
    if (fd < 0)
        return -errno;
    file->fh = uint64_t(fd);
    // Every read comes here: the kernel keeps nothing of it for later.
    file->direct_io = 1;
    return 0;
}

int readFile(const char *path, char *buffer, size_t size, off_t offset, fuse_file_info *file)
{
    if (isStuck(path)) {
        for (;;)
            ::pause();
    }
    const ssize_t got = ::pread(int(file->fh), buffer, size, offset);
    return got < 0 ? -errno : int(got);
}

int releaseFile(const char *, fuse_file_info *file)
{
    ::close(int(file->fh));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    source = argv[1];
    fuse_operations operations{};
    operations.getattr = getAttributes;
    operations.readdir = readFolder;
    operations.open = openFile;
    operations.read = readFile;
    operations.release = releaseFile;
    char name[] = "stuckfs", foreground[] = "-f", options[] = "-o", readOnly[] = "ro";
    char *arguments[] = {name, foreground, options, readOnly, argv[2], nullptr};
    return fuse_main(5, arguments, &operations, nullptr);
}

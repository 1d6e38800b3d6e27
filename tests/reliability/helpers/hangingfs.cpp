// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A FUSE file system that never answers: every request it is sent blocks for
// good, as a network share whose server has gone does. Run in the foreground
// and single-threaded ("hangingfs -f -s <mount point>"), it is ended by a kill.

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <unistd.h>

namespace {

[[noreturn]] void hangForGood()
{
    for (;;)
        pause();
}

int hangGetattr(const char *, struct stat *, fuse_file_info *)
{
    hangForGood();
}

int hangStatfs(const char *, struct statvfs *)
{
    hangForGood();
}

int hangOpendir(const char *, fuse_file_info *)
{
    hangForGood();
}

int hangReaddir(const char *, void *, fuse_fill_dir_t, off_t, fuse_file_info *, fuse_readdir_flags)
{
    hangForGood();
}

int hangAccess(const char *, int)
{
    hangForGood();
}

} // namespace

int main(int argc, char **argv)
{
    fuse_operations operations{};
    operations.getattr = hangGetattr;
    operations.statfs = hangStatfs;
    operations.opendir = hangOpendir;
    operations.readdir = hangReaddir;
    operations.access = hangAccess;
    return fuse_main(argc, argv, &operations, nullptr);
}

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/fileattributes.h"

#include "system/error.h"
#include "system/files.h"
#include "system/uitext.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace text {

namespace {

constexpr sys::UiText CannotKeepAccessMessage = VESKARIN_UI_TEXT("text::Saving", "无法保持文件的访问权限,没有保存");

// The access control list lives in attributes of its own, carried by libacl.
const QByteArray AccessListAttributes = "system.posix_acl_";

mode_t permissionBits(acl_entry_t entry)
{
    acl_permset_t permissions = nullptr;
    if (::acl_get_permset(entry, &permissions) != 0)
        return 0;
    return (::acl_get_perm(permissions, ACL_READ) == 1 ? 4 : 0) |
           (::acl_get_perm(permissions, ACL_WRITE) == 1 ? 2 : 0) |
           (::acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 1 : 0);
}

// The permissions of the list's entry with the tag, if it has one.
std::optional<mode_t> entryBits(acl_t list, acl_tag_t wanted)
{
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(list, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) == 0 && tag == wanted)
            return permissionBits(entry);
    }
    return std::nullopt;
}

// The group's permission bits of a mode whose file had an access control
// list: what the list's own group entry allows, within its mask.
mode_t groupBitsWithinMask(mode_t mode, mode_t groupEntry, mode_t mask)
{
    return (mode & ~mode_t(S_IRWXG)) | (((groupEntry & mask) & 07) << 3);
}

// The answer of a query of the file's attributes that fills a buffer of the
// size it is asked for: the size first, then the bytes, asked again while
// they grow between the two (ERANGE). Nothing when the query fails.
template <typename Query> std::optional<QByteArray> sizedAnswer(const Query &query)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = query(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray answer(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = query(answer.data(), size_t(size));
        if (got >= 0) {
            answer.truncate(got);
            return answer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The names of the file's extended attributes, each ended by a zero byte.
QByteArray attributeNames(int fd, const QByteArray &path)
{
    const auto list = [&](char *buffer, size_t size) {
        return fd >= 0 ? ::flistxattr(fd, buffer, size) : ::llistxattr(path.constData(), buffer, size);
    };
    return sizedAnswer(list).value_or(QByteArray());
}

std::optional<QByteArray> attributeValue(int fd, const QByteArray &path, const char *name)
{
    const auto get = [&](char *buffer, size_t size) {
        return fd >= 0 ? ::fgetxattr(fd, name, buffer, size) : ::lgetxattr(path.constData(), name, buffer, size);
    };
    return sizedAnswer(get);
}

} // namespace

struct FileAttributes::AccessList {
    acl_t list;
    explicit AccessList(acl_t taken) : list(taken) {}
    ~AccessList() { ::acl_free(list); }
    AccessList(const AccessList &) = delete;
    AccessList &operator=(const AccessList &) = delete;
};

FileAttributes::FileAttributes(const QByteArray &path, const struct stat &status)
{
    // By a descriptor of the very file that was examined where it can be
    // read, so that a file put in its place meanwhile gives nothing of its own.
    const int fd = sys::openOrdinaryFile(path, O_RDONLY);
    struct stat opened {};
    const bool same =
        fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == status.st_dev && opened.st_ino == status.st_ino;
    if (fd < 0 || same)
        readFrom(fd, path);
    if (fd >= 0)
        ::close(fd);
}

FileAttributes::~FileAttributes() = default;

void FileAttributes::readFrom(int fd, const QByteArray &path)
{
    const acl_t list = fd >= 0 ? ::acl_get_fd(fd) : ::acl_get_file(path.constData(), ACL_TYPE_ACCESS);
    if (list)
        accessList_ = std::make_unique<AccessList>(list);
    const QByteArray names = attributeNames(fd, path);
    for (qsizetype start = 0; start < names.size();) {
        const qsizetype end = names.indexOf('\0', start);
        const QByteArray name = names.mid(start, (end < 0 ? names.size() : end) - start);
        start = end < 0 ? names.size() : end + 1;
        if (name.isEmpty() || name.startsWith(AccessListAttributes))
            continue;
        if (std::optional<QByteArray> value = attributeValue(fd, path, name.constData()))
            attributes_.emplace_back(name, std::move(*value));
    }
}

void FileAttributes::giveTo(int fd, mode_t mode) const
{
    for (const auto &[name, value] : attributes_)
        ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0);
    if (accessList_ && ::acl_set_fd(fd, accessList_->list) == 0)
        return;
    const mode_t kept = modeWithoutList(mode);
    if (kept != mode && ::fchmod(fd, kept) != 0)
        throw sys::Error(CannotKeepAccessMessage);
    // A list the new file took from its folder, which the old file had not,
    // must not stay.
    if (::acl_extended_fd(fd) != 1)
        return;
    const acl_t plain = ::acl_from_mode(kept);
    const bool replaced = plain && ::acl_set_fd(fd, plain) == 0;
    if (plain)
        ::acl_free(plain);
    if (!replaced)
        throw sys::Error(CannotKeepAccessMessage);
}

// Without its list, the group may do what the list let it do, no more: the
// mode's group bits are the list's mask.
mode_t FileAttributes::modeWithoutList(mode_t mode) const
{
    mode_t equivalent = 0;
    if (!accessList_ || ::acl_equiv_mode(accessList_->list, &equivalent) != 1)
        return mode;
    const std::optional<mode_t> group = entryBits(accessList_->list, ACL_GROUP_OBJ);
    const std::optional<mode_t> mask = entryBits(accessList_->list, ACL_MASK);
    return group && mask ? groupBitsWithinMask(mode, *group, *mask) : mode;
}

} // namespace text

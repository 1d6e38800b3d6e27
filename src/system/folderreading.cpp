// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/folderreading.h"

#include "system/error.h"
#include "system/filenames.h"
#include "system/uitext.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <vector>

namespace sys {

namespace {

FolderStamp stampOf(const struct stat &st)
{
    return {identityOf(st), st.st_nlink};
}

// A change made while the folder is read may carry the modification time the
// folder already had: only a folder last modified longer than a tick before
// the read began can be told unchanged by its stamp.
bool settledBefore(const FolderStamp &stamp, const timespec &readStart)
{
    return !modifiedWithinTick(stamp.identity.modified.tv_sec, readStart.tv_sec);
}

// A name's sort key is its case-folded name with each UTF-16 unit written as
// one to three bytes (UTF-8's layout applied to the unit itself, surrogates
// included): bytes compare in the units' order, and no key holds a zero byte.
void appendUnitKey(std::string &key, char16_t unit)
{
    if (unit < 0x80) {
        key.push_back(char(unit));
    } else if (unit < 0x800) {
        key.push_back(char(0xC0 | (unit >> 6)));
        key.push_back(char(0x80 | (unit & 0x3F)));
    } else {
        key.push_back(char(0xE0 | (unit >> 12)));
        key.push_back(char(0x80 | ((unit >> 6) & 0x3F)));
        key.push_back(char(0x80 | (unit & 0x3F)));
    }
}

// Kana, CJK punctuation, ideographs and Hangul syllables have no case: they
// fold to themselves, as ASCII digits and punctuation do.
bool foldsToItself(char16_t unit)
{
    return (unit >= 0x3000 && unit <= 0x30FF) || (unit >= 0x3400 && unit <= 0x4DBF) ||
           (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7A3);
}

void appendNameKey(std::string &key, const QString &name)
{
    // ASCII and the scripts without case fold by themselves; any other name
    // goes through the full folding.
    const size_t start = key.size();
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80 && foldsToItself(unit)) {
            appendUnitKey(key, unit);
            continue;
        }
        if (unit >= 0x80) {
            key.resize(start);
            for (const QChar folded : name.toCaseFolded())
                appendUnitKey(key, folded.unicode());
            return;
        }
        key.push_back(char(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit));
    }
}

constexpr std::uint32_t HeadBytes = 16;

struct SortEntry {
    std::uint64_t head[2]; // the key's first bytes, big-endian, zero after its end
    std::uint64_t offset;  // where the key starts in the keys' bytes
    std::uint32_t length;
    std::uint32_t index; // the name's place before sorting
};

SortEntry sortEntry(const std::string &keys, std::uint64_t offset, std::uint32_t length, std::uint32_t index)
{
    SortEntry entry{{0, 0}, offset, length, index};
    for (std::uint32_t i = 0; i < HeadBytes; ++i) {
        const std::uint64_t byte = i < length ? static_cast<unsigned char>(keys[offset + i]) : 0;
        entry.head[i / 8] = entry.head[i / 8] << 8 | byte;
    }
    return entry;
}

} // namespace

QStringList DirectoryEntries::files() const
{
    return matchingNames(*this, FilePattern());
}

DirectoryEntries readDirectory(const QString &path, Wanted wanted)
{
    return readFolder(path, wanted).entries;
}

bool stillStamped(const QString &path, const FolderStamp &stamp)
{
    struct stat now {};
    return stat(encodeFileName(path).constData(), &now) == 0 && stampOf(now) == stamp;
}

FolderRead readFolder(const QString &path, Wanted wanted)
{
    const bool files = wanted != Wanted::Directories;
    const bool directories = wanted != Wanted::Files;
    timespec readStart{};
    clock_gettime(CLOCK_REALTIME, &readStart);
    DIR *dir = opendir(encodeFileName(path).constData());
    if (!dir)
        throw Error(VESKARIN_UI_TEXT("sys::FolderReading", "路径未找到"));
    FolderRead read;
    const int fd = dirfd(dir);
    struct stat folder {};
    if (fstat(fd, &folder) == 0 && settledBefore(stampOf(folder), readStart))
        read.stamp = stampOf(folder);
    DirectoryEntries &entries = read.entries;
    while (dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        if (!files && type == DT_REG)
            continue;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st {};
            if (fstatat(fd, name, &st, 0) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG && files) {
            entries.fileNames.append(name, strlen(name) + 1);
            ++entries.fileCount;
        } else if (type == DT_DIR && name[0] != '.' && directories) {
            entries.directories.append(decodeFileName(name));
        }
    }
    closedir(dir);
    return read;
}

QStringList matchingNames(const DirectoryEntries &entries, const FilePattern &pattern)
{
    QStringList names;
    names.reserve(entries.fileCount);
    const char *at = entries.fileNames.data();
    for (qsizetype i = 0; i < entries.fileCount; ++i) {
        const size_t length = strlen(at);
        QString name = decodeFileName(QByteArrayView(at, qsizetype(length)));
        if (pattern.matches(name))
            names.append(std::move(name));
        at += length + 1;
    }
    return names;
}

void sortNames(QStringList &names)
{
    std::string keys;
    keys.reserve(size_t(names.size()) * 16);
    std::vector<SortEntry> entries;
    entries.reserve(size_t(names.size()));
    std::vector<std::uint64_t> offsets;
    offsets.reserve(size_t(names.size()) + 1);
    for (const QString &name : std::as_const(names)) {
        offsets.push_back(keys.size());
        appendNameKey(keys, name);
    }
    offsets.push_back(keys.size());
    for (size_t i = 0; i + 1 < offsets.size(); ++i)
        entries.push_back(sortEntry(keys, offsets[i], std::uint32_t(offsets[i + 1] - offsets[i]), std::uint32_t(i)));

    const char *bytes = keys.data();
    std::sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        const std::uint32_t common = std::min(a.length, b.length);
        if (common > HeadBytes) {
            const int rest = memcmp(bytes + a.offset + HeadBytes, bytes + b.offset + HeadBytes, common - HeadBytes);
            if (rest != 0)
                return rest < 0;
        }
        if (a.length != b.length)
            return a.length < b.length;
        return std::as_const(names)[a.index] < std::as_const(names)[b.index];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const SortEntry &entry : entries)
        sorted.append(std::move(names[entry.index]));
    names = std::move(sorted);
}

} // namespace sys

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/cr3boxes.h"

#include <QByteArray>
#include <QtEndian>

#include <array>

namespace formats::raw {

namespace {

// The boxes LibRaw looks into, as its own table names them; the sample
// descriptions (stsd) it looks into only for a raw track are read as a
// container here whatever the track.
constexpr std::array<const char *, 25> Containers{
    "dinf", "edts", "fiin", "ipro", "iprp", "mdia", "meco", "mere", "mfra", "minf", "moof", "moov", "mvex",
    "paen", "schi", "sinf", "skip", "stbl", "stsd", "strk", "tapt", "traf", "trak", "CCTP", "CRAW"};
// The box of Canon's own boxes in the movie box, known by its UUID.
constexpr std::array<uchar, 16> CanonUuid{0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                          0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

// LibRaw gives up below this depth.
constexpr int DeepestNesting = 31;
// Our own walk's bound: no real file has a fraction of these.
constexpr int MostBoxes = 100000;

bool isContainer(QByteArrayView file, quint64 content, const QByteArray &path, QByteArrayView name)
{
    if (name == "uuid")
        return path == "moov" && content + CanonUuid.size() <= quint64(file.size()) &&
               file.sliced(qsizetype(content), CanonUuid.size()) ==
                   QByteArrayView(reinterpret_cast<const char *>(CanonUuid.data()), CanonUuid.size());
    for (const char *container : Containers)
        if (name == QByteArrayView(container, 4))
            return true;
    return false;
}

// Where LibRaw begins a container's boxes: after a header of its own for
// some of them, known by the path of names that leads to them.
quint64 headerOf(const QByteArray &path, QByteArrayView name)
{
    if (path == "moov" && name == "uuid")
        return 16; // Canon's UUID
    if (path == "moovuuid" && name == "CCTP")
        return 12;
    if (path == "moovtrakmdiaminfstbl" && name == "stsd")
        return 8;
    if (path == "moovtrakmdiaminfstblstsd" && name == "CRAW")
        return 82;
    return 0;
}

class Walk {
public:
    explicit Walk(QByteArrayView file) : file_(file) {}

    // The boxes of [from, from + length), as LibRaw's loop steps over them.
    bool boxes(quint64 from, quint64 length, const QByteArray &path, int nesting)
    {
        if (nesting > DeepestNesting)
            return true;
        const quint64 end = from + length;
        for (quint64 at = from; at + 8 <= end; ++boxes_) {
            // LibRaw reads past the file's end as all ones: a length that ends its loop.
            if (at + 8 > quint64(file_.size()) || boxes_ > MostBoxes)
                return boxes_ <= MostBoxes;
            quint64 size = qFromBigEndian<quint32>(file_.data() + at);
            const QByteArrayView name = file_.sliced(qsizetype(at + 4), 4);
            quint64 header = 8;
            if (size == 0) {
                // The last box at the top, else LibRaw stops.
                if (nesting > 0)
                    return true;
                size = end - at;
            } else if (size == 1) {
                if (at + 16 > end || at + 16 > quint64(file_.size()))
                    return true;
                size = qFromBigEndian<quint64>(file_.data() + at + 8);
                header = 16;
            }
            if (size < header)
                return false;
            if (isContainer(file_, at + header, path, name)) {
                const quint64 inner = headerOf(path, name);
                const quint64 content = size - header;
                if (content < inner)
                    return false;
                if (!boxes(at + header + inner, content - inner, path + name.toByteArray(), nesting + 1))
                    return false;
            }
            if (size > end - at)
                return true;
            at += size;
        }
        return true;
    }

private:
    QByteArrayView file_;
    int boxes_ = 0;
};

} // namespace

bool cr3BoxesWalkable(QByteArrayView file)
{
    return Walk(file).boxes(0, quint64(file.size()), QByteArray(), 0);
}

} // namespace formats::raw

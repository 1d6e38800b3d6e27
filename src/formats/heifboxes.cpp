// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/heifboxes.h"

#include "formats/boundedbytes.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <algorithm>
#include <limits>

namespace formats::heif {

namespace {

// A picture made of pictures made of pictures... this deep at most.
constexpr int MaxDepth = 8;
// The stretches of data one item may be stored in: writers store an item in
// one, libheif refuses more than 32; an 'iloc' box of a few bytes could
// otherwise declare billions, each read and kept here.
constexpr int MaxExtentsPerItem = 32;

// Both positions count from the start of the bytes being read, not of the enclosing box, and end
// is one past the last byte.
struct Box {
    QByteArray type;
    qsizetype body = 0; // where its content begins
    qsizetype end = 0;
};

// The boxes one after the other between `from` and `to`, as far as their
// headers can be read.
QList<Box> boxesIn(const BoundedBytes &bytes, qsizetype from, qsizetype to)
{
    QList<Box> boxes;
    // A parent that claims more than the file holds is cut to the file's size. Together with the
    // loop's test for eight bytes this guarantees that size32 has a value when it is dereferenced.
    to = std::min(to, bytes.size());
    for (qsizetype at = from; at + 8 <= to;) {
        const auto size32 = bytes.u32(at);
        const QByteArray type = bytes.view(at + 4, 4).toByteArray();
        qsizetype header = 8;
        qint64 size = qint64(*size32);
        if (size == 1) {
            const auto size64 = bytes.u64(at + 8);
            // Bounding the 64-bit length before the conversion keeps a huge value from turning
            // negative as a qint64.
            if (!size64 || *size64 > std::uint64_t(to))
                break;
            size = qint64(*size64);
            header = 16;
        } else if (size == 0) {
            // A length of 0 means the box runs to the end of the stretch, so it is the last one
            // collected.
            size = to - at;
        }
        // A length below the header's would put the end before the body, and an extended length of
        // 0 would hold the walk on one box for ever. A length beyond what is left would leave the
        // parent. Either ends the walk, and the boxes collected so far are kept.
        if (size < header || size > to - at)
            break;
        // A box at 100 with a 32-bit length of 24 gets body 108 and end 124, where the next header
        // is looked for.
        boxes.append({type, at + header, at + qsizetype(size)});
        at += qsizetype(size);
    }
    return boxes;
}

// The first match wins; later boxes of the same type are ignored.
std::optional<Box> child(const QList<Box> &boxes, QByteArrayView type)
{
    for (const Box &box : boxes) {
        if (box.type == type)
            return box;
    }
    return std::nullopt;
}

// One stretch of an item's data: in the file, or in the 'idat' box.
struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};
// With construction 1 the offsets count from the start of the 'idat' content, with 0 from the
// start of the file. The base is added to the offset of each extent.
struct Location {
    int construction = 0;
    std::uint64_t base = 0;
    QList<Extent> extents;
};

// The picture items of the 'meta' box and how they refer to each other.
class Items {
public:
    explicit Items(QByteArrayView file) : bytes_(file)
    {
        const std::optional<Box> meta = child(boxesIn(bytes_, 0, bytes_.size()), "meta");
        if (!meta)
            return;
        // 'meta' is a full box: a version and flags come before its boxes.
        const QList<Box> boxes = boxesIn(bytes_, meta->body + 4, meta->end);
        readPrimary(child(boxes, "pitm"));
        readTypes(child(boxes, "iinf"));
        readLocations(child(boxes, "iloc"));
        readReferences(child(boxes, "iref"));
        readSizes(child(boxes, "iprp"));
        // Like bytes_, idat_ is a view and not a copy, so the file's bytes must outlive this
        // object.
        if (const std::optional<Box> idat = child(boxes, "idat"))
            idat_ = bytes_.view(idat->body, idat->end - idat->body);
    }

    // True only when an item declares more than MaxExtentsPerItem extents; boxes that are merely
    // cut short do not set it.
    [[nodiscard]] bool damaged() const { return damaged_; }
    [[nodiscard]] std::optional<std::uint32_t> primary() const { return primary_; }
    [[nodiscard]] QByteArray type(std::uint32_t item) const { return types_.value(item); }
    // An item without a known size gives the invalid QSize(-1, -1), which pixelsOf counts as 0
    // pixels.
    [[nodiscard]] QSize size(std::uint32_t item) const { return sizes_.value(item); }
    [[nodiscard]] QList<std::uint32_t> references(QByteArrayView kind, std::uint32_t from) const
    {
        return references_.value(kind.toByteArray()).value(from);
    }
    // The items that refer to `to` with references of that kind.
    [[nodiscard]] QList<std::uint32_t> referring(QByteArrayView kind, std::uint32_t to) const
    {
        QList<std::uint32_t> found;
        const QMap<std::uint32_t, QList<std::uint32_t>> byItem = references_.value(kind.toByteArray());
        for (auto it = byItem.cbegin(); it != byItem.cend(); ++it) {
            if (it.value().contains(to))
                found.append(it.key());
        }
        return found;
    }
    // The first bytes of an item's data (all that a grid's or overlay's description needs).
    [[nodiscard]] QByteArray data(std::uint32_t item, qsizetype wanted) const
    {
        const Location location = locations_.value(item);
        const BoundedBytes source(location.construction == 1 ? idat_ : bytes_.bytes());
        QByteArray data;
        for (const Extent &extent : location.extents) {
            const std::uint64_t at = location.base + extent.offset;
            // A stored length of 0 means the rest of the source. If at lies beyond the end this
            // subtraction wraps, but the next test then returns on at, before the length is used.
            const std::uint64_t length = extent.length == 0 ? std::uint64_t(source.size()) - at : extent.length;
            if (at > std::uint64_t(source.size()) || length > std::uint64_t(source.size()) - at)
                return data;
            // With 12 bytes wanted and extents of 8 and 10 bytes, the first gives 8, the second is
            // cut to 4, and the loop ends.
            data += source.view(qsizetype(at), qsizetype(std::min<std::uint64_t>(length, wanted - data.size())));
            if (data.size() >= wanted)
                break;
        }
        return data;
    }

private:
    // A full box's version.
    [[nodiscard]] int version(const Box &box) const { return bytes_.u8(box.body).value_or(0); }

    void readPrimary(const std::optional<Box> &pitm)
    {
        if (!pitm)
            return;
        // Version 0 stores a 16-bit item number, later versions a 32-bit one. Widening an empty
        // optional leaves it empty, so a number that cannot be read means no primary item.
        primary_ =
            version(*pitm) == 0 ? std::optional<std::uint32_t>(bytes_.u16(pitm->body + 4)) : bytes_.u32(pitm->body + 4);
    }

    void readTypes(const std::optional<Box> &iinf)
    {
        if (!iinf)
            return;
        // The entry count is stepped over, not read: 2 bytes in version 0, else 4. The entries are
        // found by their own lengths instead.
        const qsizetype first = iinf->body + 4 + (version(*iinf) == 0 ? 2 : 4);
        for (const Box &infe : boxesIn(bytes_, first, iinf->end)) {
            const int v = version(infe);
            if (infe.type != "infe" || v < 2)
                continue;
            const auto item =
                v == 2 ? std::optional<std::uint32_t>(bytes_.u16(infe.body + 4)) : bytes_.u32(infe.body + 4);
            // Two bytes of protection index follow the item number, so the type is at body + 8 in
            // version 2 and at body + 10 in later ones.
            const qsizetype typeAt = infe.body + 4 + (v == 2 ? 2 : 4) + 2;
            if (item)
                types_.insert(*item, bytes_.view(typeAt, 4).toByteArray());
        }
    }

    void readLocations(const std::optional<Box> &iloc)
    {
        if (!iloc)
            return;
        const int v = version(*iloc);
        const auto sizes = bytes_.u16(iloc->body + 4);
        if (!sizes)
            return;
        // Four field widths in bytes, packed into 4 bits each: 0x4440 gives 4 for offset, length
        // and base. The lowest four bits are an index width only from version 1 on. For widths
        // other than 0, 1, 2, 4 and 8, sized() returns nothing.
        const int offsetSize = *sizes >> 12, lengthSize = (*sizes >> 8) & 0xF, baseSize = (*sizes >> 4) & 0xF;
        const int indexSize = v >= 1 ? *sizes & 0xF : 0;
        qsizetype at = iloc->body + 6;
        const auto count = v < 2 ? std::optional<std::uint64_t>(bytes_.u16(at)) : bytes_.sized(at, 4);
        at += v < 2 ? 2 : 4;
        // Each entry moves at by at least 6 bytes, so a count far too large still ends with the
        // box.
        for (std::uint64_t i = 0; count && i < *count && at < iloc->end; ++i) {
            const auto item = bytes_.sized(at, v < 2 ? 2 : 4);
            at += v < 2 ? 2 : 4;
            Location location;
            if (v >= 1) {
                location.construction = bytes_.u16(at).value_or(0) & 0xF;
                at += 2;
            }
            at += 2; // data reference index
            location.base = bytes_.sized(at, baseSize).value_or(0);
            at += baseSize;
            const auto extents = bytes_.u16(at);
            at += 2;
            if (!item || !extents)
                return;
            // When the widths are all 0 an extent takes up no bytes, so the end of the box could
            // not limit the loop below; this cap does.
            if (*extents > MaxExtentsPerItem) {
                damaged_ = true;
                return;
            }
            for (int e = 0; e < *extents; ++e) {
                at += indexSize;
                const auto offset = bytes_.sized(at, offsetSize), length = bytes_.sized(at + offsetSize, lengthSize);
                at += offsetSize + lengthSize;
                if (!offset || !length)
                    return;
                location.extents.append({*offset, *length});
            }
            // Reached only when every extent was read, so data() never works from a partial list.
            locations_.insert(std::uint32_t(*item), location);
        }
    }

    void readReferences(const std::optional<Box> &iref)
    {
        if (!iref)
            return;
        const int idSize = version(*iref) == 0 ? 2 : 4;
        for (const Box &reference : boxesIn(bytes_, iref->body + 4, iref->end)) {
            const auto from = bytes_.sized(reference.body, idSize);
            const auto count = bytes_.u16(reference.body + idSize);
            if (!from || !count)
                continue;
            // Boxes of the same kind and source add to one list in file order; identity() relies
            // on that order when it takes the first part.
            QList<std::uint32_t> &to = references_[reference.type][std::uint32_t(*from)];
            // Never past the reference's own box, whatever its count says.
            for (int i = 0; i < *count; ++i) {
                // With 2-byte numbers and a body at 200, the source is at 200, the count at 202,
                // and the targets at 204, 206 and so on.
                const qsizetype at = reference.body + idSize + 2 + qsizetype(i) * idSize;
                if (at + idSize > reference.end)
                    break;
                if (const auto id = bytes_.sized(at, idSize))
                    to.append(std::uint32_t(*id));
            }
        }
    }

    // Each item's 'ispe' property, through the associations of 'ipma'.
    void readSizes(const std::optional<Box> &iprp)
    {
        if (!iprp)
            return;
        const QList<Box> boxes = boxesIn(bytes_, iprp->body, iprp->end);
        const std::optional<Box> ipco = child(boxes, "ipco");
        if (!ipco)
            return;
        // Properties of every type are kept, because 'ipma' names them by their position among all
        // the boxes of 'ipco'.
        const QList<Box> properties = boxesIn(bytes_, ipco->body, ipco->end);
        for (const Box &ipma : boxes) {
            if (ipma.type == "ipma")
                readAssociations(ipma, properties);
        }
    }

    void readAssociations(const Box &ipma, const QList<Box> &properties)
    {
        const int v = version(ipma);
        const bool wideIndex = bytes_.u8(ipma.body + 3).value_or(0) & 1;
        const auto count = bytes_.u32(ipma.body + 4);
        qsizetype at = ipma.body + 8;
        for (std::uint32_t i = 0; count && i < *count && at < ipma.end; ++i) {
            const auto item = bytes_.sized(at, v < 1 ? 2 : 4);
            at += v < 1 ? 2 : 4;
            const auto associations = bytes_.u8(at++);
            if (!item || !associations)
                return;
            for (int a = 0; a < *associations; ++a) {
                const auto index = wideIndex ? bytes_.u16(at) : std::optional<std::uint16_t>(bytes_.u8(at));
                at += wideIndex ? 2 : 1;
                if (!index)
                    return;
                // The top bit is a flag and not part of the index. The rest counts from 1, so 0x83
                // means the third property, at position 2 here, and 0, which stands for none,
                // becomes -1 and is passed over.
                const int property = (*index & (wideIndex ? 0x7FFF : 0x7F)) - 1;
                if (property >= 0 && property < properties.size() && properties[property].type == "ispe") {
                    const qsizetype body = properties[property].body;
                    const auto width = bytes_.u32(body + 4), height = bytes_.u32(body + 8);
                    const auto side = [](std::uint32_t value) {
                        // Without the clamp a side above int's maximum could turn negative, and
                        // pixelsOf would then count it as 0.
                        return int(std::min<std::uint32_t>(value, 0x7FFFFFFF));
                    };
                    if (width && height)
                        sizes_.insert(std::uint32_t(*item), QSize(side(*width), side(*height)));
                }
            }
        }
    }

    BoundedBytes bytes_;
    QByteArrayView idat_;
    bool damaged_ = false;
    std::optional<std::uint32_t> primary_;
    QMap<std::uint32_t, QByteArray> types_;
    QMap<std::uint32_t, Location> locations_;
    QMap<QByteArray, QMap<std::uint32_t, QList<std::uint32_t>>> references_;
    QMap<std::uint32_t, QSize> sizes_;
};

// Two sides of 0x7FFFFFFF multiply to about 4.6e18, which still fits a qint64.
qint64 pixelsOf(const QSize &size)
{
    return qint64(std::max(0, size.width())) * std::max(0, size.height());
}

// Expects b not to be negative, or the subtraction itself would overflow; pixel counts meet that.
qint64 saturatedSum(qint64 a, qint64 b)
{
    return a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

// A description's output size, 16 or 32 bits a side as its flags say.
QSize outputSize(const QByteArray &description, qsizetype at, bool wide)
{
    const BoundedBytes bytes(description);
    const auto width = bytes.sized(at, wide ? 4 : 2), height = bytes.sized(at + (wide ? 4 : 2), wide ? 4 : 2);
    if (!width || !height)
        return {};
    return QSize(int(std::min<std::uint64_t>(*width, 0x7FFFFFFF)), int(std::min<std::uint64_t>(*height, 0x7FFFFFFF)));
}

// Each item is costed once: a grid may name the same tile many times, and
// tiles that are grids again would otherwise multiply the work.
class Composer {
public:
    explicit Composer(const Items &items) : items_(items) {}

    // What an item costs: its own size when it is coded by itself. An item
    // that is part of itself, or made too deep, costs more than anything may.
    Composition of(std::uint32_t item, int depth)
    {
        // Asked before the depth test, so a cost already worked out is reused however deep the
        // item turns up again.
        if (const auto known = costs_.constFind(item); known != costs_.cend())
            return *known;
        // underWay_ holds the chain of items now being costed, so an item found in it contains
        // itself. This result is returned without being stored in costs_.
        if (depth > MaxDepth || underWay_.contains(item))
            return {QSize(0x7FFFFFFF, 0x7FFFFFFF), std::numeric_limits<qint64>::max() / 4};
        underWay_.append(item);
        const QByteArray type = items_.type(item);
        Composition made;
        if (type == "grid")
            made = grid(item, depth);
        else if (type == "iovl")
            made = overlay(item, depth);
        else if (type == "iden")
            made = identity(item, depth);
        else
            made = {items_.size(item), pixelsOf(items_.size(item))};
        // The pictures that give it transparency are decoded with it.
        for (const std::uint32_t auxiliary : items_.referring("auxl", item))
            made.decodedPixels = saturatedSum(made.decodedPixels, of(auxiliary, depth + 1).decodedPixels);
        // Taken off once its parts are done, so an item shared by two branches is not mistaken for
        // a loop.
        underWay_.removeOne(item);
        costs_.insert(item, made);
        return made;
    }

private:
    Composition grid(std::uint32_t item, int depth)
    {
        // Twelve bytes cover the longest form: version, flags, rows, columns and two sides of 4
        // bytes.
        const QByteArray description = items_.data(item, 12);
        const BoundedBytes bytes(description);
        // Rows and columns are stored as one less than they are: bytes 1 and 2 mean 2 rows of 3
        // columns.
        const int rows = bytes.u8(2).value_or(0) + 1, columns = bytes.u8(3).value_or(0) + 1;
        const QSize canvas = outputSize(description, 4, bytes.u8(1).value_or(0) & 1);
        Composition made{canvas, 0};
        QSize tile;
        for (const std::uint32_t part : items_.references("dimg", item)) {
            const Composition tileCost = of(part, depth + 1);
            // Ends up as wide as the widest tile and as high as the highest.
            tile = tile.expandedTo(tileCost.canvas);
            made.decodedPixels = saturatedSum(made.decodedPixels, tileCost.decodedPixels);
        }
        const auto laid = [](qint64 count, int side) { return int(std::min<qint64>(count * side, 0x7FFFFFFF)); };
        // The larger of the declared and the laid-out size counts: 3 columns and 2 rows of 512 x
        // 512 tiles make 1536 x 1024, even if the description says 1500 x 1000.
        made.canvas = canvas.expandedTo(QSize(laid(columns, tile.width()), laid(rows, tile.height())));
        // The assembled canvas is counted on top of its tiles: six such tiles are 1572864 pixels
        // and the canvas as many again, 3145728 in all.
        made.decodedPixels = saturatedSum(made.decodedPixels, pixelsOf(made.canvas));
        return made;
    }

    Composition overlay(std::uint32_t item, int depth)
    {
        // Version and flags take 2 bytes and the background colour 8, so the size starts at 10 and
        // ends at 18 at the latest.
        const QByteArray description = items_.data(item, 20);
        const BoundedBytes bytes(description);
        Composition made{outputSize(description, 10, bytes.u8(1).value_or(0) & 1), 0};
        made.decodedPixels = pixelsOf(made.canvas);
        for (const std::uint32_t part : items_.references("dimg", item))
            made.decodedPixels = saturatedSum(made.decodedPixels, of(part, depth + 1).decodedPixels);
        return made;
    }

    Composition identity(std::uint32_t item, int depth)
    {
        // Only the first part counts, and its canvas is passed on unchanged; an item without parts
        // gets an empty Composition.
        const QList<std::uint32_t> parts = items_.references("dimg", item);
        return parts.isEmpty() ? Composition{} : of(parts.first(), depth + 1);
    }

    const Items &items_;
    QMap<std::uint32_t, Composition> costs_;
    QList<std::uint32_t> underWay_;
};

} // namespace

// Gives a result for a primary item that is built from others or has auxiliary pictures, and
// nothing when there is no primary item or it is simply coded by itself.
std::optional<Composition> primaryComposition(QByteArrayView file)
{
    const Items items(file);
    // Comes first, because reading of the locations stopped at the offending entry and costs built
    // on them would be incomplete.
    if (items.damaged())
        return Composition{QSize(), 0, true};
    const std::optional<std::uint32_t> primary = items.primary();
    if (!primary)
        return std::nullopt;
    const QByteArray type = items.type(*primary);
    if (type != "grid" && type != "iovl" && type != "iden" && items.referring("auxl", *primary).isEmpty())
        return std::nullopt;
    return Composer(items).of(*primary, 0);
}

} // namespace formats::heif

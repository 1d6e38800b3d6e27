// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/svgdocument.h"

#include "formats/picture.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace formats::svg {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isGzip(QByteArrayView bytes)
{
    return bytes.size() >= 2 && quint8(bytes[0]) == 0x1F && quint8(bytes[1]) == 0x8B;
}

struct InflateStream {
    z_stream stream{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK; }
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&stream);
    }
    InflateStream(const InflateStream &) = delete;
    InflateStream &operator=(const InflateStream &) = delete;
};

// At most `limit` bytes of the gzip stream's content, one byte more telling
// that there was more; what inflated before damage stopped it, if any.
QByteArray inflated(QByteArrayView compressed, qsizetype limit)
{
    InflateStream z;
    QByteArray out;
    if (!z.ready)
        return out;
    z.stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    z.stream.avail_in = uInt(std::min<qsizetype>(compressed.size(), std::numeric_limits<uInt>::max()));
    int status = Z_OK;
    while (status == Z_OK && out.size() <= limit) {
        const qsizetype piece = std::min<qsizetype>(1024 * 1024, limit + 1 - out.size());
        const qsizetype before = out.size();
        out.resize(before + piece);
        z.stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        z.stream.avail_out = uInt(piece);
        status = inflate(&z.stream, Z_NO_FLUSH);
        out.truncate(before + piece - qsizetype(z.stream.avail_out));
    }
    return out;
}

QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

bool isReference(QStringView attributeName)
{
    return localName(attributeName) == u"href";
}

// A reader of XML text that shares the text's bytes and decodes them a
// piece at a time: given the bytes themselves, Qt's reader would decode the
// whole text to UTF-16 at once, twice its size, however soon it stops.
class TextReader {
public:
    explicit TextReader(const QByteArray &text)
    {
        buffer_.setData(text);
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        reader_.setNamespaceProcessing(false);
    }
    TextReader(const TextReader &) = delete;
    TextReader &operator=(const TextReader &) = delete;

    QXmlStreamReader &reader() { return reader_; }

private:
    QBuffer buffer_;
    QXmlStreamReader reader_;
};

// Writes the drawing as the reader parses it, references checked.
class Rewriter {
public:
    Rewriter(const QByteArray &text, const HeldPictureCheck &check)
        : text_(text), reader_(text_.reader()), writer_(&out_), check_(check)
    {
    }

    QByteArray run()
    {
        writer_.writeStartDocument();
        while (!reader_.atEnd()) {
            switch (reader_.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                writer_.writeEndElement();
                break;
            case QXmlStreamReader::Characters:
                if (reader_.isCDATA())
                    writer_.writeCDATA(reader_.text().toString());
                else
                    writer_.writeCharacters(reader_.text().toString());
                break;
            default:
                // The document type, comments, processing instructions and
                // entities that were not expanded have nothing to draw.
                break;
            }
        }
        if (reader_.hasError() || !sawRoot_)
            throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
        writer_.writeEndDocument();
        return out_;
    }

private:
    void startElement()
    {
        const QString name = reader_.qualifiedName().toString();
        sawRoot_ = true;
        writer_.writeStartElement(name);
        const bool image = localName(name) == u"image";
        for (const QXmlStreamAttribute &attribute : reader_.attributes()) {
            const QString attributeName = attribute.qualifiedName().toString();
            if (!isReference(attributeName)) {
                writer_.writeAttribute(attributeName, attribute.value().toString());
                continue;
            }
            writer_.writeAttribute(attributeName,
                                   image ? heldPicture(attribute.value()) : partOfTheDrawing(attribute.value()));
        }
    }

    static QString partOfTheDrawing(QStringView value)
    {
        return value.trimmed().startsWith(u'#') ? value.toString() : QString();
    }

    // Qt SVG takes an <image>'s href that begins with "data" for a picture
    // held in the drawing, from after its last "base64,"; any other it opens
    // as a file. What it would decode is decoded here, checked, and written
    // again in a form that leaves no doubt which bytes those are.
    QString heldPicture(QStringView value)
    {
        const QStringView trimmed = value.trimmed();
        const qsizetype marker = trimmed.lastIndexOf(u"base64,");
        if (!trimmed.startsWith(u"data") || marker < 0)
            return QString();
        const QByteArray bytes = QByteArray::fromBase64(trimmed.sliced(marker + 7).toLatin1());
        const std::optional<HeldPicture> held = check_(bytes);
        if (!held)
            return QString();
        heldPixels_ += qint64(held->size.width()) * held->size.height();
        if (heldPixels_ > MaxPicturePixels)
            throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
        return QStringLiteral("data:;base64,") + QString::fromLatin1(held->bytes.toBase64());
    }

    TextReader text_;
    QXmlStreamReader &reader_;
    QByteArray out_;
    QXmlStreamWriter writer_;
    const HeldPictureCheck &check_;
    bool sawRoot_ = false;
    qint64 heldPixels_ = 0;
};

} // namespace

bool mayBeDrawing(QByteArrayView head)
{
    if (isGzip(head))
        return true;
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < head.size() && isBlank(head[at]))
        ++at;
    return at < head.size() && head[at] == '<';
}

QByteArray drawingText(const QByteArray &file)
{
    if (!isGzip(file))
        return file;
    // Compressed bytes that are no text, or of no markup, are no drawing:
    // they are not inflated whole to learn it.
    if (!mayBeDrawing(inflated(file, 4096)))
        return QByteArray();
    return inflated(file, MaxDrawingBytes);
}

bool isDrawing(const QByteArray &text)
{
    TextReader parse(text);
    QXmlStreamReader &reader = parse.reader();
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return localName(reader.qualifiedName()) == u"svg";
    }
    return false;
}

QByteArray withoutOutsideReferences(const QByteArray &text, const HeldPictureCheck &check)
{
    return Rewriter(text, check).run();
}

} // namespace formats::svg

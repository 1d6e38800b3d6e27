// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "datacache.h"

#include "harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <png.h>
#include <random>
#include <stdexcept>
#include <turbojpeg.h>
#include <unistd.h>

namespace bench {

namespace {

void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Puts the bytes under a temporary name beside the target, then renames. The final name therefore
// appears with its whole content, which lets callers take mere existence as proof that an item is
// finished. A short write counts as a failure.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    const QString partial = path + QStringLiteral(".part");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write ") + partial);
    // Closing flushes what QFile still buffers; renaming first could show the final name on a file
    // whose tail is not written yet.
    file.close();
    // rename(2) replaces an existing file in one step, as QFile::rename does not.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0)
        fail(QStringLiteral("cannot rename ") + partial);
}

// A directory is complete once its marker exists; it is filled in place.
bool directoryReady(const QString &dir)
{
    // The marker is a sibling of the directory, not an entry in it, so it does not add to what a
    // listing of the directory counts.
    return QFileInfo::exists(dir + QStringLiteral(".done"));
}
// Must be the last step of filling a directory: from then on later runs return it unlooked at.
void markDirectoryReady(const QString &dir)
{
    writeWhole(dir + QStringLiteral(".done"), QByteArray("ok"));
}

// Clears what an interrupted run left behind, so old entries do not mix with the new ones. Call it
// only after directoryReady() has said no, since it deletes the content.
QString freshDirectory(const QString &dir)
{
    QDir(dir).removeRecursively();
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("cannot create ") + dir);
    return dir;
}

void createEmptyFile(const QString &path)
{
    // Opening for writing is enough to create the file; the destructor closes it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot create ") + path);
}

} // namespace

namespace {

// A scene of smooth light: separable waves for the light of the whole
// picture, diagonal ones for its slopes, discs for hard edges. Sensor grain
// is added per pixel.
class Scene {
public:
    // Works out the waves once per column, row and diagonal, so that shade() looks them up instead
    // of calling sin and cos for each pixel. Both sides must be positive, as they serve as
    // divisors below.
    Scene(int width, int height)
        : width_(width), wx_(std::size_t(width)), wy_(std::size_t(height)), diagonal_(std::size_t(width + height))
    {
        // The wave is stretched to the picture: 1.7 periods across any width, and 1.3 down any
        // height in the next loop.
        for (int x = 0; x < width; ++x)
            wx_[std::size_t(x)] = std::sin(float(x) * 6.2832f / float(width) * 1.7f);
        for (int y = 0; y < height; ++y)
            wy_[std::size_t(y)] = std::cos(float(y) * 6.2832f / float(height) * 1.3f);
        // These periods are fixed in pixels, about 571 and 2732, so a larger picture shows more of
        // them. The table has width + height entries because x + y reaches width + height - 2.
        for (int d = 0; d < width + height; ++d)
            diagonal_[std::size_t(d)] = std::sin(float(d) * 0.011f) * std::sin(float(d) * 0.0023f);
        // A fixed seed gives the same discs for the same size in every run.
        std::mt19937 random(20240601u);
        for (int i = 0; i < 24; ++i) {
            // The radius is 2 to 13 percent of the shorter side, so 20 to 130 pixels when that
            // side is 1000.
            const float r = float(std::min(width, height)) * (0.02f + float(random() % 100) / 900.0f);
            // The radius is stored squared so that shade() can compare distances without a square
            // root. The braces also fix the order of the random draws, left to right. The last
            // value brightens or darkens by -45 to 44.
            discs_.push_back({float(random() % unsigned(width)), float(random() % unsigned(height)), r * r,
                              float(int(random() % 90) - 45)});
        }
    }

    // Computes one pixel from the tables and writes three bytes at rgb. Before the discs the base
    // lies between 30 and 210; overlapping discs add up.
    void shade(int x, int y, float grain, std::uint8_t *rgb) const
    {
        float base = 120.0f + 55.0f * wx_[std::size_t(x)] * wy_[std::size_t(y)] + 35.0f * diagonal_[std::size_t(x + y)];
        for (const Disc &d : discs_) {
            const float dx = float(x) - d.cx, dy = float(y) - d.cy;
            if (dx * dx + dy * dy < d.r2)
                base += d.shade;
        }
        // This index runs along the other diagonal, from 0 at the top right to width + height - 2
        // at the bottom left. With all waves at zero, no disc and no grain, the base of 120 gives
        // 120, 118 and 84.
        rgb[0] = clamped(base + 20.0f * diagonal_[std::size_t(width_ - 1 - x + y)] + grain);
        rgb[1] = clamped(base * 0.9f + 10.0f + grain);
        rgb[2] = clamped(base * 0.7f + 30.0f * wy_[std::size_t(y)] + grain);
    }

private:
    struct Disc {
        float cx, cy, r2, shade;
    };
    // Clamping comes before the cast because converting a float outside the range of the byte type
    // is undefined.
    static std::uint8_t clamped(float v) { return std::uint8_t(std::clamp(v, 0.0f, 255.0f)); }
    int width_;
    std::vector<float> wx_, wy_, diagonal_;
    std::vector<Disc> discs_;
};

} // namespace

// The result depends on the size alone, so the JPEG and the PNG of one size start from identical
// pixels. Rows are packed at width * 3 bytes without padding.
std::vector<std::uint8_t> photoLikePixels(int width, int height)
{
    const Scene scene(width, height);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 3);
    // State of a xorshift generator. It must not start at zero, which the three steps below would
    // map to zero for ever.
    std::uint32_t grain = 0x9e3779b9u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t *row = pixels.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            // The remainder 0 to 24 becomes a grain of -12 to 12, the same for all three channels
            // of the pixel.
            scene.shade(x, y, float(int(grain % 25u) - 12), row + std::size_t(x) * 3);
        }
    }
    return pixels;
}

// Raised whenever the generated data changes, so that an older cache is not reused.
const QString DataVersion = QStringLiteral("v2");

// The path is made absolute because main() later changes the current directory. From /work, a root
// of "cache" becomes /work/cache/v2.
DataCache::DataCache(const QString &root) : root_(QDir(root).absolutePath() + QLatin1Char('/') + DataVersion)
{
    if (!QDir().mkpath(root_))
        fail(QStringLiteral("cannot create the cache folder ") + root_);
}

QString DataCache::path(const QString &name) const
{
    return root_ + QLatin1Char('/') + name;
}

// The size is part of the name, so each size is cached on its own.
QString DataCache::jpeg(int width, int height)
{
    const QString file = path(QStringLiteral("photo-%1x%2-q90.jpg").arg(width).arg(height));
    if (QFileInfo::exists(file))
        return file;
    progress(QStringLiteral("generating ") + file);
    const std::vector<std::uint8_t> pixels = photoLikePixels(width, height);
    tjhandle compressor = tjInitCompress();
    // A null buffer lets tjCompress2 allocate one itself, which must then go back through tjFree.
    // The pitch of 0 in the call means tightly packed rows.
    unsigned char *encoded = nullptr;
    unsigned long encodedSize = 0;
    const int status =
        tjCompress2(compressor, pixels.data(), width, 0, height, TJPF_RGB, &encoded, &encodedSize, TJSAMP_420, 90, 0);
    if (status != 0)
        fail(QStringLiteral("tjCompress2: ") + QString::fromUtf8(tjGetErrorStr2(compressor)));
    // QByteArray copies the bytes here, so the encoder's buffer can be freed afterwards.
    writeWhole(file, QByteArray(reinterpret_cast<const char *>(encoded), qsizetype(encodedSize)));
    tjFree(encoded);
    tjDestroy(compressor);
    return file;
}

// Copies the bytes of jpeg(), generating that file first if needed, so both paths cost the same to
// decode.
QString DataCache::jpegAgain(int width, int height)
{
    const QString file = path(QStringLiteral("photo-%1x%2-q90-again.jpg").arg(width).arg(height));
    if (!QFileInfo::exists(file)) {
        QFile original(jpeg(width, height));
        if (!original.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read ") + original.fileName());
        writeWhole(file, original.readAll());
    }
    return file;
}

QString DataCache::png(int width, int height)
{
    const QString file = path(QStringLiteral("picture-%1x%2.png").arg(width).arg(height));
    if (QFileInfo::exists(file))
        return file;
    progress(QStringLiteral("generating ") + file);
    const std::vector<std::uint8_t> pixels = photoLikePixels(width, height);
    // libpng's simplified interface wants the structure zeroed and its version set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // libpng writes to a path by itself, so the temporary name and the rename of writeWhole() are
    // repeated here by hand.
    const QString partial = file + QStringLiteral(".part");
    if (!png_image_write_to_file(&image, QFile::encodeName(partial).constData(), 0, pixels.data(), 0, nullptr))
        fail(QStringLiteral("png_image_write_to_file: ") + QString::fromUtf8(image.message));
    // QFile::rename does not replace an existing file; the check at the top has found the target
    // absent.
    if (!QFile::rename(partial, file))
        fail(QStringLiteral("cannot rename ") + partial);
    return file;
}

// Needs no marker, since there is nothing to fill. main() makes it the current directory.
QString DataCache::emptyDirectory()
{
    const QString dir = path(QStringLiteral("empty"));
    QDir().mkpath(dir);
    return dir;
}

QString DataCache::listingDirectory(int files)
{
    const QString dir = path(QStringLiteral("listing-%1").arg(files));
    if (directoryReady(dir))
        return dir;
    progress(QStringLiteral("generating ") + dir);
    freshDirectory(dir);
    static const QStringList stems{QStringLiteral("照片 "),  QStringLiteral("IMG_"),      QStringLiteral("文档-"),
                                   QStringLiteral("notes_"), QStringLiteral("会议记录 "), QStringLiteral("Scan ")};
    static const QStringList extensions{QStringLiteral(".jpg"), QStringLiteral(".JPG"), QStringLiteral(".txt"),
                                        QStringLiteral(".md"),  QStringLiteral(".png"), QStringLiteral(".doc")};
    // Shuffles the numbers, not the names, so the set of files is the same as in sorted order and
    // just the order of creation differs.
    std::vector<int> order(static_cast<size_t>(files));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7u));
    for (const int i : order) {
        // File 8 gets stem 2, the number 000008 and extension 8 / 7 = 1, thus 文档-000008.JPG.
        // Dividing by 7 keeps the extension from moving in step with the stem: 42 files cover
        // every pairing. The number keeps names unique.
        const QString name = stems[i % stems.size()] + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')) +
                             extensions[(i / 7) % extensions.size()];
        createEmptyFile(dir + QLatin1Char('/') + name);
    }
    // A few subdirectories, as a real folder has.
    for (int i = 0; i < 5; ++i)
        QDir(dir).mkdir(QStringLiteral("子目录%1").arg(i));
    markDirectoryReady(dir);
    return dir;
}

QString DataCache::nonPictureDirectory(int files)
{
    const QString dir = path(QStringLiteral("nonpictures-%1").arg(files));
    if (directoryReady(dir))
        return dir;
    progress(QStringLiteral("generating ") + dir);
    freshDirectory(dir);
    for (int i = 0; i < files; ++i) {
        // Zero padding makes the order by name equal the order by number.
        QFile file(dir + QStringLiteral("/说明%1.txt").arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot create ") + file.fileName());
        file.write(QStringLiteral("这不是图片 %1\nnot a picture\n").arg(i).toUtf8());
    }
    markDirectoryReady(dir);
    return dir;
}

QString DataCache::pictureDirectory(int width, int height)
{
    const QString dir = path(QStringLiteral("slides-%1x%2").arg(width).arg(height));
    if (directoryReady(dir))
        return dir;
    // Fetched before the directory is cleared, and kept outside it, so clearing removes link names
    // and not the JPEG itself.
    const QString source = jpeg(width, height);
    freshDirectory(dir);
    for (int i = 0; i < 4; ++i) {
        const QString link = dir + QStringLiteral("/slide%1.jpg").arg(i);
        // A hard link gives each slide its own path without another copy of the data; where
        // linking fails, a real copy takes its place.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(link).constData()) != 0 &&
            !QFile::copy(source, link))
            fail(QStringLiteral("cannot create ") + link);
    }
    markDirectoryReady(dir);
    return dir;
}

namespace {

// The generator is passed by reference so that each line continues its sequence; a copy would
// repeat the same words after every number.
QString mixedLine(std::mt19937 &random, qint64 number)
{
    static const QStringList chinese{QStringLiteral("今天天气很好"),
                                     QStringLiteral("我们一起去公园散步"),
                                     QStringLiteral("文件已经保存"),
                                     QStringLiteral("请稍候"),
                                     QStringLiteral("第一章 开始"),
                                     QStringLiteral("数据处理完成，共计"),
                                     QStringLiteral("图片浏览器"),
                                     QStringLiteral("自动看书"),
                                     QStringLiteral("中华人民共和国"),
                                     QStringLiteral("春眠不觉晓，处处闻啼鸟。"),
                                     QStringLiteral("夜来风雨声，花落知多少。")};
    static const QStringList ascii{QStringLiteral("The quick brown fox"),
                                   QStringLiteral("jumps over"),
                                   QStringLiteral("the lazy dog."),
                                   QStringLiteral("value="),
                                   QStringLiteral("OK"),
                                   QStringLiteral("C:\\TEMP\\README.TXT"),
                                   QStringLiteral("(see page"),
                                   QStringLiteral("2024-06-01 12:00")};
    QString line = QString::number(number) + QStringLiteral(". ");
    // Three to eight pieces, each with an even chance of being Chinese or ASCII.
    const int words = 3 + int(random() % 6);
    for (int w = 0; w < words; ++w) {
        line += (random() % 2) ? chinese[random() % chinese.size()] : ascii[random() % ascii.size()];
        line += QLatin1Char(' ');
    }
    return line;
}

} // namespace

// `bytes` is an upper limit: the file ends at the last whole line that fits, while its name keeps
// the size asked for.
QString DataCache::textFile(std::int64_t bytes, const QString &encoding)
{
    const QString file = path(QStringLiteral("text-%1-%2.txt").arg(encoding).arg(bytes));
    if (QFileInfo::exists(file))
        return file;
    progress(QStringLiteral("generating ") + file);
    QStringEncoder encoder(encoding.toLatin1().constData());
    if (!encoder.isValid())
        fail(QStringLiteral("no encoder for ") + encoding);
    // Legacy GB18030 texts come from Windows with CR LF; UTF-8 ones with LF.
    const QString ending = encoding == QStringLiteral("UTF-8") ? QStringLiteral("\n") : QStringLiteral("\r\n");
    std::mt19937 random(42u);
    QByteArray out;
    // The extra room is for the last line, which usually runs past the limit before it is cut.
    out.reserve(qsizetype(bytes) + 256);
    for (qint64 n = 1; out.size() < bytes; ++n)
        out += encoder.encode(mixedLine(random, n) + ending);
    // This cut may fall inside a character or between CR and LF; the next one removes that
    // remainder. With a limit of 100 and the last line feed at index 80, 81 bytes stay. If no line
    // fits, the search gives -1 and the file is empty.
    out.truncate(qsizetype(bytes));
    // Cut at the end of a line, so that the file ends whole.
    out.truncate(out.lastIndexOf('\n') + 1);
    writeWhole(file, out);
    return file;
}

// Written anew on each call, without a look for an existing file, so an edited text here takes
// effect without raising DataVersion. main() needs the path before it creates QApplication, which
// reads the platform setting.
QString DataCache::offscreenScreenConfig()
{
    const QString file = path(QStringLiteral("offscreen-screen.json"));
    writeWhole(file, QByteArray(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
 "screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"));
    return file;
}

} // namespace bench

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/picture.h"
#include "pictureclick.h"
#include "references.h"
#include "reliability/fixtures.h"
#include "suite.h"

namespace bench {

namespace {

// Times the opening of JPEG and PNG files against bare decodes of the same files. openJpeg and
// openPng measure the whole way from click to paint, readerAlone and freshBuffer measure parts of
// that cost, and refuseManyScans measures how soon a damaged file is turned away. Each of them
// hands measurePair two closures that return seconds and adds one row to the report. The row names
// are also what runPictureBenchmarks asks suite.wants about, so a name has to be changed in both
// places.
const QString TurboName = QStringLiteral("tjDecompress2 full decode");
const QString PngName = QStringLiteral("libpng full decode");

// With a buffer, repeated decodes write into the same memory; null makes each decode use a new
// one, which is the difference freshBuffer measures.
double timedJpegDecode(const QString &path, std::vector<unsigned char> *reused)
{
    const double start = now();
    (void)reference::decodeJpeg(path, reused);
    return now() - start;
}

// Takes a reference where the JPEG version takes a pointer, as no PNG row needs a fresh buffer.
double timedPngDecode(const QString &path, std::vector<unsigned char> &reused)
{
    const double start = now();
    (void)reference::decodePng(path, reused);
    return now() - start;
}

// To be called after the runs, since a problem can only come from them. It is set in bold so that
// it stands out in the report.
QString noteFor(const PictureClick &click)
{
    QString note = QStringLiteral("via ") + click.route();
    if (!click.problem().isEmpty())
        note += QStringLiteral("; **") + click.problem() + QStringLiteral("**");
    return note;
}

void openJpeg(Suite &suite, const PictureSize &size, bool fit)
{
    const QString benchmark =
        fit ? QStringLiteral("Open a JPEG, fitting on") : QStringLiteral("Open a JPEG, fitting off");
    const QString path = suite.cache.jpeg(size.width, size.height);
    PictureClick click(suite.program, path);
    // Declared outside the closure so that every run of the reference writes into the same memory;
    // otherwise the reference would pay for new pages each time.
    std::vector<unsigned char> buffer;
    const Pair pair =
        measurePair([&] { return click.openAndPaint(fit); }, [&] { return timedJpegDecode(path, &buffer); });
    const bool named = size.width == 6000;
    // If the full decode takes 100 ms, the open may take 120 ms with fitting off but only 80 ms
    // with fitting on, less than decoding the whole picture.
    suite.report.add({benchmark, size.label, size.pixels(), Unit::Seconds, pair.ours, pair.reference, TurboName,
                      named ? (fit ? 0.8 : 1.2) : 0.0, noteFor(click)});
}

void openPng(Suite &suite, const PictureSize &size, bool fit)
{
    const QString benchmark =
        fit ? QStringLiteral("Open a PNG, fitting on") : QStringLiteral("Open a PNG, fitting off");
    const QString path = suite.cache.png(size.width, size.height);
    PictureClick click(suite.program, path);
    std::vector<unsigned char> buffer;
    const Pair pair =
        measurePair([&] { return click.openAndPaint(fit); }, [&] { return timedPngDecode(path, buffer); });
    // Only this width has a target. With fitting off it is 1.0, so click, decode and paint
    // together may take no longer than libpng's decode alone.
    const bool named = size.width == 4000;
    suite.report.add({benchmark, size.label, size.pixels(), Unit::Seconds, pair.ours, pair.reference, PngName,
                      named ? (fit ? 0.8 : 1.0) : 0.0, noteFor(click)});
}

// Where the time of an open goes: Qt's reader alone, and the cost of filling
// a fresh picture buffer, each against the bare decode.
void readerAlone(Suite &suite, const PictureSize &size)
{
    const QString path = suite.cache.jpeg(size.width, size.height);
    std::vector<unsigned char> buffer;
    const Pair pair = measurePair(
        [&] {
            const double start = now();
            // Kept in a variable so that the picture is freed only after the clock has been read;
            // a dropped result would put the freeing into the figure.
            const QImage picture = formats::loadPicture(path);
            return now() - start;
        },
        [&] { return timedJpegDecode(path, &buffer); });
    suite.report.add({QStringLiteral("formats::loadPicture alone (JPEG)"), size.label, size.pixels(), Unit::Seconds,
                      pair.ours, pair.reference, TurboName, 0.0, QStringLiteral("context: no pane, no paint")});
}

void freshBuffer(Suite &suite, const PictureSize &size)
{
    const QString path = suite.cache.jpeg(size.width, size.height);
    std::vector<unsigned char> buffer;
    // The same decoder on both sides, with the buffer as the only difference, so a ratio of 1.25
    // means that new memory adds a quarter to the decode.
    const Pair pair =
        measurePair([&] { return timedJpegDecode(path, nullptr); }, [&] { return timedJpegDecode(path, &buffer); });
    suite.report.add({QStringLiteral("tjDecompress2 into a fresh buffer"), size.label, size.pixels(), Unit::Seconds,
                      pair.ours, pair.reference, QStringLiteral("tjDecompress2, buffer reused"), 0.0,
                      QStringLiteral("context: the page faults of a new picture buffer")});
}

const QString ManyScansBenchmark = QStringLiteral("Refuse a JPEG of 2647 scans");

// A few hundred kilobytes of progressive JPEG whose 2647 near-empty scans
// would each run over the whole frame: the loader refuses it as damaged from
// the count of its scans, before any decode (the click must say so within a
// second). The reference is libjpeg-turbo's own guard, which decodes 500 of
// the scans before it gives up.
void refuseManyScans(Suite &suite, const PictureSize &size)
{
    const QString path = suite.cache.root() + QStringLiteral("/scans-2647-%1x%2.jpg").arg(size.width).arg(size.height);
    // Written again on every call, with no look at what the cache holds, so a change to the
    // fixture takes effect at once.
    reference::writeBytes(path, reliability::progressiveJpegWithScans(size.width, size.height, 3, 2647), false);
    // Shared by both closures and never cleared between runs, so one wrong outcome in any run
    // marks the whole row.
    QString problem;
    std::vector<unsigned char> buffer;
    const Pair pair = measurePair(
        [&] {
            const double start = now();
            // The exception is the expected outcome here, so throwing and catching it are part of
            // the measured time.
            try {
                (void)formats::loadPicture(path);
                // Reached only when loadPicture returned a picture instead of refusing the file.
                problem = QStringLiteral("shown");
            } catch (const formats::PictureError &refused) {
                // A refusal for another reason also counts as a problem. Exceptions of types other
                // than PictureError are not caught and end the benchmark.
                if (refused.fault() != formats::PictureFault::Damaged)
                    problem = QStringLiteral("refused, but not as damaged");
            }
            return now() - start;
        },
        [&] {
            const double start = now();
            // True means that the decode ran to its end, so the scan limit did not stop it and the
            // time is no measure of a refusal.
            if (reference::decodeJpegLimitingScans(path, buffer))
                problem = QStringLiteral("the reference decoded it");
            return now() - start;
        });
    suite.report.add({ManyScansBenchmark, size.label, size.pixels(), Unit::Seconds, pair.ours, pair.reference,
                      QStringLiteral("tjDecompress2, TJFLAG_LIMITSCANS"), 0.0,
                      problem.isEmpty() ? QStringLiteral("formats::loadPicture, refused")
                                        : QStringLiteral("**") + problem + QStringLiteral("**")});
}

} // namespace

// suite.wants is asked before the sizes are gone through, so a row that is filtered out makes no
// picture files. The two context rows and the refusal come after the opens.
void runPictureBenchmarks(Suite &suite)
{
    for (const bool fit : {false, true}) {
        const QString name =
            fit ? QStringLiteral("Open a JPEG, fitting on") : QStringLiteral("Open a JPEG, fitting off");
        if (suite.wants(name))
            for (const PictureSize &size : suite.sizes(jpegSizes()))
                openJpeg(suite, size, fit);
    }
    for (const bool fit : {false, true}) {
        const QString name = fit ? QStringLiteral("Open a PNG, fitting on") : QStringLiteral("Open a PNG, fitting off");
        if (suite.wants(name))
            for (const PictureSize &size : suite.sizes(pngSizes()))
                openPng(suite, size, fit);
    }
    // Must be the same text as the row name in readerAlone, and likewise below for freshBuffer, or
    // the filter and the report would disagree.
    if (suite.wants(QStringLiteral("formats::loadPicture alone (JPEG)")))
        for (const PictureSize &size : suite.sizes(jpegSizes()))
            readerAlone(suite, size);
    if (suite.wants(QStringLiteral("tjDecompress2 into a fresh buffer")))
        for (const PictureSize &size : suite.sizes(jpegSizes()))
            freshBuffer(suite, size);
    if (suite.wants(ManyScansBenchmark))
        for (const PictureSize &size : suite.sizes(jpegSizes()))
            refuseManyScans(suite, size);
}

} // namespace bench

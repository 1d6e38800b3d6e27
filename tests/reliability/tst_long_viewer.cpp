// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text viewer opened and closed 1 000 times at full speed, with edits,
// saves, the open button and every answer to "是否保存": no crash, every
// file as the answers left it, and nothing piling up.

#include "reliability/fixtures.h"
#include "reliability/longrun.h"
#include "support/controls.h"
#include "support/encodings.h"
#include "support/program.h"
#include "support/viewer.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace reliability;
using testing::Program;
using testing::writeFile;

namespace {

constexpr int Openings = 1000;
// About five handler steps go to each opening: the warm-up is the first
// thousand of them.
constexpr int WarmUpOpenings = 200;
constexpr int SampleEvery = 50;

// Each edit is "改" and a digit; `change` is "改" as the file writes it.
struct TextFile {
    QString name;
    QByteArray bytes;
    QByteArray change;
    bool wide = false; // two bytes a character, low byte first

    [[nodiscard]] QByteArray editAsWritten(int digit) const
    {
        QByteArray written = change + char('0' + digit);
        if (wide)
            written += '\0';
        return written;
    }
};

QList<TextFile> textFiles()
{
    QStringEncoder utf16("UTF-16LE");
    return {
        {QStringLiteral("gbk.txt"), testing::encodedAs("GBK", QStringLiteral("第一行\r\n第二行\r\n")), "\xB8\xC4"},
        {QStringLiteral("utf8.txt"), QStringLiteral("UTF-8 文字\n第二行\n").toUtf8(), "\xE6\x94\xB9"},
        {QStringLiteral("utf16.txt"), QByteArray("\xFF\xFE", 2) + QByteArray(utf16(QStringLiteral("宽字符\r\n"))),
         "\x39\x65", true},
        {QStringLiteral("longer.txt"), QByteArray("a line of a longer text file\n").repeated(3000), "\xE6\x94\xB9"},
        // UTF-8 with bytes that no encoding reads: \xC0 before a blank is no GBK either.
        {QStringLiteral("odd.txt"),
         QStringLiteral("第一行有中文内容 ").toUtf8() + literalBytes("\xFF NUL \0 here \xC0\n"), "\xE6\x94\xB9"},
    };
}

} // namespace

class LongViewerTest : public QObject {
    Q_OBJECT

private slots:
    void thousandOpeningsAndClosings()
    {
        QTemporaryDir dir;
        const QList<TextFile> files = textFiles();
        QMap<QString, QByteArray> expected;
        for (const TextFile &file : files) {
            QVERIFY(writeFile(dir.filePath(file.name), file.bytes));
            expected.insert(file.name, file.bytes);
        }
        Program program;
        QVERIFY(program.openFolder(dir.path()));
        LongRun run;
        for (int opening = 1; opening <= Openings; ++opening) {
            const TextFile &file = files[opening % files.size()];
            program.t.boxes.shown.clear();
            program.click(file.name);
            QVERIFY(program.viewerShown());
            text::TextViewer &viewer = *program.viewer();
            testing::typeAtEnd(viewer, QStringLiteral("改%1").arg(opening % 10));
            const QByteArray saved = expected.value(file.name) + file.editAsWritten(opening % 10);

            switch (opening % 4) {
            case 0: // saved by the button, closed without a question
                viewer.saveFile();
                expected[file.name] = saved;
                viewer.closeFile();
                QCOMPARE(program.t.boxes.prompts(), QStringList{});
                break;
            case 1: // Yes at the close: saved
                program.t.boxes.answer(widgets::mb::Yes);
                viewer.closeFile();
                expected[file.name] = saved;
                QCOMPARE(program.t.boxes.prompts(), QStringList{text::SaveQuestion});
                break;
            case 2: // Cancel, then No: closed unsaved
                program.t.boxes.answer(widgets::mb::Cancel);
                viewer.closeFile();
                QVERIFY(program.viewerShown());
                program.t.boxes.answer(widgets::mb::No);
                viewer.closeFile();
                QCOMPARE(program.t.boxes.prompts(), (QStringList{text::SaveQuestion, text::SaveQuestion}));
                break;
            case 3: // No at the open button, another file chosen, closed unedited
                program.t.boxes.answer(widgets::mb::No);
                program.t.platform.filesToChoose.push_back(dir.filePath(files[(opening + 1) % files.size()].name));
                viewer.openFile();
                viewer.closeFile();
                QCOMPARE(program.t.boxes.prompts(), QStringList{text::SaveQuestion});
                break;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!program.viewer());
            QCOMPARE(readFile(dir.filePath(file.name)), expected.value(file.name));
            if (opening == WarmUpOpenings)
                run.warmedUp();
            if (opening > WarmUpOpenings && opening % SampleEvery == 0)
                run.expectNothingPiledUp(opening);
        }
        run.printMemory("text viewer");
    }
};

QTEST_MAIN(LongViewerTest)

#include "tst_long_viewer.moc"

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/filenames.h"
#include "system/folderreading.h"
#include "widgets/filelists.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (const char16_t u : list)
        s.append(QChar(u));
    return s;
}

// The order the lists have always had, written the plain way: the case-folded
// names by their UTF-16 units, then the names themselves.
QStringList sortedByTheRule(QStringList names)
{
    // Folds both names anew for each comparison: slow, but independent of sys::sortNames. "A" and
    // "a" fold alike, so the second step decides, 0x41 before 0x61. Only identical names tie, so
    // the result does not depend on the order of the input.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a.toCaseFolded(), b.toCaseFolded(), Qt::CaseSensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QStringList shuffled(QStringList names, quint32 seed)
{
    QRandomGenerator random(seed);
    // i + 1 is an exclusive bound, so an element may also stay where it is. For an empty list i
    // starts at -1, the size being signed, and the loop is skipped.
    for (qsizetype i = names.size() - 1; i > 0; --i)
        names.swapItemsAt(i, qsizetype(random.bounded(quint32(i + 1))));
    return names;
}

// Characters whose folding or UTF-16 units make the order easy to get wrong.
const QStringList &awkwardCharacters()
{
    // Entries are joined freely by randomNames, so neighbours can merge: 0xD801 followed by 0xDC80
    // makes a valid surrogate pair, U+10480.
    static const QStringList characters{"a",
                                        "A",
                                        "z",
                                        "Z",
                                        "k",
                                        "K",
                                        "0",
                                        "9",
                                        " ",
                                        ".",
                                        "-",
                                        "_",
                                        "~",
                                        "\u00e9",
                                        "\u00c9",
                                        "\u00b5",
                                        "\u039c",
                                        "\u03bc",
                                        "\u00df",
                                        "\u1e9e",
                                        "\u0130",
                                        "\u0131",
                                        "\u212a",
                                        "\u2126",
                                        "\u03c9",
                                        "\u4e00",
                                        "\u7167",
                                        "\u4f1a",
                                        "\u6587",
                                        "\u3000",
                                        "\uff21",
                                        "\uff41",
                                        "\ufffd",
                                        "\ue000",
                                        QString::fromUcs4(U"\U0001F600"),
                                        QString::fromUcs4(U"\U00010400"),
                                        QString::fromUcs4(U"\U00010428"),
                                        units({0xDC80}),
                                        units({0xDCC1}),
                                        units({0xDCFF}),
                                        units({0xD801})};
    return characters;
}

// Gives distinct names of 1 to `longest` entries. An entry outside the BMP adds two units, so 24
// entries can make 48 units. The same seed gives the same names.
QStringList randomNames(int count, int longest, quint32 seed)
{
    QRandomGenerator random(seed);
    const QStringList &characters = awkwardCharacters();
    QStringList names;
    // Ends only if that many distinct names exist. With 41 entries and up to 3 in a name there are
    // over 70,000, well above the 3000 asked for.
    while (names.size() < count) {
        QString name;
        const int length = 1 + int(random.bounded(quint32(longest)));
        for (int i = 0; i < length; ++i)
            name += characters[qsizetype(random.bounded(quint32(characters.size())))];
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// Files named by their bytes, removed by their bytes too: the temporary
// folder cannot remove names that are not UTF-8 by itself.
class NativeFiles {
public:
    explicit NativeFiles(const QString &folder) : folder_(QFile::encodeName(folder) + '/') {}
    // A copy would unlink the same names again when it is destroyed.
    NativeFiles(const NativeFiles &) = delete;
    NativeFiles &operator=(const NativeFiles &) = delete;
    ~NativeFiles()
    {
        for (const QByteArray &name : std::as_const(names_))
            ::unlink((folder_ + name).constData());
    }
    bool create(const QByteArray &name)
    {
        // O_EXCL makes an existing name fail, so "b.txt" and "B.TXT" falling together on a
        // case-insensitive file system are noticed rather than quietly counted as one file.
        const int fd = ::open((folder_ + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        // Recorded before the close, so that the file is removed even when closing it fails.
        names_.append(name);
        return ::close(fd) == 0;
    }

private:
    QByteArray folder_;
    // Holds just the names created here; a file that was there before is never unlinked.
    QList<QByteArray> names_;
};

} // namespace

// Checks sys::sortNames against orders written by hand, then against sortedByTheRule on random
// names, and last through a FileList reading real files. Qt Test runs the private slots; one
// ending in _data fills the rows for the slot it is named after.
class ListOrderTest : public QObject {
    Q_OBJECT
private slots:
    // A row holds only the expected order; the test makes its own input by shuffling it.
    void namesSortCaseInsensitivelyThenByTheirOwnUnits_data()
    {
        QTest::addColumn<QStringList>("expected");
        // "_" is 0x5F, above "A" (0x41) but below the folded "a" (0x61), so "_x" comes first only
        // when folded names are compared.
        QTest::newRow("upper and lower case") << QStringList{"_x", "A", "a", "B", "b", "Z"};
        QTest::newRow("a name before its longer names") << QStringList{"ab", "ABC", "abc", "abcd", "abcD."};
        QTest::newRow("punctuation by its code") << QStringList{"a b", "a-b", "a.txt", "a0", "a_b", "a~"};
        QTest::newRow("ASCII before Chinese") << QStringList{
            "IMG_1.JPG", "img_1.jpg", "Scan 2.png", "\u4f1a\u8bae\u8bb0\u5f55", "\u6587\u6863-1", "\u7167\u7247 2.jpg"};
        // The first ten units are the same throughout; "00000a" comes last because "a" (0x61) is
        // above "2" (0x32).
        QTest::newRow("long names that differ late")
            << QStringList{"\u4f1a\u8bae\u8bb0\u5f55 000001.DOC", "\u4f1a\u8bae\u8bb0\u5f55 000001.doc",
                           "\u4f1a\u8bae\u8bb0\u5f55 000002.doc", "\u4f1a\u8bae\u8bb0\u5f55 000002.doc2",
                           "\u4f1a\u8bae\u8bb0\u5f55 00000a.doc"};
        // U+00B5, U+039C and U+03BC all fold to U+03BC, so their own units set the order among
        // them.
        QTest::newRow("Latin and Greek fold")
            << QStringList{"Zoe", "\u00c9mile", "\u00e9mile", "\u00b5", "\u039c", "\u03bc"};
        QTest::newRow("Kelvin sign folds to k") << QStringList{"K1", "k1", "\u212a1", "L"};
        // U+1F600 is stored as 0xD83D 0xDE00, and 0xD83D is below 0xE000 although the code point
        // is higher.
        QTest::newRow("by UTF-16 units, not code points")
            << QStringList{"\u4e00", QString::fromUcs4(U"\U0001F600"), "\ue000", "\ufffd"};
        QTest::newRow("outside the BMP, folding alike")
            << QStringList{QString::fromUcs4(U"\U00010400"), QString::fromUcs4(U"\U00010428")};
        // The escaped units 0xDCB0 and 0xDCFF fall between the surrogate pair's 0xD83D and 0xE000.
        QTest::newRow("names that are not UTF-8") << QStringList{"a",
                                                                 "a\u00e9",
                                                                 "a" + units({0xDCE9}),
                                                                 "\u4e00",
                                                                 QString::fromUcs4(U"\U0001F600"),
                                                                 units({0xDCB0, 0xDCA1}),
                                                                 units({0xDCFF}) + ".txt",
                                                                 "\ue000"};
    }

    void namesSortCaseInsensitivelyThenByTheirOwnUnits()
    {
        QFETCH(QStringList, expected);
        // Checks the row itself first, so that a wrongly written row is told apart from a wrong
        // sort.
        QCOMPARE(sortedByTheRule(shuffled(expected, 1)), expected);
        for (quint32 seed = 1; seed <= 5; ++seed) {
            QStringList names = shuffled(expected, seed);
            sys::sortNames(names);
            QCOMPARE(names, expected);
        }
    }

    void manyAwkwardNamesSortByTheRule_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("longest");
        QTest::newRow("short names, many alike") << 3000 << 3;
        QTest::newRow("names longer than the key's head") << 2000 << 24;
    }

    void manyAwkwardNamesSortByTheRule()
    {
        QFETCH(int, count);
        QFETCH(int, longest);
        // The seed comes from the row, 3003 or 2024, so a failure can be repeated with the same
        // names.
        const QStringList names = randomNames(count, longest, quint32(count + longest));
        QStringList sorted = names;
        sys::sortNames(sorted);
        QCOMPARE(sorted, sortedByTheRule(names));
    }

    void emptyAndSingleListsStayAsTheyAre()
    {
        QStringList none;
        sys::sortNames(none);
        QVERIFY(none.isEmpty());
        QStringList one{"\u00c9"};
        sys::sortNames(one);
        QCOMPARE(one, QStringList{"\u00c9"});
    }

    // On disk, names that are not UTF-8 take their place by their escaped
    // units and still name their own files.
    void fileListOrdersNamesOnDiskByTheRule()
    {
        QTemporaryDir dir;
        const QList<QByteArray> bytes{"b.txt",        "B.TXT",
                                      "a\xe9",        "a\xc3\xa9",
                                      "\xd6\xd0.txt", "\xe4\xb8\xad.txt",
                                      "\xff",         "\xf0\x9f\x98\x80",
                                      ".hidden",      "Zeta",
                                      "\xe2\x84\xaa", "k",
                                      "\xee\x80\x80"};
        // Declared after dir so that it is destroyed first, while the folder still exists.
        NativeFiles files(dir.path());
        QStringList names;
        for (const QByteArray &name : bytes) {
            QVERIFY2(files.create(name), name.constData());
            names.append(sys::decodeFileName(name));
        }
        widgets::FileList list(nullptr);
        list.setPath(dir.path());
        QStringList shown;
        for (int i = 0; i < list.count(); ++i) {
            shown.append(list.itemText(i));
            // The expected names come from the same decoding, so comparing them alone would miss
            // lost bytes. Encoding the shown text again must give the bytes of a created file.
            QVERIFY(bytes.contains(sys::encodeFileName(list.itemText(i))));
        }
        QCOMPARE(shown, sortedByTheRule(names));
    }
};

// The test builds widgets, so it needs the application object this macro makes. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(ListOrderTest)
#include "tst_listorder.moc"

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/error.h"
#include "system/pattern.h"

#include <QTest>

// Checks which file names a sys::FilePattern accepts and which pattern texts its constructor
// refuses. The data method fills a table of pattern, name and expected answer, and QTest runs the
// method of the same name once for each row, building a fresh pattern from it. Refusals are tested
// apart from the table, because they arrive as a sys::Error from the constructor and not as a
// false from matches(). No window is needed, so the program runs without a GUI application.
class PatternTest : public QObject {
    Q_OBJECT
private slots:
    void matchesLikeTheClassicFileList_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("*.* with a dot") << "*.*"
                                        << "a.txt" << true;
        QTest::newRow("*.* without a dot") << "*.*"
                                           << "README" << true;
        QTest::newRow("*.* hidden file") << "*.*"
                                         << ".bashrc" << true;
        QTest::newRow("case-insensitive extension") << "*.BMP"
                                                    << "photo.bmp" << true;
        QTest::newRow("case-insensitive name") << "Photo*"
                                               << "PHOTO1.jpg" << true;
        QTest::newRow("extension mismatch") << "*.bmp"
                                            << "photo.jpg" << false;
        QTest::newRow("list, first") << "*.bmp;*.jpg"
                                     << "x.bmp" << true;
        QTest::newRow("list, second") << "*.bmp;*.jpg"
                                      << "x.JPG" << true;
        QTest::newRow("list, neither") << "*.bmp;*.jpg"
                                       << "x.png" << false;
        // Blanks around the semicolon belong to neither pattern: were the one before *.jpg kept,
        // x.jpg would have to begin with a blank.
        QTest::newRow("list with blanks") << "*.bmp ; *.jpg"
                                          << "x.jpg" << true;
        QTest::newRow("? one character") << "a?c.txt"
                                         << "abc.txt" << true;
        QTest::newRow("? needs a character") << "a?c.txt"
                                             << "ac.txt" << false;
        QTest::newRow("? not two") << "a?c.txt"
                                   << "abbc.txt" << false;
        QTest::newRow("star in the middle") << "a*z"
                                            << "abcz" << true;
        // The whole name must be used up: in abcza the z is found, but an a is left over after it.
        QTest::newRow("star needs the tail") << "a*z"
                                             << "abcza" << false;
        QTest::newRow("exact name") << "readme.txt"
                                    << "README.TXT" << true;
        // A pattern ending in a dot asks for names without an extension, so Makefile, which has no
        // dot at all, matches, while a.txt in the next row does not.
        QTest::newRow("trailing dot: no extension") << "*."
                                                    << "Makefile" << true;
        QTest::newRow("trailing dot refuses extension") << "*."
                                                        << "a.txt" << false;
        QTest::newRow("empty lists everything") << ""
                                                << "anything.at.all" << true;
        QTest::newRow("Chinese names") << "*.txt" << QString::fromUtf8("三国演义.TXT") << true;
        // The first b is followed by xxb, not by the closing c, so the last star has to stretch
        // over the second b before the match succeeds.
        QTest::newRow("backtracking") << "*a*b*c"
                                      << "xxaxxbxxbxxc" << true;
    }
    void matchesLikeTheClassicFileList()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(sys::FilePattern(pattern).matches(name), matches);
    }

    void refusesPatternsThatNameAnotherPlace()
    {
        QVERIFY_THROWS_EXCEPTION(sys::Error, sys::FilePattern(QStringLiteral("../*.txt")));
        QVERIFY_THROWS_EXCEPTION(sys::Error, sys::FilePattern(QStringLiteral("/etc/*")));
        // The null character is appended as a QChar, so it counts as the second character of the
        // string and does not end it.
        QVERIFY_THROWS_EXCEPTION(sys::Error, sys::FilePattern(QStringLiteral("a") + QChar(0)));
        QCOMPARE(sys::FilePattern().text(), QStringLiteral("*.*"));
    }
};

QTEST_GUILESS_MAIN(PatternTest)
#include "tst_pattern.moc"

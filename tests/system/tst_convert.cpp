// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/convert.h"
#include "system/error.h"

#include <QTest>

class ConvertTest : public QObject {
    Q_OBJECT
private slots:
    void valReadsTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("leading zeros") << "007" << 7.0;
        QTest::newRow("digits then letters") << "12abc" << 12.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("leading blank") << " 3" << 3.0;
        QTest::newRow("negative") << "-4" << -4.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("fraction") << "2.5x" << 2.5;
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("blanks inside") << "1 2" << 12.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("exponent without digits") << "5e" << 5.0;
        QTest::newRow("full-width digits are no digits") << QString::fromUtf8("１２") << 0.0;
    }
    void valReadsTheLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(sys::val(text), expected);
    }

    void wholeNumbersRoundHalvesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("2.5001") << 2.5001 << 3;
    }
    void wholeNumbersRoundHalvesToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(int(sys::toInt16(value)), expected);
        QCOMPARE(int(sys::toInt32(value)), expected);
    }

    void outOfRangeThrows()
    {
        QCOMPARE(sys::toInt16(32767.4), std::int16_t(32767));
        QCOMPARE(sys::toInt16(-32768.5), std::int16_t(-32768)); // halves to even stays in range
        QVERIFY_THROWS_EXCEPTION(sys::Error, (void)sys::toInt16(32767.5));
        QVERIFY_THROWS_EXCEPTION(sys::Error, (void)sys::toInt16(-32769));
        QCOMPARE(sys::toInt32(2147483647.0), std::int32_t(2147483647));
        QVERIFY_THROWS_EXCEPTION(sys::Error, (void)sys::toInt32(2147483647.5));
        QVERIFY_THROWS_EXCEPTION(sys::Error, (void)sys::toInt32(-2147483649.0));
        QVERIFY_THROWS_EXCEPTION(sys::Error, (void)sys::toInt32(std::nan("")));
    }

    void strPutsABlankBeforeNonNegativeNumbers()
    {
        QCOMPARE(sys::str(std::int64_t(512)), QStringLiteral(" 512"));
        QCOMPARE(sys::str(std::int64_t(0)), QStringLiteral(" 0"));
        QCOMPARE(sys::str(std::int64_t(-4)), QStringLiteral("-4"));
        QCOMPARE(sys::str(std::int64_t(5000000000)), QStringLiteral(" 5000000000"));
        QCOMPARE(sys::str(4.0), QStringLiteral(" 4"));
        QCOMPARE(sys::str(42.0), QStringLiteral(" 42"));
        QCOMPARE(sys::str(0.5), QStringLiteral(" .5"));
        QCOMPARE(sys::str(-2.5), QStringLiteral("-2.5"));
    }
};

QTEST_GUILESS_MAIN(ConvertTest)
#include "tst_convert.moc"

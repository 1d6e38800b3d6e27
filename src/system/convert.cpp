// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/convert.h"

#include "system/error.h"
#include "system/uitext.h"

#include <cmath>
#include <limits>

namespace sys {

namespace {

// Converts text to numbers and numbers to text, and narrows doubles to 16- and 32-bit integers.
// Parsing drops the blanks, copies the leading number into a plain form and leaves the conversion
// to Qt; text without a number gives 0.0, not an error. Narrowing is stricter, and both widths
// share one template that throws when the value does not fit. Nothing is kept between calls.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

template <typename Int> Int roundChecked(double value)
{
    // NaN compares false with everything, so the range test below would let it through to a cast
    // that is undefined for it.
    if (std::isnan(value))
        throw Error(VESKARIN_UI_TEXT("sys::Convert", "溢出"));
    const double rounded = std::nearbyint(value); // current mode: to nearest, ties to even
    // Tested after rounding: for 16 bits, 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
    // and throws, and -32768.5 goes to the even -32768 and passes.
    if (rounded < double(std::numeric_limits<Int>::min()) || rounded > double(std::numeric_limits<Int>::max()))
        throw Error(VESKARIN_UI_TEXT("sys::Convert", "溢出"));
    return static_cast<Int>(rounded);
}

} // namespace

double val(const QString &text)
{
    // Blanks are skipped wherever they stand, so " 1 2" reads as 12.
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            compact.append(c);
    }
    qsizetype i = 0;
    const qsizetype n = compact.size();
    QString number;
    if (i < n && (compact[i] == u'-' || compact[i] == u'+'))
        number.append(compact[i++]);
    qsizetype digits = 0;
    while (i < n && compact[i].isDigit() && compact[i].unicode() < 128) {
        number.append(compact[i++]);
        ++digits;
    }
    if (i < n && compact[i] == u'.') {
        number.append(compact[i++]);
        while (i < n && compact[i].unicode() >= u'0' && compact[i].unicode() <= u'9') {
            number.append(compact[i++]);
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // A `d` marks an exponent too and is rewritten as `e`: "1d3" gives 1000. Without digits after
    // it the exponent is dropped, so "2e+" reads as 2.
    if (i < n && (compact[i] == u'e' || compact[i] == u'E' || compact[i] == u'd' || compact[i] == u'D')) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (compact[j] == u'-' || compact[j] == u'+'))
            exponent.append(compact[j++]);
        qsizetype expDigits = 0;
        while (j < n && compact[j].unicode() >= u'0' && compact[j].unicode() <= u'9') {
            exponent.append(compact[j++]);
            ++expDigits;
        }
        if (expDigits > 0)
            number.append(exponent);
    }
    bool ok = false;
    const double result = number.toDouble(&ok);
    return ok ? result : 0.0;
}

std::int16_t toInt16(double value)
{
    return roundChecked<std::int16_t>(value);
}
std::int32_t toInt32(double value)
{
    return roundChecked<std::int32_t>(value);
}

QString str(std::int64_t value)
{
    const QString digits = QString::number(value);
    return value >= 0 ? QLatin1Char(' ') + digits : digits;
}

QString str(double value)
{
    // At most 15 significant digits, then the zero before the point goes: 0.5 gives " .5" and
    // -0.25 gives "-.25".
    QString digits = QString::number(value, 'g', 15);
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    else if (digits.startsWith(QLatin1String("-0.")))
        digits.remove(1, 1);
    return value >= 0 ? QLatin1Char(' ') + digits : digits;
}

} // namespace sys

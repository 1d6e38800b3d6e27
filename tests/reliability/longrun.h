#pragma once

// Resident memory over a long run: a level taken once the run has warmed up
// and one at its end, which may differ by a tenth at most.

#include "reliability/child.h"

#include <QList>
#include <QTest>

namespace reliability {

// AddressSanitizer keeps freed memory in quarantine, so that under it the
// resident memory grows for a while whatever the program does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

class MemoryTrace {
public:
    void sample(int step) { samples_.append({step, residentKilobytes()}); }
    void warmedUp() { warm_ = residentKilobytes(); }
    [[nodiscard]] qint64 warm() const { return warm_; }
    [[nodiscard]] qint64 last() const { return samples_.isEmpty() ? -1 : samples_.last().second; }

    void print(const char *run) const
    {
        QStringList parts;
        for (const auto &[step, kilobytes] : samples_)
            parts.append(QStringLiteral("%1:%2").arg(step).arg(kilobytes));
        qInfo("%s: resident kB after the warm-up %lld, at the end %lld (%+.1f%%); by count %s", run, warm_, last(),
              100.0 * double(last() - warm_) / double(warm_), qPrintable(parts.join(QLatin1Char(' '))));
    }

    // Called last: every step has been checked by then.
    void expectWithinATenth() const
    {
        if (UnderAddressSanitizer)
            QSKIP("the memory level says nothing under AddressSanitizer's quarantine (the steps were all checked)");
        QVERIFY2(withinATenth(), "resident memory grew by more than a tenth after the warm-up");
    }

    [[nodiscard]] bool withinATenth() const { return warm_ > 0 && last() <= warm_ + warm_ / 10; }

private:
    QList<std::pair<int, qint64>> samples_;
    qint64 warm_ = -1;
};

} // namespace reliability

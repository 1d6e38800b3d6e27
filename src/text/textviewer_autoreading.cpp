#include "text/textviewer.h"

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/keys.h"

#include <algorithm>
#include <limits>

namespace text {

void Form3::Command4_Click()
{
    m_.f7 = 2;
    try {
        context_.registry.showModal(app::WindowId::Form7);
    } catch (const runtime::Error &) {
        // No interval dialog to show: the reading interval stays as it is.
    }
    m_.f7 = 0;
}

void Form3::Command5_Click()
{
    std::int32_t &readsec = context_.state.module1.readsec;
    if (m_.gg != runtime::False) {
        stopReading();
    } else {
        if (readsec < 1)
            readsec = 2;
        m_.gg = runtime::True;
        Timer1.setInterval(readingInterval(readsec));
        Command5.setCaption(StopReadingCaption);
    }
    text1.setFocus();
}

void Form3::stopReading()
{
    m_.gg = runtime::False;
    Timer1.setInterval(0);
    Command5.setCaption(StartReadingCaption);
}

void Form3::Timer1_Timer()
{
    // Keys and page time only while the reader is looking at this window.
    if (m_.ff == runtime::True) {
        if (context_.state.module1.readsec <= 40)
            readOneLine();
        else
            countTowardsPage();
    }
    rearmTimer();
}

void Form3::readOneLine()
{
    text1.setFocus();
    runtime::sendKeys(QStringLiteral("{down}"));
}

void Form3::countTowardsPage()
{
    // The interval is read back: the first page tick after line mode counts the line interval.
    const std::int64_t counted = std::int64_t{m_.sj} + Timer1.Interval();
    m_.sj = static_cast<std::int32_t>(std::min<std::int64_t>(counted, std::numeric_limits<std::int32_t>::max()));
    setWindowTitle(Form3Caption + QLatin1Char(' ') + runtime::str(m_.sj / 1000.0));
    if (std::int64_t{m_.sj} > std::int64_t{context_.state.module1.readsec} * 1000) {
        text1.setFocus();
        runtime::sendKeys(QStringLiteral("{pgdn}"));
        m_.sj = 0;
    }
}

void Form3::rearmTimer()
{
    Timer1.setInterval(m_.gg == runtime::True ? readingInterval(context_.state.module1.readsec) : 0);
}

} // namespace text

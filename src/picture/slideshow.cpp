#include "picture/slideshow.h"

#include "runtime/convert.h"
#include "runtime/dirlisting.h"
#include "runtime/error.h"
#include "runtime/picture.h"

#include <limits>

namespace picture {

namespace {

const QString EveryFile = QStringLiteral("*.*");

} // namespace

QString slideshowDirectory(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

std::int32_t slideInterval(std::int32_t showsec)
{
    if (showsec < 1)
        return 4000;
    const std::int64_t milliseconds = std::int64_t(showsec) * 1000;
    if (milliseconds > std::numeric_limits<std::int32_t>::max())
        throw runtime::Error(QStringLiteral("溢出"));
    return std::int32_t(milliseconds);
}

Slideshow::Slideshow(app::Context &context, Controls controls) : context_(context), c_(controls) {}

void Slideshow::Label1_Click()
{
    try {
        toggleAndStart();
    } catch (const std::exception &) {
        c_.Timer1.setInterval(1);
    }
}

void Slideshow::Timer1_Timer()
{
    try {
        step();
    } catch (const std::exception &) {
        c_.Timer1.setInterval(1);
    }
}

void Slideshow::toggleAndStart()
{
    app::Form1Members &form1 = context_.state.form1;
    form1.showon = runtime::boolean(form1.showon == runtime::False);
    c_.Label1.setCaption(form1.showon ? SlideshowStopCaption : SlideshowStartCaption);
    // Stopping leaves the timer at its last interval; its ticks then do nothing.
    if (!form1.showon)
        return;
    form1.aa = slideshowDirectory(c_.Dir1.Path());
    const QString name = runtime::programListing().first(form1.aa + EveryFile);
    hidePicture();
    // With no ordinary file the pane keeps the picture it had.
    if (!name.isEmpty())
        c_.Image1.setPicture(runtime::loadPicture(form1.aa + name));
    layOutPicture();
    showPicture();
    armInterval();
}

void Slideshow::step()
{
    const app::Form1Members &form1 = context_.state.form1;
    if (!form1.showon)
        return;
    runtime::DirListing &listing = runtime::programListing();
    QString name = listing.next();
    if (name.isEmpty())
        name = listing.first(form1.aa + EveryFile);
    c_.Label2.setCaption(name);
    hidePicture();
    c_.Image1.setPicture(runtime::loadPicture(form1.aa + name));
    // A step arms the next interval before the picture is laid out.
    armInterval();
    layOutPicture();
    showPicture();
}

void Slideshow::hidePicture()
{
    c_.Image1.setStretch(false);
    c_.Image1.setVisible(false);
}

void Slideshow::layOutPicture()
{
    if (context_.state.module1.autofit)
        c_.pane.tz();
    else
        c_.pane.fSCROLL();
}

void Slideshow::showPicture()
{
    c_.Image1.setStretch(context_.state.module1.autofit != runtime::False);
    c_.Image1.setVisible(true);
}

void Slideshow::armInterval()
{
    c_.Timer1.setInterval(slideInterval(context_.state.module1.showsec));
}

} // namespace picture

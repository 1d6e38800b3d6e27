#include "picture/slideshow.h"

#include "runtime/convert.h"
#include "runtime/dirlisting.h"
#include "runtime/error.h"
#include "runtime/filenames.h"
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

Slideshow::Slideshow(app::Context &context, Controls controls)
    : context_(context), c_(controls), prefetch_(new SlidePrefetch(&c_.Timer1))
{
}

Slideshow::~Slideshow()
{
    delete prefetch_.data();
}

void Slideshow::Label1_Click()
{
    try {
        toggleAndStart();
    } catch (const std::exception &) {
        skip();
    }
    prepareNext();
}

void Slideshow::Timer1_Timer()
{
    if (!context_.state.form1.showon)
        return;
    try {
        if (!step())
            skip();
    } catch (const std::exception &) {
        skip();
    }
    prepareNext();
}

void Slideshow::toggleAndStart()
{
    app::Form1Members &form1 = context_.state.form1;
    form1.showon = runtime::boolean(form1.showon == runtime::False);
    c_.Label1.setCaption(form1.showon ? SlideshowStopCaption : SlideshowStartCaption);
    // A stopped slideshow has nothing to do on a tick: the timer rests.
    if (!form1.showon) {
        c_.Timer1.setInterval(0);
        return;
    }
    form1.aa = slideshowDirectory(c_.Dir1.Path());
    prefetch_->drop();
    passShowedPicture_ = false;
    const QString name = runtime::programListing().first(form1.aa + EveryFile);
    hidePicture();
    // With no ordinary file the pane keeps the picture it had.
    if (!name.isEmpty() && !assignPicture(form1.aa + name))
        throw runtime::Error(QStringLiteral("无效的图片"));
    layOutPicture();
    showPicture();
    passShowedPicture_ = !name.isEmpty();
    armInterval();
}

// False, or a throw, when the step fails.
bool Slideshow::step()
{
    const app::Form1Members &form1 = context_.state.form1;
    runtime::DirListing &listing = runtime::programListing();
    QString name = listing.next();
    if (name.isEmpty()) {
        passShowedPicture_ = false;
        name = listing.first(form1.aa + EveryFile);
    }
    c_.Label2.setCaption(runtime::displayFileName(name));
    hidePicture();
    if (!assignPicture(form1.aa + name))
        return false;
    // A step arms the next interval before the picture is laid out.
    armInterval();
    layOutPicture();
    showPicture();
    passShowedPicture_ = true;
    return true;
}

// The prepared picture when it is still good, else the file decoded now
// (which throws when it is no picture). False: the worker found the file,
// unchanged since, to be no picture.
bool Slideshow::assignPicture(const QString &path)
{
    const Decoding decoding = paneDecoding();
    std::optional<PreparedPicture> prepared = prefetch_->take(path, decoding);
    if (!prepared)
        prepared = PreparedPicture{true, decodeForPane(path, decoding)};
    if (!prepared->isPicture)
        return false;
    PaneImage &picture = prepared->picture;
    if (picture.image.size() == picture.fullSize)
        c_.Image1.setPicture(picture.image);
    else
        c_.Image1.setPicture(picture.image, picture.fullSize, [path] { return runtime::loadPicture(path); });
    return true;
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

// The next file follows at once, unless this was the last of a pass that
// showed no picture: the next pass then waits an interval, so that a folder
// without pictures is not read again and again without a pause.
void Slideshow::skip()
{
    c_.Timer1.setInterval(passShowedPicture_ || !passIsOver() ? 1 : restInterval());
}

bool Slideshow::passIsOver() const
{
    const std::optional<QString> ahead = runtime::programListing().peek();
    return !ahead || ahead->isEmpty();
}

// The slideshow's interval, or the one it has when none is set should the
// setting not fit.
std::int32_t Slideshow::restInterval() const
{
    try {
        return slideInterval(context_.state.module1.showsec);
    } catch (const runtime::Error &) {
        return slideInterval(0);
    }
}

// Runs after the handler's own failure path: what fails here only means
// that the next step decodes its file itself.
void Slideshow::prepareNext()
{
    try {
        const std::optional<QString> name = context_.state.form1.showon ? nextName() : std::nullopt;
        if (!name || name->isEmpty())
            prefetch_->drop();
        else
            prefetch_->prepare(context_.state.form1.aa + *name, paneDecoding());
    } catch (const std::exception &) {
        prefetch_->drop();
    }
}

// The name the next step will take, as far as it can be known now: nothing
// when that step will fail before it has a name.
std::optional<QString> Slideshow::nextName() const
{
    std::optional<QString> ahead = runtime::programListing().peek();
    if (!ahead || !ahead->isEmpty())
        return ahead;
    // At the end the step starts the listing over; a listing started now
    // tells which name it will most likely begin with, and the step compares.
    try {
        runtime::DirListing restart;
        return restart.first(context_.state.form1.aa + EveryFile);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// As the pane's loading rule decodes a picture: with fitting on, at most the
// size of Picture1 (Image1's parent) in device pixels.
Decoding Slideshow::paneDecoding() const
{
    if (!context_.state.module1.autofit)
        return {};
    return {true, c_.pane.paneInPixels()};
}

} // namespace picture

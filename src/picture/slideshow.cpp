// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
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

std::int32_t slideInterval(std::int32_t slideshowSeconds)
{
    if (slideshowSeconds < 1)
        return 4000;
    const std::int64_t milliseconds = std::int64_t(slideshowSeconds) * 1000;
    if (milliseconds > std::numeric_limits<std::int32_t>::max())
        throw runtime::Error(QStringLiteral("溢出"));
    return std::int32_t(milliseconds);
}

Slideshow::Slideshow(state::Context &context, Controls controls)
    : context_(context), c_(controls), prefetch_(new SlidePrefetch(&c_.timer))
{
}

Slideshow::~Slideshow()
{
    delete prefetch_.data();
}

void Slideshow::toggle()
{
    try {
        toggleAndStart();
    } catch (const std::exception &) {
        skip();
    }
    prepareNext();
}

void Slideshow::showNextSlide()
{
    if (!context_.state.mainWindow.slideshowRunning)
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
    state::MainWindowState &mainWindow = context_.state.mainWindow;
    mainWindow.slideshowRunning = !mainWindow.slideshowRunning;
    c_.slideshowSwitch.setText(mainWindow.slideshowRunning ? SlideshowStopCaption : SlideshowStartCaption);
    // A stopped slideshow has nothing to do on a tick: the timer rests.
    if (!mainWindow.slideshowRunning) {
        c_.timer.setInterval(0);
        return;
    }
    mainWindow.slideshowFolder = slideshowDirectory(c_.folderList.path());
    prefetch_->drop();
    passShowedPicture_ = false;
    const QString name = runtime::programListing().first(mainWindow.slideshowFolder + EveryFile);
    hidePicture();
    // With no ordinary file the pane keeps the picture it had.
    if (!name.isEmpty() && !assignPicture(mainWindow.slideshowFolder + name))
        throw runtime::Error(QStringLiteral("无效的图片"));
    layOutPicture();
    showPicture();
    passShowedPicture_ = !name.isEmpty();
    armInterval();
}

// False, or a throw, when the step fails.
bool Slideshow::step()
{
    const state::MainWindowState &mainWindow = context_.state.mainWindow;
    runtime::DirListing &listing = runtime::programListing();
    QString name = listing.next();
    if (name.isEmpty()) {
        passShowedPicture_ = false;
        name = listing.first(mainWindow.slideshowFolder + EveryFile);
    }
    c_.statusText.setText(runtime::displayFileName(name));
    hidePicture();
    if (!assignPicture(mainWindow.slideshowFolder + name))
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
        c_.picture.setPicture(picture.image);
    else
        c_.picture.setPicture(picture.image, picture.fullSize, [path] { return runtime::loadPicture(path); });
    return true;
}

void Slideshow::hidePicture()
{
    c_.picture.setStretched(false);
    c_.picture.setVisible(false);
}

void Slideshow::layOutPicture()
{
    if (context_.state.settings.fitLargePictures)
        c_.pane.placePicture();
    else
        c_.pane.resetScrollBars();
}

void Slideshow::showPicture()
{
    c_.picture.setStretched(context_.state.settings.fitLargePictures);
    c_.picture.setVisible(true);
}

void Slideshow::armInterval()
{
    c_.timer.setInterval(slideInterval(context_.state.settings.slideshowSeconds));
}

// The next file follows at once, unless this was the last of a pass that
// showed no picture: the next pass then waits an interval, so that a folder
// without pictures is not read again and again without a pause.
void Slideshow::skip()
{
    c_.timer.setInterval(passShowedPicture_ || !passIsOver() ? 1 : restInterval());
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
        return slideInterval(context_.state.settings.slideshowSeconds);
    } catch (const runtime::Error &) {
        return slideInterval(0);
    }
}

// Runs after the handler's own failure path: what fails here only means
// that the next step decodes its file itself.
void Slideshow::prepareNext()
{
    try {
        const std::optional<QString> name = context_.state.mainWindow.slideshowRunning ? nextName() : std::nullopt;
        if (!name || name->isEmpty())
            prefetch_->drop();
        else
            prefetch_->prepare(context_.state.mainWindow.slideshowFolder + *name, paneDecoding());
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
        return restart.first(context_.state.mainWindow.slideshowFolder + EveryFile);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// As the pane's loading rule decodes a picture: with fitting on, at most the
// size of the pane's box (the picture's parent) in device pixels.
Decoding Slideshow::paneDecoding() const
{
    if (!context_.state.settings.fitLargePictures)
        return {};
    return {true, c_.pane.paneInPixels()};
}

} // namespace picture

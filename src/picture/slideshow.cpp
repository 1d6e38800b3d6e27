// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/slideshow.h"

#include "formats/picture.h"
#include "system/convert.h"
#include "system/dirlisting.h"
#include "system/error.h"
#include "system/filenames.h"
#include "system/uitext.h"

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
        throw sys::Error(VESKARIN_UI_TEXT("picture::Slideshow", "溢出"));
    return std::int32_t(milliseconds);
}

Slideshow::Slideshow(state::Context &context, Controls controls)
    : context_(context), c_(controls), prefetch_(context.decodePicture)
{
}

Slideshow::~Slideshow() = default;

void Slideshow::toggle()
{
    try {
        toggleAndStart();
    } catch (const std::exception &) {
        skip();
    }
    if (!isStepUnderWay())
        prepareNext();
}

void Slideshow::showNextSlide()
{
    if (!context_.state.mainWindow.slideshowRunning || isStepUnderWay())
        return;
    try {
        step();
    } catch (const std::exception &) {
        skip();
        prepareNext();
    }
}

void Slideshow::toggleAndStart()
{
    state::MainWindowState &mainWindow = context_.state.mainWindow;
    mainWindow.slideshowRunning = !mainWindow.slideshowRunning;
    c_.slideshowSwitch.setText(mainWindow.slideshowRunning ? SlideshowStopCaption : SlideshowStartCaption);
    prefetch_.drop();
    // A stopped slideshow has nothing to do on a tick: the timer rests.
    if (!mainWindow.slideshowRunning) {
        c_.timer.setInterval(0);
        return;
    }
    mainWindow.slideshowFolder = slideshowDirectory(c_.folderList.path());
    passShowedPicture_ = false;
    const QString name = sys::programListing().first(mainWindow.slideshowFolder + EveryFile, context_.folderProbe);
    // With no ordinary file the pane keeps the picture it had.
    if (name.isEmpty()) {
        c_.pane.hidePicture();
        c_.pane.fitAndShow();
        armInterval();
        return;
    }
    takePicture(mainWindow.slideshowFolder + name, Arming::AfterShowing);
}

// Throws when the step fails before its file is decoded.
void Slideshow::step()
{
    const state::MainWindowState &mainWindow = context_.state.mainWindow;
    sys::DirListing &listing = sys::programListing();
    QString name = listing.next();
    if (name.isEmpty()) {
        passShowedPicture_ = false;
        name = listing.first(mainWindow.slideshowFolder + EveryFile, context_.folderProbe);
    }
    c_.statusText.setText(sys::displayFileName(name));
    // A step arms the next interval before the picture is laid out.
    takePicture(mainWindow.slideshowFolder + name, Arming::BeforeLayout);
}

// The timer rests while the worker decodes: no tick comes before the picture.
void Slideshow::takePicture(const QString &path, Arming arming)
{
    c_.timer.setInterval(0);
    prefetch_.request(path, paneDecoding(),
                      [this, path, arming](const PreparedPicture &prepared) { finishStep(path, prepared, arming); });
}

// The picture takes the pane's place as the loading rule says; a file that is
// no picture, or a picture that cannot be laid out, leaves it hidden.
void Slideshow::finishStep(const QString &path, const PreparedPicture &prepared, Arming arming)
{
    try {
        if (!prepared.isPicture) {
            c_.pane.hidePicture();
            throw sys::Error(VESKARIN_UI_TEXT("picture::Slideshow", "无效的图片"));
        }
        if (arming == Arming::BeforeLayout) {
            c_.pane.showDecoded(path, prepared.picture, [this] { armInterval(); });
            passShowedPicture_ = true;
        } else {
            c_.pane.showDecoded(path, prepared.picture);
            passShowedPicture_ = true;
            armInterval();
        }
    } catch (const std::exception &) {
        skip();
    }
    prepareNext();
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
    const std::optional<QString> ahead = sys::programListing().peek();
    return !ahead || ahead->isEmpty();
}

// The slideshow's interval, or the one it has when none is set should the
// setting not fit.
std::int32_t Slideshow::restInterval() const
{
    try {
        return slideInterval(context_.state.settings.slideshowSeconds);
    } catch (const sys::Error &) {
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
            prefetch_.drop();
        else
            prefetch_.prepare(context_.state.mainWindow.slideshowFolder + *name, paneDecoding());
    } catch (const std::exception &) {
        prefetch_.drop();
    }
}

// The name the next step will take, as far as it can be known now: nothing
// when that step will fail before it has a name.
std::optional<QString> Slideshow::nextName() const
{
    std::optional<QString> ahead = sys::programListing().peek();
    if (!ahead || !ahead->isEmpty())
        return ahead;
    // At the end the step starts the listing over; a listing started now
    // tells which name it will most likely begin with, and the step compares.
    try {
        sys::DirListing restart;
        return restart.first(context_.state.mainWindow.slideshowFolder + EveryFile, context_.folderProbe);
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

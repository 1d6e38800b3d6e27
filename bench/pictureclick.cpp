#include "pictureclick.h"

#include "harness.h"
#include "runtime/convert.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include <stdexcept>

namespace bench {

PictureClick::PictureClick(Program &program, const QString &path)
    : program_(program), path_(path), paints_(new PaintCounter(program.form1().Image1))
{
    app::Form1 &form = program_.form1();
    const QFileInfo info(path_);
    form.Dir1.setPath(info.absolutePath());
    // The folder may have been listed before the file was generated into it.
    form.File1.refresh();
    settle();
    for (int i = 0; i < form.File1.ListCount(); ++i) {
        if (form.File1.List(i) == info.fileName())
            row_ = i;
    }
    if (row_ < 0)
        throw std::runtime_error("the file list does not show " + path_.toStdString());
    throughClick_ = clickLoadsPictures();
}

QString PictureClick::route() const
{
    return throughClick_ ? QStringLiteral("File1_Click") : QStringLiteral("showPictureFile");
}

void PictureClick::selectWithoutClick()
{
    app::Form1 &form = program_.form1();
    const QSignalBlocker blocker(form.File1.selectionModel());
    form.File1.setListIndex(row_);
}

bool PictureClick::clickLoadsPictures()
{
    app::Form1 &form = program_.form1();
    form.Image1.setPicture(QImage());
    selectWithoutClick();
    program_.boxes().prompts.clear();
    form.File1_Click();
    settle();
    const bool loaded = !form.Image1.Picture().isNull() && program_.boxes().prompts.isEmpty();
    // A click that took another road may have opened the text viewer.
    unloadWindow(program_.context(), app::WindowId::Form3);
    return loaded;
}

void PictureClick::clickOrLoad()
{
    app::Form1 &form = program_.form1();
    if (throughClick_)
        form.File1_Click();
    else
        form.pane().showPictureFile(path_);
}

double PictureClick::openAndPaint(bool fit)
{
    app::Form1 &form = program_.form1();
    program_.context().state.module1.autofit = fit ? runtime::True : runtime::False;
    form.Image1.setPicture(QImage());
    selectWithoutClick();
    settle();
    program_.boxes().prompts.clear();
    const int paintsBefore = paints_->count();

    const double start = now();
    clickOrLoad();
    form.Picture1.repaint();
    const double seconds = now() - start;

    if (paints_->count() == paintsBefore)
        problem_ = QStringLiteral("the picture was not painted");
    if (!program_.boxes().prompts.isEmpty())
        problem_ = QStringLiteral("a message was shown: ") + program_.boxes().prompts.join(QStringLiteral(" / "));
    if (form.Image1.Picture().isNull())
        problem_ = QStringLiteral("no picture was loaded");
    return seconds;
}

} // namespace bench

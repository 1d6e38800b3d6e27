#include "app/mainwindow.h"

#include "picture/fullscreenviewer.h"
#include "runtime/busycursor.h"
#include "runtime/convert.h"
#include "runtime/error.h"

#include <optional>

namespace app {

namespace {

// The clipboard's picture goes into the pane as it is, laid out for panning
// whatever autofit says; Stretch and Visible stay as the last picture left them.
void showClipboardPicture(Form1 &form, const QImage &picture)
{
    form.Image1.setPicture(picture);
    try {
        form.fSCROLL();
    } catch (const runtime::Error &) {
        // A picture the bars cannot span stays shown from its top-left
        // corner, without bars that would pan it wrongly.
        form.HScroll1.setVisible(false);
        form.VScroll1.setVisible(false);
    }
}

struct ClipboardContent {
    QImage picture; // empty when there is none
    QString text;   // empty when there is none
};

// The clipboard is asked once what it holds, then only for that: an owner
// that does not answer keeps the window waiting once, not for every type.
// Nothing when it does not answer.
std::optional<ClipboardContent> readClipboard(runtime::Platform &platform)
{
    const runtime::BusyCursor busy;
    const runtime::ClipboardOffer offer = platform.clipboardOffer();
    if (!offer.answered)
        return std::nullopt;
    return ClipboardContent{offer.picture ? platform.clipboardImage() : QImage(),
                            offer.text ? platform.clipboardText() : QString()};
}

} // namespace

void Form1::Command1_Click()
{
    const std::optional<ClipboardContent> clipboard = readClipboard(context_.platform);
    if (!clipboard) {
        // The pane keeps its picture: nothing is known of the clipboard's.
        context_.boxes.show(ClipboardNoAnswer, runtime::mb::OkOnly);
        return;
    }
    showClipboardPicture(*this, clipboard->picture);
    if (picture::clipboardTextOpensViewer(clipboard->text))
        context_.registry.showModeless(WindowId::Form6);
}

void Form1::image1_MouseDown(int button)
{
    if (button != 2)
        return;
    context_.state.form6.ss = runtime::True;
    context_.registry.showModeless(WindowId::Form6);
}

// Form1.yy is 0 here, so the dialog works on the file list's pattern.
void Form1::Command3_Click()
{
    context_.registry.showModal(WindowId::Form2);
}

void Form1::Command5_Click()
{
    context_.state.form1.yy = runtime::True;
    context_.registry.showModal(WindowId::Form2);
    context_.state.form1.yy = runtime::False;
    // The picture on show is not fitted again: it is only switched between
    // stretched and not stretched, until the next picture is loaded.
    Image1.setStretch(context_.state.module1.autofit != 0);
}

} // namespace app

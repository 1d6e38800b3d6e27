#include "app/form1.h"

#include "picture/form6.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace app {

namespace {

// The clipboard's picture goes into the pane as it is, laid out for panning
// whatever autofit says; Stretch and Visible stay as the last picture left them.
void showClipboardPicture(Form1 &form, runtime::Platform &platform)
{
    form.Image1.setPicture(platform.clipboardImage());
    try {
        form.fSCROLL();
    } catch (const runtime::Error &) {
        // A picture the bars cannot span stays shown from its top-left
        // corner, without bars that would pan it wrongly.
        form.HScroll1.setVisible(false);
        form.VScroll1.setVisible(false);
    }
}

} // namespace

void Form1::Command1_Click()
{
    showClipboardPicture(*this, context_.platform);
    if (picture::clipboardTextOpensViewer(context_.platform.clipboardText()))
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

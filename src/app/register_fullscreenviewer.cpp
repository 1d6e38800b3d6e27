#include "app/windows.h"

#include "app/mainwindow.h"
#include "picture/fullscreenviewer.h"

namespace app {

void registerForm6(Context &context)
{
    context.registry.setFactory(WindowId::Form6, [&context] {
        // The viewer shows the pane's picture without bringing back a main
        // window that has been closed.
        auto mainPicture = [&context] {
            const auto *form1 = context.registry.existingAs<Form1>(WindowId::Form1);
            return form1 ? form1->Image1.Picture() : QImage();
        };
        return new picture::Form6(context, mainPicture);
    });
}

} // namespace app

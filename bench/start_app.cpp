// The program's start as main() does it, ending at the main window's first
// paint: the start-up benchmark times it from exec.
#include "app/form1.h"
#include "app/startup.h"
#include "app/windows.h"
#include "firstpaint.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    bench::ExitOnFirstPaint exitOnPaint;
    application.installEventFilter(&exitOnPaint);
    app::prepareApplication(application);
    runtime::QtMessageBoxes boxes;
    runtime::QtPlatform platform;
    app::Context context(boxes, platform);
    app::registerWindows(context);
    context.registry.ensure(app::WindowId::Form1);
    return application.exec();
}

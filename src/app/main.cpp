#include "app/form1.h"
#include "app/startup.h"
#include "app/windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    app::prepareApplication(application);
    runtime::QtMessageBoxes boxes;
    runtime::QtPlatform platform;
    app::Context context(boxes, platform);
    app::registerWindows(context);
    context.registry.ensure(app::WindowId::Form1);
    return application.exec();
}

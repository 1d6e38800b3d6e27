#include "app/form1.h"
#include "app/startup.h"
#include "app/windows.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A file-size limit must make a save fail, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    app::prepareApplication(application);
    runtime::QtMessageBoxes boxes;
    runtime::QtPlatform platform;
    app::Context context(boxes, platform);
    app::registerWindows(context);
    context.registry.ensure(app::WindowId::Form1);
    return application.exec();
}

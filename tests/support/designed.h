#pragma once

// The main window's column of controls as designed: where each lies, in
// twips, and the name a screen reader hears. The tests of the window and of
// the screen densities both check against this one table.

#include "app/mainwindow.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <map>

namespace testing {

struct DesignedControl {
    QString name;
    QString accessibleName;
    QRectF twips;
};

inline const QList<DesignedControl> &designedMainWindowColumn()
{
    static const QList<DesignedControl> controls{
        {QStringLiteral("helpc"), QStringLiteral("帮助"), {8040, 0, 1212, 372}},
        {QStringLiteral("Command4"), QStringLiteral("自动看图设置"), {8040, 360, 1212, 372}},
        {QStringLiteral("Command5"), QStringLiteral("看图设置"), {8160, 1200, 1092, 372}},
        {QStringLiteral("Command1"), QStringLiteral("查看剪贴板"), {8040, 1680, 1332, 372}},
        {QStringLiteral("Command3"), QStringLiteral("选择文件格式"), {8040, 2160, 1332, 372}},
        {QStringLiteral("Drive1"), QStringLiteral("驱动器"), {7800, 2640, 1692, 276}},
        {QStringLiteral("Dir1"), QStringLiteral("目录"), {7800, 2880, 1692, 1500}},
        {QStringLiteral("File1"), QStringLiteral("文件"), {7800, 4440, 1572, 2052}},
    };
    return controls;
}

template <class C> [[nodiscard]] QRectF twipsOf(const C &control)
{
    return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// A control of the main window by its designed name, and where it lies now.
struct PlacedControl {
    QWidget *widget;
    QRectF twips;
};

[[nodiscard]] inline PlacedControl placedControl(app::Form1 &f, const QString &name)
{
    const std::map<QString, PlacedControl> controls{
        {QStringLiteral("helpc"), {&f.helpc, twipsOf(f.helpc)}},
        {QStringLiteral("Command4"), {&f.Command4, twipsOf(f.Command4)}},
        {QStringLiteral("Command5"), {&f.Command5, twipsOf(f.Command5)}},
        {QStringLiteral("Command1"), {&f.Command1, twipsOf(f.Command1)}},
        {QStringLiteral("Command3"), {&f.Command3, twipsOf(f.Command3)}},
        {QStringLiteral("Drive1"), {&f.Drive1, twipsOf(f.Drive1)}},
        {QStringLiteral("Dir1"), {&f.Dir1, twipsOf(f.Dir1)}},
        {QStringLiteral("File1"), {&f.File1, twipsOf(f.File1)}},
        {QStringLiteral("Picture1"), {&f.Picture1, twipsOf(f.Picture1)}},
    };
    return controls.at(name);
}

} // namespace testing

// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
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
        {QStringLiteral("helpButton"), QStringLiteral("帮助"), {8040, 0, 1212, 372}},
        {QStringLiteral("slideshowIntervalButton"), QStringLiteral("自动看图设置"), {8040, 360, 1212, 372}},
        {QStringLiteral("pictureFittingButton"), QStringLiteral("看图设置"), {8160, 1200, 1092, 372}},
        {QStringLiteral("clipboardButton"), QStringLiteral("查看剪贴板"), {8040, 1680, 1332, 372}},
        {QStringLiteral("filePatternButton"), QStringLiteral("选择文件格式"), {8040, 2160, 1332, 372}},
        {QStringLiteral("driveList"), QStringLiteral("驱动器"), {7800, 2640, 1692, 276}},
        {QStringLiteral("folderList"), QStringLiteral("目录"), {7800, 2880, 1692, 1500}},
        {QStringLiteral("fileList"), QStringLiteral("文件"), {7800, 4440, 1572, 2052}},
    };
    return controls;
}

template <class C> [[nodiscard]] QRectF twipsOf(const C &control)
{
    return {control.leftTwips(), control.topTwips(), control.widthTwips(), control.heightTwips()};
}

// A control of the main window by its designed name, and where it lies now.
struct PlacedControl {
    QWidget *widget;
    QRectF twips;
};

[[nodiscard]] inline PlacedControl placedControl(app::MainWindow &f, const QString &name)
{
    const std::map<QString, PlacedControl> controls{
        {QStringLiteral("helpButton"), {&f.helpButton, twipsOf(f.helpButton)}},
        {QStringLiteral("slideshowIntervalButton"), {&f.slideshowIntervalButton, twipsOf(f.slideshowIntervalButton)}},
        {QStringLiteral("pictureFittingButton"), {&f.pictureFittingButton, twipsOf(f.pictureFittingButton)}},
        {QStringLiteral("clipboardButton"), {&f.clipboardButton, twipsOf(f.clipboardButton)}},
        {QStringLiteral("filePatternButton"), {&f.filePatternButton, twipsOf(f.filePatternButton)}},
        {QStringLiteral("driveList"), {&f.driveList, twipsOf(f.driveList)}},
        {QStringLiteral("folderList"), {&f.folderList, twipsOf(f.folderList)}},
        {QStringLiteral("fileList"), {&f.fileList, twipsOf(f.fileList)}},
        {QStringLiteral("pane"), {&f.pane, twipsOf(f.pane)}},
    };
    return controls.at(name);
}

} // namespace testing

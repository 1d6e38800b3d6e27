// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's column of controls as designed: where each lies, in
// twips, and the name a screen reader hears. The tests of the window and of
// the screen densities both check against this one table.

#include "app/mainwindow.h"
#include "support/controls.h"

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
        {QStringLiteral("helpButton"), {&testing::controls(f).helpButton, twipsOf(testing::controls(f).helpButton)}},
        {QStringLiteral("slideshowIntervalButton"),
         {&testing::controls(f).slideshowIntervalButton, twipsOf(testing::controls(f).slideshowIntervalButton)}},
        {QStringLiteral("pictureFittingButton"),
         {&testing::controls(f).pictureFittingButton, twipsOf(testing::controls(f).pictureFittingButton)}},
        {QStringLiteral("clipboardButton"),
         {&testing::controls(f).clipboardButton, twipsOf(testing::controls(f).clipboardButton)}},
        {QStringLiteral("filePatternButton"),
         {&testing::controls(f).filePatternButton, twipsOf(testing::controls(f).filePatternButton)}},
        {QStringLiteral("driveList"), {&testing::controls(f).driveList, twipsOf(testing::controls(f).driveList)}},
        {QStringLiteral("folderList"), {&testing::controls(f).folderList, twipsOf(testing::controls(f).folderList)}},
        {QStringLiteral("fileList"), {&testing::controls(f).fileList, twipsOf(testing::controls(f).fileList)}},
        {QStringLiteral("pane"), {&testing::controls(f).pane, twipsOf(testing::controls(f).pane)}},
    };
    return controls.at(name);
}

} // namespace testing

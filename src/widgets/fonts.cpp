// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/fonts.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace widgets {

namespace {
QFont withFamilies(const QStringList &families, double points)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
}

// An icon drawn at each of `sides` pixels from a design on a grid of
// `grid` units, with antialiasing on a transparent ground. Painted rather
// than read from a file: reading any picture file makes Qt load every image
// plugin and its libraries, which would be most of the start-up's cost.
QIcon paintedIcon(std::initializer_list<int> sides, qreal grid, const std::function<void(QPainter &)> &design)
{
    QIcon icon;
    for (const int side : sides) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / grid, side / grid);
        design(painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// A manila folder on a 16 x 16 grid; the open one has its front tilted back.
QIcon paintedFolder(bool open)
{
    return paintedIcon({16, 32}, 16, [open](QPainter &painter) {
        painter.setPen(QPen(QColor(0x9a, 0x72, 0x1d), 0.8));
        painter.setBrush(QColor(0xe0, 0xb0, 0x48));
        const QPointF back[] = {{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}};
        painter.drawPolygon(back, 6);
        painter.setBrush(QColor(0xf6, 0xd3, 0x75));
        if (open) {
            const QPointF front[] = {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}};
            painter.drawPolygon(front, 4);
        } else {
            painter.drawRect(QRectF(1.5, 6.5, 13, 7));
        }
    });
}

// The program's icon, as data/icons/veskarin.svg draws it on its 64 x 64 grid.
QIcon paintedProgramIcon()
{
    return paintedIcon({16, 24, 32, 48, 64}, 64, [](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3b, 0x6e, 0xa8));
        painter.drawRoundedRect(QRectF(4, 10, 56, 46), 5, 5);
        painter.setBrush(QColor(0x80, 0x80, 0x80));
        painter.drawRect(QRectF(9, 15, 46, 30));
        painter.setBrush(QColor(0x5f, 0xae, 0x4e));
        const QPointF hills[] = {{11, 43}, {24, 26}, {33, 37}, {40, 30}, {53, 43}};
        painter.drawPolygon(hills, 5);
        painter.setBrush(QColor(0xff, 0xd2, 0x4a));
        painter.drawEllipse(QPointF(44, 22), 4, 4);
        painter.setBrush(QColor(0xc0, 0x00, 0x00));
        painter.drawRoundedRect(QRectF(12, 48, 40, 4), 2, 2);
    });
}

} // namespace

QFont songti(double points)
{
    return withFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                         QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")},
                        points);
}

QFont heiti(double points)
{
    return withFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"),
                         QStringLiteral("WenQuanYi Zen Hei")},
                        points);
}

QFont uiFont()
{
    return withFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                         QStringLiteral("WenQuanYi Zen Hei")},
                        9);
}

QIcon programIcon()
{
    static const QIcon icon = paintedProgramIcon();
    return icon;
}

QIcon folderIcon(bool open)
{
    static const QIcon icons[2] = {paintedFolder(false), paintedFolder(true)};
    return icons[open ? 1 : 0];
}

} // namespace widgets

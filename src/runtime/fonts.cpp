/*
 * Builds fonts from ordered lists of family names, and the icon from pictures in the Qt resources.
 * Qt tries the families in turn, so a list's order is its order of preference.
 */
#include "runtime/fonts.h"

#include <QStringList>

namespace runtime {

namespace {
QFont withFamilies(const QStringList &families, double points)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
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
    // The Chinese and English names of the face both come first, before the fallbacks.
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
    QIcon icon;
    // Holding both sizes lets Qt pick the closer picture instead of scaling a single one.
    icon.addFile(QStringLiteral(":/icons/veskarin-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/veskarin-32.png"), QSize(32, 32));
    return icon;
}

} // namespace runtime

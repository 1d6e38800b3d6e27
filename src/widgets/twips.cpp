// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace widgets {

namespace {
// Converts between twips and pixels, each axis by its own logical DPI, read from the primary
// screen at every call. Without a screen 96 DPI is taken, which makes 15 twips a pixel.
double logicalDpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}
double logicalDpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
// At 96 DPI 100 twips are 6.67 pixels, rounded to 7; halves round away from zero.
int toPixels(double twips, double dpi)
{
    const double px = twips * dpi / 1440.0;
    // Clamp far outside anything a screen shows, so that absurd sizes cannot overflow.
    return static_cast<int>(std::lround(std::clamp(px, -16000000.0, 16000000.0)));
}
} // namespace

double twipsPerPixelX()
{
    return 1440.0 / logicalDpiX();
}
double twipsPerPixelY()
{
    return 1440.0 / logicalDpiY();
}
int twipsToPixelsX(double twips)
{
    return toPixels(twips, logicalDpiX());
}
int twipsToPixelsY(double twips)
{
    return toPixels(twips, logicalDpiY());
}
// Rounding is not undone: at 96 DPI those 7 pixels come back as 105 twips, not 100.
float pixelsToTwipsX(int pixels)
{
    return static_cast<float>(pixels * twipsPerPixelX());
}
float pixelsToTwipsY(int pixels)
{
    return static_cast<float>(pixels * twipsPerPixelY());
}

} // namespace widgets

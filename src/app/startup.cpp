// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "formats/picture.h"
#include "widgets/accessibility.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QIcon>

namespace app {

// Sets the names, window icon and default font on QApplication itself, so widgets created later
// start from them, then runs the picture limit and accessibility set-up once for the process.
void prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("veskarin"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setWindowIcon(widgets::programIcon());
    QApplication::setFont(widgets::uiFont());
    formats::configurePictureLimits();
    widgets::installAccessibleFactories();
}

} // namespace app
